#pragma once
// World: the engine instance. It owns the scenes, their objects and the engine modules,
// and steps frames. One World exists at a time (the app or a test harness makes it).
//
// Frame order (Step):
//   1. input slot          modules' OnInput, then the main-thread queue is drained
//   2. fixed-step slot     modules' OnFixedStep at 50 Hz of scaled time (physics)
//   3. Start               behaviours that have not started yet, by execution order
//   4. Update              by execution order, then creation order
//   5. routines            resumed, then due delayed calls
//   6. animation slot      modules' OnAnimate
//   7. LateUpdate          by execution order (the after-animation pass)
//   8. render slot         modules' OnRender
//   9. end of frame        end-of-frame waits, modules' OnEndOfFrame, real-time delayed
//                          calls, deferred destroys, then a deferred scene load
// While the app is held (a full-screen ad), steps 2-7 and the game clocks stand still.

#include "engine/core/Clock.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

namespace engine {

class Behaviour;
class Component;
class Object;
class Scene;

// A per-World service of an engine module (physics, rendering, audio, input, UI).
class EngineModule {
public:
    virtual ~EngineModule() = default;
    // Lower runs first inside every slot.
    virtual int slotOrder() const { return 0; }
    virtual void OnInput() {}
    virtual void OnFixedStep(float /*dt*/) {}
    virtual void OnAnimate() {}
    virtual void OnRender() {}
    virtual void OnEndOfFrame() {}
    // Before the objects of `scene` are destroyed by a scene load.
    virtual void OnSceneUnloading(Scene& /*scene*/) {}
};

struct WorldDef {
    uint64_t seed = 0;
    // Folder of the prefs file; empty: Prefs::DefaultDataDir().
    std::string dataDir;
    // Null: a simulated clock (headless, tests) when `simulatedClock`, else the system clock.
    std::unique_ptr<RealClock> clock;
    bool simulatedClock = true;
    std::unique_ptr<DateTimeClock> dateTimeClock;
    // Empty: the build's resource folders.
    std::vector<std::string> resourcePaths;
    bool headless = true;
    std::string appIdentifier = "com.hideseek.game";
};

class World {
public:
    explicit World(WorldDef def = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current() { return current_; }

    // One frame of `unscaledDt` real seconds.
    void Step(float unscaledDt);

    template <class T>
    T& GetModule() {
        auto it = modules_.find(typeid(T));
        if (it != modules_.end()) return static_cast<T&>(*it->second);
        auto module = std::make_unique<T>();
        T& ref = *module;
        AddModule(typeid(T), std::move(module));
        return ref;
    }
    template <class T>
    T* FindModule() const {
        auto it = modules_.find(typeid(T));
        return it == modules_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // Replaces the local date-time clock (tests of scheduled reminders).
    void SetDateTimeClock(std::unique_ptr<DateTimeClock> clock) { dateTimeClock_ = std::move(clock); }

    // Calls `call` after `realSeconds` of real time, whatever objects live or die.
    void DelayedCallRealtime(float realSeconds, std::function<void()> call);

    // Live behaviours in update order (objects in scenes only).
    const std::vector<Behaviour*>& behaviours() const { return behaviours_; }
    // Loaded scenes in load order.
    std::vector<Scene*> loadedScenes() const;

private:
    friend class Object;
    friend class Component;
    friend class Behaviour;
    friend class Transform;
    friend class Time;
    friend class SceneManager;
    friend class Application;

    struct TimeState {
        float deltaTime = 0, unscaledDeltaTime = 0, timeScale = 1, fixedAccumulator = 0;
        double time = 0, unscaledTime = 0;
        int frameCount = 0;
    };
    struct SceneEntry {
        int buildIndex;
        std::function<void(Scene&)> builder;
    };
    struct RealtimeCall {
        double due;
        std::function<void()> call;
    };

    void AddModule(std::type_index type, std::unique_ptr<EngineModule> module);

    // Objects and lifecycle.
    Object* NewObject(std::string name, bool isTemplate);
    void Register(Component* c);
    void Wake(Component* c);
    void Enable(Component* c);
    void Disable(Component* c);
    void Activated(Object* root);
    void Deactivated(Object* root);
    void BeginDeferWakes() { ++deferWakes_; }
    void EndDeferWakes();
    void QueueDestroy(Object* o);
    void QueueDestroy(Component* c);
    void FreeDestroyed();
    void FreeObjectTree(Object* o);
    Scene* PersistentScene();

    void BroadcastPause(bool paused);

    // Scenes.
    void RequestLoad(std::variant<std::string, int> which);
    bool LoadNow(const std::string& name);
    void UnloadScene(Scene* scene);

    static World* current_;

    std::vector<std::type_index> moduleOrder_;
    std::unordered_map<std::type_index, std::unique_ptr<EngineModule>> modules_;
    std::vector<EngineModule*> slots_;

    std::unordered_map<const Object*, std::unique_ptr<Object>> objects_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* active_ = nullptr;
    Scene* persistent_ = nullptr;
    std::unordered_map<std::string, SceneEntry> registry_;
    std::optional<std::variant<std::string, int>> pendingLoad_;
    std::vector<std::function<void()>> afterFirstLoad_;
    std::vector<std::function<void(Scene&)>> onLoaded_;
    bool firstLoadDone_ = false;

    std::vector<Behaviour*> behaviours_;
    uint64_t nextSequence_ = 1;
    int deferWakes_ = 0;
    std::vector<Component*> pendingWakes_;
    std::vector<Object*> destroyedObjects_;
    std::vector<Component*> destroyedComponents_;

    TimeState time_;
    std::unique_ptr<RealClock> clock_;
    SimulatedClock* simClock_ = nullptr;
    std::unique_ptr<DateTimeClock> dateTimeClock_;
    std::vector<RealtimeCall> realtimeCalls_;

    std::string appIdentifier_;
    bool paused_ = false, held_ = false, quit_ = false, headless_ = true;
};

} // namespace engine
