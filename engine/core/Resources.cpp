/*
 * Turns relative names into files under the search folders and keeps loaded resources in one
 * shared state. A typed load looks in the cache first, then calls the loader registered for that
 * type, and keeps the result under type and path together, so one path can hold a clip and a
 * texture side by side. Folders and loaders are set up once and outlive Reset, which drops only
 * the cache and the templates.
 */
#include "engine/core/Resources.h"

#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>

namespace engine {

namespace fs = std::filesystem;

namespace {

struct ResourceState {
    std::vector<std::string> folders;
    std::unordered_map<std::type_index, std::function<std::shared_ptr<void>(std::string_view)>> loaders;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
    std::map<std::string, Handle<Object>, std::less<>> templates;
};

ResourceState& State() {
    static ResourceState s;
    return s;
}

// Resource paths are relative names inside the resource folders; never let one walk out.
bool IsSafeRelative(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    // Whole path components are compared, so "Sfx/../x" is refused while "Sfx/a..b" passes.
    for (const auto& part : fs::path(path))
        if (part == "..") return false;
    return true;
}

} // namespace

void Resources::SetSearchPaths(std::vector<std::string> folders) { State().folders = std::move(folders); }

const std::vector<std::string>& Resources::searchPaths() { return State().folders; }

std::string Resources::FindFile(std::string_view path, const std::vector<std::string>& extensions) {
    if (!IsSafeRelative(path)) return {};
    std::error_code ec;
    // Folder order outranks extension order: with folders gen and src, gen/A.txt is found before
    // src/A.json.
    for (const auto& folder : State().folders)
        for (const auto& ext : extensions) {
            fs::path candidate = fs::path(folder) / (std::string(path) + ext);
            // With the error code overload, a path that cannot be queried counts as no match
            // instead of throwing.
            if (fs::is_regular_file(candidate, ec)) return candidate.string();
        }
    return {};
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    std::string file = FindFile(path, {".json", ".txt"});
    if (file.empty()) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    // An empty file gives an empty string, which callers can tell from the nullopt of a missing
    // one.
    text << in.rdbuf();
    return text.str();
}

void Resources::RegisterErased(std::type_index type, ErasedLoader loader) { State().loaders[type] = std::move(loader); }

std::shared_ptr<void> Resources::LoadErased(std::type_index type, std::string_view path) {
    auto& s = State();
    auto key = std::make_pair(type, std::string(path));
    if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;
    auto loader = s.loaders.find(type);
    // A type without a loader can still be served from the cache, through resources put there by
    // AddErased.
    if (loader == s.loaders.end()) return nullptr;
    std::shared_ptr<void> resource = loader->second(path);
    // A miss is not cached: content generated later in the run may still appear.
    if (resource) s.cache[key] = resource;
    return resource;
}

void Resources::AddErased(std::type_index type, std::string_view path, std::shared_ptr<void> resource) {
    // Replaces an earlier entry for the same type and path. A null stored here counts as a hit in
    // LoadErased, so the loader is then not asked.
    State().cache[std::make_pair(type, std::string(path))] = std::move(resource);
}

void Resources::RegisterTemplate(std::string name, Object* templ) { State().templates[std::move(name)] = templ; }

Object* Resources::LoadTemplate(std::string_view name) {
    auto& t = State().templates;
    auto it = t.find(name);
    return it == t.end() ? nullptr : it->second.get();
}

void Resources::Reset() {
    State().cache.clear();
    State().templates.clear();
}

} // namespace engine
