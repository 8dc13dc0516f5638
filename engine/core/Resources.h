#pragma once
// Resources: files under the resource folders loaded by path without extension
// ("Sfx/Theme", "AdConfig"), and templates registered by name ("Bullet").
//
// Each module registers a loader for its type (audio clips, fonts, textures). A missing
// resource gives an empty result, never an exception. Loads are cached by type and path.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class Object;

class Resources {
public:
    // Folders searched in order (generated resources first, then the source tree).
    static void SetSearchPaths(std::vector<std::string> folders);
    static const std::vector<std::string>& searchPaths();
    // Full path of the first file `path` + one of `extensions` (".wav", ...), or "".
    static std::string FindFile(std::string_view path, const std::vector<std::string>& extensions);
    // Text of "<path>.json" or "<path>.txt".
    static std::optional<std::string> LoadText(std::string_view path);

    template <class T>
    using Loader = std::function<std::shared_ptr<T>(std::string_view path)>;

    template <class T>
    static void RegisterLoader(Loader<T> loader) {
        RegisterErased(typeid(T), [loader = std::move(loader)](std::string_view p) -> std::shared_ptr<void> {
            return loader(p);
        });
    }
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return std::static_pointer_cast<T>(LoadErased(typeid(T), path));
    }
    // Makes `resource` the answer to Load<T>(path) (content made in code, tests).
    template <class T>
    static void Add(std::string_view path, std::shared_ptr<T> resource) {
        AddErased(typeid(T), path, std::move(resource));
    }

    // Templates: objects outside every scene, found by name.
    static void RegisterTemplate(std::string name, Object* templ);
    static Object* LoadTemplate(std::string_view name);

    // Forgets cached loads, added resources and templates (a new World does this).
    static void Reset();

private:
    using ErasedLoader = std::function<std::shared_ptr<void>(std::string_view)>;
    static void RegisterErased(std::type_index type, ErasedLoader loader);
    static std::shared_ptr<void> LoadErased(std::type_index type, std::string_view path);
    static void AddErased(std::type_index type, std::string_view path, std::shared_ptr<void> resource);
};

} // namespace engine
