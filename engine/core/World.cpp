/*
 * Runs the engine instance from construction to teardown, with one frame loop driving everything
 * else. Objects and components go through guarded transitions (Register, Wake, Enable, Disable),
 * and flags on each component keep Awake single and OnEnable and OnDisable paired. Destruction has
 * two phases: QueueDestroy marks things dead at once, and FreeDestroyed releases them later, so
 * raw pointers held by a running pass stay valid and need only an IsAlive check. Callbacks may add
 * behaviours, modules or calls, which is why the loops walk copies. A scene change is likewise
 * recorded first and carried out by LoadNow at the end of a frame.
 */
#include "engine/core/World.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Object.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cassert>

#ifndef HS_SOURCE_DIR
#define HS_SOURCE_DIR "."
#endif
#ifndef HS_BUILD_DIR
#define HS_BUILD_DIR "."
#endif

namespace engine {

World* World::current_ = nullptr;

namespace {

// Physics may not run more steps than this in one frame: a long hitch slows the world
// down instead of stalling it.
constexpr int kMaxFixedStepsPerFrame = 8;

// Instance ids break ties, so the order is total. Register inserts by binary search with this
// comparison, so a behaviour's execution order must not change while it is in the list.
bool UpdatesBefore(const Behaviour* a, const Behaviour* b) {
    if (a->executionOrder() != b->executionOrder()) return a->executionOrder() < b->executionOrder();
    return a->instanceId() < b->instanceId();
}

} // namespace

World::World(WorldDef def) {
    assert(!current_ && "one World at a time");
    current_ = this;
    // A clock passed in wins over the simulatedClock flag. Only the clock created here is
    // remembered in simClock_, so Step never advances a supplied one, even if it is simulated too.
    // simClock_ does not own: clock_ keeps the object alive.
    if (def.clock) {
        clock_ = std::move(def.clock);
    } else if (def.simulatedClock) {
        auto sim = std::make_unique<SimulatedClock>();
        simClock_ = sim.get();
        clock_ = std::move(sim);
    } else {
        clock_ = MakeSystemClock();
    }
    dateTimeClock_ = def.dateTimeClock ? std::move(def.dateTimeClock) : MakeSystemDateTimeClock();
    headless_ = def.headless;
    appIdentifier_ = def.appIdentifier;
    Random::InitState(def.seed);
    Resources::Reset();
    if (def.resourcePaths.empty())
        def.resourcePaths = {std::string(HS_BUILD_DIR) + "/Resources", std::string(HS_SOURCE_DIR) + "/Assets/Resources"};
    Resources::SetSearchPaths(std::move(def.resourcePaths));
    Prefs::Open(def.dataDir.empty() ? Prefs::DefaultDataDir() : def.dataDir);

    // There is an active scene from the start, so LoadNow can unload active_ without a null check,
    // even on the first load.
    scenes_.push_back(std::make_unique<Scene>("Untitled", 0));
    active_ = scenes_.back().get();
    active_->loaded_ = true;
}

// Objects are freed while the scenes, the modules and current_ still exist, because OnDisable and
// OnDestroy callbacks may use them. current_ is cleared last for the same reason.
World::~World() {
    Prefs::Save();
    for (auto& scene : scenes_)
        for (Object* root : scene->roots_) QueueDestroy(root);
    // Templates are looked up through objects_ rather than through the scenes. Only parentless
    // ones are queued, since a queued object takes its whole subtree along.
    for (auto& [ptr, obj] : objects_)
        if (obj->isTemplate_ && !obj->transform_->parent_) QueueDestroy(obj.get());
    FreeDestroyed();
    objects_.clear();
    scenes_.clear();
    Resources::Reset();
    // Modules go last: components release their module resources when they are freed.
    for (auto it = moduleOrder_.rbegin(); it != moduleOrder_.rend(); ++it) modules_.erase(*it);
    current_ = nullptr;
}

// upper_bound places a module after those of equal slotOrder, so ties run in creation order.
// moduleOrder_ records creation separately, because the destructor removes modules newest first
// whatever their slot.
void World::AddModule(std::type_index type, std::unique_ptr<EngineModule> module) {
    EngineModule* raw = module.get();
    modules_.emplace(type, std::move(module));
    moduleOrder_.push_back(type);
    auto pos = std::upper_bound(slots_.begin(), slots_.end(), raw,
                                [](EngineModule* a, EngineModule* b) { return a->slotOrder() < b->slotOrder(); });
    slots_.insert(pos, raw);
}

std::vector<Scene*> World::loadedScenes() const {
    std::vector<Scene*> out;
    for (const auto& s : scenes_)
        if (s->loaded_) out.push_back(s.get());
    return out;
}

// The due time counts from the current frame's unscaledTime, which also advances while the world
// is held. With unscaledTime at 10 and a delay of 0.5, the call runs at the end of the first frame
// that reaches 10.5.
void World::DelayedCallRealtime(float realSeconds, std::function<void()> call) {
    realtimeCalls_.push_back({time_.unscaledTime + realSeconds, std::move(call)});
}

// ---- frame ---------------------------------------------------------------------------

void World::Step(float unscaledDt) {
    TimeState& t = time_;
    t.frameCount++;
    t.unscaledDeltaTime = unscaledDt;
    t.unscaledTime += unscaledDt;
    if (simClock_) simClock_->AdvanceTo(t.unscaledTime);
    // Only scaled time is clamped; unscaledTime above takes the full step. A 0.02 s frame at
    // timeScale 0.5 yields 0.01 s, provided the clamp does not cut in. Holding gives zero, so time
    // stands still too.
    t.deltaTime = held_ ? 0.f : std::min(unscaledDt, Time::kMaxDeltaTime) * t.timeScale;
    t.time += t.deltaTime;

    // The slot list is copied here and in the later slots because a callback may create a module
    // through GetModule, which inserts into slots_ and would invalidate the iteration.
    for (EngineModule* m : std::vector<EngineModule*>(slots_)) m->OnInput();
    MainThread::Drain();

    if (!held_) {
        // Scaled time is saved up and spent in whole steps. At 50 Hz, 0.05 s pays for two steps of
        // 0.02 s and leaves about 0.01 s for the next frame.
        t.fixedAccumulator += t.deltaTime;
        for (int i = 0; t.fixedAccumulator >= Time::kFixedDeltaTime && i < kMaxFixedStepsPerFrame; ++i) {
            for (EngineModule* m : std::vector<EngineModule*>(slots_)) m->OnFixedStep(Time::kFixedDeltaTime);
            t.fixedAccumulator -= Time::kFixedDeltaTime;
        }
        // After the step limit is hit, the backlog is cut to at most one step. With 0.25 s saved,
        // eight steps use 0.16 s and the remaining 0.09 s shrinks to 0.02 s, so a hitch does not
        // burden the frames after it.
        t.fixedAccumulator = std::min(t.fixedAccumulator, Time::kFixedDeltaTime);

        // Snapshots: behaviours added during a pass join from the next frame.
        std::vector<Behaviour*> list = behaviours_;
        // Every due Start finishes before the first Update below. A behaviour that is inactive or
        // disabled now keeps started_ false and gets its Start in the first frame that finds it
        // active.
        for (Behaviour* b : list)
            if (b->IsAlive() && b->awake_ && !b->started_ && b->isActiveAndEnabled()) {
                b->started_ = true;
                b->Start();
            }
        for (Behaviour* b : list)
            if (b->IsAlive() && b->started_ && b->isActiveAndEnabled()) b->Update();
        // Taken afresh, so behaviours created during Start or Update can already have their
        // routines and delayed calls served in this frame.
        list = behaviours_;
        for (Behaviour* b : list) {
            if (!b->IsAlive()) continue;
            if (b->isActiveAndEnabled()) b->ResumeRoutines(RoutineWake::Frame);
            // Delayed calls run even when the behaviour is disabled or its object inactive; only
            // routines need it active. IsAlive is asked again because a routine may have destroyed
            // the behaviour.
            if (b->IsAlive()) b->RunDueCalls(t.time);
        }
        for (EngineModule* m : std::vector<EngineModule*>(slots_)) m->OnAnimate();
        list = behaviours_;
        for (Behaviour* b : list)
            if (b->IsAlive() && b->started_ && b->isActiveAndEnabled()) b->LateUpdate();
    }

    for (EngineModule* m : std::vector<EngineModule*>(slots_)) m->OnRender();

    if (!held_) {
        std::vector<Behaviour*> list = behaviours_;
        for (Behaviour* b : list)
            if (b->IsAlive() && b->isActiveAndEnabled()) b->ResumeRoutines(RoutineWake::EndOfFrame);
    }
    for (EngineModule* m : std::vector<EngineModule*>(slots_)) m->OnEndOfFrame();
    if (!realtimeCalls_.empty()) {
        // Due calls are moved out before any runs, since a call may schedule another and grow
        // realtimeCalls_. Such a new call waits for a later frame, even with zero delay.
        std::vector<RealtimeCall> due;
        std::erase_if(realtimeCalls_, [&](RealtimeCall& c) {
            if (c.due > t.unscaledTime) return false;
            due.push_back(std::move(c));
            return true;
        });
        for (auto& c : due) c.call();
    }
    FreeDestroyed();
    // There is one slot for a request, so the last one made in a frame wins. It is emptied before
    // loading, so that a load requested by the new scene's builder or hooks survives and happens
    // at the end of the next frame.
    if (pendingLoad_) {
        auto which = *pendingLoad_;
        pendingLoad_.reset();
        auto* named = std::get_if<std::string>(&which);
        std::string name = named ? *named : SceneManager::NameOf(std::get<int>(which));
        if (!LoadNow(name)) Log::Error("[Scene] no scene registered as \"" + name + "\"");
    }
}

// ---- objects and lifecycle -------------------------------------------------------------

Object* World::NewObject(std::string name, bool isTemplate) {
    // The map is keyed by the object's own address, which lets FreeObjectTree release an object
    // given only its raw pointer.
    auto obj = std::make_unique<Object>(std::move(name), isTemplate);
    Object* raw = obj.get();
    objects_.emplace(raw, std::move(obj));
    return raw;
}

// Behaviours of inactive objects join the update list too, and the passes skip them until they
// become active. Templates are neither listed nor woken here. A component on an inactive object
// gets its Awake later, through Activated.
void World::Register(Component* c) {
    c->sequence_ = nextSequence_++;
    if (auto* b = dynamic_cast<Behaviour*>(c); b && !c->object_->isTemplate_) {
        auto pos = std::upper_bound(behaviours_.begin(), behaviours_.end(), b, UpdatesBefore);
        behaviours_.insert(pos, b);
    }
    if (c->object_->isTemplate_ || !c->object_->activeInHierarchy()) return;
    if (deferWakes_ > 0) {
        pendingWakes_.push_back(c);
        return;
    }
    Wake(c);
    if (c->IsAlive()) Enable(c);
}

void World::Wake(Component* c) {
    if (c->awake_ || !c->IsAlive()) return;
    // Set before the call, so that activation triggered from inside Awake cannot run it a second
    // time. The enabled flag plays no part here: a disabled component is still woken, just not
    // enabled.
    c->awake_ = true;
    c->Awake();
}

// enableCalled_ records that OnEnable has run without a matching OnDisable. Repeated calls
// therefore do nothing, and Disable stays silent for a component that was never enabled.
void World::Enable(Component* c) {
    if (!c->IsAlive() || !c->awake_ || c->enableCalled_ || !c->enabled_) return;
    if (!c->object_->activeInHierarchy()) return;
    c->enableCalled_ = true;
    c->OnEnable();
}

// There is deliberately no IsAlive check, as components already marked dead must still receive
// OnDisable when they are freed.
void World::Disable(Component* c) {
    if (!c->enableCalled_) return;
    c->enableCalled_ = false;
    c->OnDisable();
    if (auto* b = dynamic_cast<Behaviour*>(c)) b->StopAllCoroutines();
}

void World::EndDeferWakes() {
    // Deferrals nest, and only the outermost end releases the wakes.
    if (--deferWakes_ > 0) return;
    std::vector<Component*> wakes;
    wakes.swap(pendingWakes_);
    // Execution order decides first, then registration: order -10 with sequence 5 wakes before
    // order 0 with sequence 2. A component queued twice is harmless, because Wake and Enable
    // ignore the repeat.
    std::stable_sort(wakes.begin(), wakes.end(), [](const Component* a, const Component* b) {
        if (a->executionOrder_ != b->executionOrder_) return a->executionOrder_ < b->executionOrder_;
        return a->sequence_ < b->sequence_;
    });
    for (Component* c : wakes) {
        // Components whose object was switched off in the meantime are dropped from this batch;
        // Activated picks them up when the object is switched on.
        if (!c->IsAlive() || !c->object_->activeInHierarchy()) continue;
        Wake(c);
        Enable(c);
    }
}

// Walks the objects of `root`'s subtree that are active in the hierarchy.
static void ForActiveSubtree(Object* root, const std::function<void(Object*)>& fn) {
    if (!root->IsAlive() || !root->activeSelf()) return;
    fn(root);
    // The child list is copied because the callbacks run by fn may reparent or add children. An
    // inactive child ends the walk on its branch.
    std::vector<Transform*> children = root->transform()->children();
    for (Transform* child : children) ForActiveSubtree(child->object(), fn);
}

void World::Activated(Object* root) {
    ForActiveSubtree(root, [&](Object* o) {
        for (Component* c : o->components()) {
            // Only first wakes wait for the end of the deferral; a component that is already awake
            // gets its OnEnable straight away.
            if (deferWakes_ > 0 && !c->awake_) {
                pendingWakes_.push_back(c);
                continue;
            }
            Wake(c);
            Enable(c);
        }
    });
}

void World::Deactivated(Object* root) {
    // The root is already inactive; walk as if it still were active.
    std::function<void(Object*)> walk = [&](Object* o) {
        for (Component* c : o->components()) Disable(c);
        std::vector<Transform*> children = o->transform()->children();
        for (Transform* child : children)
            if (child->object()->activeSelf()) walk(child->object());
    };
    walk(root);
}

// The whole subtree is marked dead, but only its top is queued, because FreeObjectTree collects
// the rest. A second destroy of any member returns at the first check.
void World::QueueDestroy(Object* o) {
    if (!o->IsAlive()) return;
    std::function<void(Object*)> mark = [&](Object* x) {
        for (auto& c : x->components_) c->MarkDestroyed();
        x->MarkDestroyed();
        for (Transform* child : x->transform_->children_) mark(child->object());
    };
    mark(o);
    // Cutting the link keeps a later destroy of the former parent from reaching this subtree as
    // well, which would free it twice.
    o->transform_->DetachFromParent();
    destroyedObjects_.push_back(o);
}

void World::QueueDestroy(Component* c) {
    if (!c->IsAlive()) return;
    c->MarkDestroyed();
    destroyedComponents_.push_back(c);
}

void World::FreeObjectTree(Object* o) {
    std::vector<Object*> order; // pre-order
    std::function<void(Object*)> collect = [&](Object* x) {
        order.push_back(x);
        for (Transform* child : x->transform_->children_) collect(child->object());
    };
    collect(o);
    // The passes are kept apart so that every OnDisable precedes the first OnDestroy, and both run
    // while all objects of the tree still exist. OnDestroy goes only to components that had their
    // Awake.
    for (Object* x : order)
        for (auto& c : x->components_) Disable(c.get());
    for (Object* x : order)
        for (auto& c : x->components_)
            if (c->awake_) c->OnDestroy();
    std::unordered_set<const Behaviour*> gone;
    for (Object* x : order)
        for (auto& c : x->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                b->StopAllCoroutines();
                gone.insert(b);
            }
    if (!gone.empty()) std::erase_if(behaviours_, [&](Behaviour* b) { return gone.count(b) > 0; });
    // Reverse pre-order frees children before their parents.
    for (auto it = order.rbegin(); it != order.rend(); ++it) objects_.erase(*it);
}

void World::FreeDestroyed() {
    // OnDestroy may destroy more; keep going until nothing is left.
    while (!destroyedObjects_.empty() || !destroyedComponents_.empty()) {
        std::vector<Component*> comps;
        // Swapping lets callbacks queue more without disturbing this loop. Components go before
        // objects, because the owner is read through c->object_ and must not have been freed yet.
        comps.swap(destroyedComponents_);
        for (Component* c : comps) {
            Object* owner = c->object_;
            if (!owner->IsAlive()) continue; // freed with its object
            Disable(c);
            if (c->awake_) c->OnDestroy();
            if (auto* b = dynamic_cast<Behaviour*>(c)) {
                b->StopAllCoroutines();
                std::erase(behaviours_, b);
            }
            std::erase_if(owner->components_, [&](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
        std::vector<Object*> objs;
        objs.swap(destroyedObjects_);
        for (Object* o : objs) FreeObjectTree(o);
    }
}

// Disabled and inactive behaviours are told as well, as long as they have been woken.
void World::BroadcastPause(bool paused) {
    std::vector<Behaviour*> list = behaviours_;
    for (Behaviour* b : list)
        if (b->IsAlive() && b->awake_) b->OnApplicationPause(paused);
}

// Created on first use. LoadNow replaces only the active scene, so objects placed here outlive
// scene loads.
Scene* World::PersistentScene() {
    if (!persistent_) {
        scenes_.push_back(std::make_unique<Scene>("DontDestroyOnLoad", -1));
        persistent_ = scenes_.back().get();
        persistent_->loaded_ = true;
    }
    return persistent_;
}

// ---- scenes --------------------------------------------------------------------------

void World::RequestLoad(std::variant<std::string, int> which) { pendingLoad_ = std::move(which); }

void World::UnloadScene(Scene* scene) {
    // Modules are told first, while the scene's objects can still be inspected. FreeDestroyed then
    // runs at once, so the old objects' OnDestroy calls come before the next scene is built.
    for (EngineModule* m : std::vector<EngineModule*>(slots_)) m->OnSceneUnloading(*scene);
    std::vector<Object*> roots = scene->roots_;
    for (Object* root : roots) QueueDestroy(root);
    FreeDestroyed();
    scene->loaded_ = false;
}

bool World::LoadNow(const std::string& name) {
    auto it = registry_.find(name);
    // An unknown name is rejected before anything is unloaded, leaving the current scene
    // untouched.
    if (it == registry_.end()) return false;
    Scene* old = active_;
    UnloadScene(old);
    std::erase_if(scenes_, [&](const std::unique_ptr<Scene>& s) { return s.get() == old; });
    scenes_.push_back(std::make_unique<Scene>(name, it->second.buildIndex));
    active_ = scenes_.back().get();
    // Lookups see the scene while it is being built; its wakes wait until it is complete.
    active_->loaded_ = true;
    BeginDeferWakes();
    // The builder is copied so that it stays intact if its registry entry is replaced while it
    // runs.
    SceneBuilder builder = it->second.builder;
    builder(*active_);
    EndDeferWakes();
    // Hooks run after the scene's Awake and OnEnable calls, but before its Start calls, which need
    // a Step. A hook added during this loop first fires on the next load.
    for (auto& hook : std::vector<std::function<void(Scene&)>>(onLoaded_)) hook(*active_);
    if (!firstLoadDone_) {
        firstLoadDone_ = true;
        // These hooks run once per World, and the list is emptied before they are called.
        std::vector<std::function<void()>> hooks;
        hooks.swap(afterFirstLoad_);
        for (auto& hook : hooks) hook();
    }
    return true;
}

} // namespace engine
