#pragma once
// Scenes: named builders that assemble objects in code, loaded and reloaded by name or
// build index. Loads are deferred to the end of the frame; two requests in one frame
// coalesce into the last. Objects moved to the persistent scene survive every load.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Object;

class Scene {
public:
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

    const std::string& name() const { return name_; }
    // -1 for the persistent scene.
    int buildIndex() const { return buildIndex_; }
    bool isLoaded() const { return loaded_; }
    // Live root objects in hierarchy order.
    std::vector<Object*> GetRootObjects() const;

private:
    friend class World;
    friend class Object;
    friend class Transform;

    std::string name_;
    int buildIndex_;
    bool loaded_ = false;
    std::vector<Object*> roots_;
};

using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
public:
    // Registers a builder; the build index orders scenes as a build list does (boot 0).
    static void Register(std::string name, int buildIndex, SceneBuilder builder);
    // Asks for a (re)load at the end of this frame.
    static void LoadScene(std::string_view name);
    static void LoadScene(int buildIndex);
    // Builds the scene at once (start-up and tests); replaces the active scene.
    static bool LoadSceneNow(std::string_view name);
    // Name registered under `buildIndex`, or "".
    static std::string NameOf(int buildIndex);
    static Scene* activeScene();
    static int activeSceneIndex();
    // Runs once, right after the first scene has loaded (all its wakes done).
    static void AfterFirstSceneLoad(std::function<void()> hook);
    // Runs after every scene load.
    static void OnSceneLoaded(std::function<void(Scene&)> hook);
};

} // namespace engine
