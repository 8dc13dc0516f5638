/*
 * Static front to the current World, which holds the scene registry, the load hooks and the active
 * scene; the SceneManager calls therefore need a World to exist. LoadScene checks the registry
 * before passing a request on, so an unknown scene is logged and an earlier request is left as it
 * was.
 */
#include "engine/core/Scene.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

std::vector<Object*> Scene::GetRootObjects() const {
    std::vector<Object*> out;
    // Returns a copy, so callers may re-parent objects while walking it; roots that are no longer
    // alive are skipped.
    for (Object* o : roots_)
        if (o->IsAlive()) out.push_back(o);
    return out;
}

void SceneManager::Register(std::string name, int buildIndex, SceneBuilder builder) {
    // Registering a name again replaces its index and builder.
    World::Current()->registry_[std::move(name)] = {buildIndex, std::move(builder)};
}

void SceneManager::LoadScene(std::string_view name) {
    World* w = World::Current();
    if (!w->registry_.count(std::string(name))) {
        Log::Error("[Scene] no scene registered as \"" + std::string(name) + "\"");
        return;
    }
    w->RequestLoad(std::string(name));
}

void SceneManager::LoadScene(int buildIndex) {
    World* w = World::Current();
    for (const auto& [name, entry] : w->registry_)
        if (entry.buildIndex == buildIndex) {
            w->RequestLoad(buildIndex);
            return;
        }
    Log::Error("[Scene] no scene with build index " + std::to_string(buildIndex));
}

bool SceneManager::LoadSceneNow(std::string_view name) { return World::Current()->LoadNow(std::string(name)); }

std::string SceneManager::NameOf(int buildIndex) {
    // If two names share an index, the first in the registry's order is returned.
    for (const auto& [name, entry] : World::Current()->registry_)
        if (entry.buildIndex == buildIndex) return name;
    return {};
}

Scene* SceneManager::activeScene() { return World::Current()->active_; }

int SceneManager::activeSceneIndex() { return World::Current()->active_->buildIndex(); }

void SceneManager::AfterFirstSceneLoad(std::function<void()> hook) {
    World* w = World::Current();
    // A hook added after the first load runs at once, inside this call, so late registration does
    // not miss it.
    if (w->firstLoadDone_)
        hook();
    else
        w->afterFirstLoad_.push_back(std::move(hook));
}

void SceneManager::OnSceneLoaded(std::function<void(Scene&)> hook) { World::Current()->onLoaded_.push_back(std::move(hook)); }

} // namespace engine
