/*
 * Builds, copies, finds and retires the nodes of the scene tree, leaving registration, activation
 * and queued destruction to the current World, which must exist before any call that goes through
 * W(). Create and Attach put objects and components in place. Instantiate builds on both: it
 * clones a tree with wakes deferred, records each original with its copy in a map, then patches
 * references from that map. Lookups walk down from the roots of the loaded scenes.
 */
#include "engine/core/Object.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

#include <cxxabi.h>
#include <map>
#include <mutex>

namespace engine {

// Names are cached by mangled name. Map nodes do not move when others are added, so the returned
// pointer stays valid, and components can share it.
const std::string* detail::TypeNameOf(const std::type_info& type) {
    static std::mutex mutex;
    static std::map<std::string, std::string> names;
    std::lock_guard lock(mutex);
    auto it = names.find(type.name());
    if (it != names.end()) return &it->second;
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // Falls back to the raw name when demangling fails. The demangler allocates its result with
    // malloc, hence the free below, which accepts null.
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    // "engine::" is 8 characters long, so "engine::Transform" becomes "Transform".
    if (name.rfind("engine::", 0) == 0) name = name.substr(8);
    return &names.emplace(type.name(), std::move(name)).first->second;
}

namespace {

World& W() { return *World::Current(); }

} // namespace

// The transform is wired by hand rather than through Attach, so it is not registered with the
// World. It goes in first, which is why components() lists it first.
Object::Object(std::string name, bool isTemplate) : name_(std::move(name)), isTemplate_(isTemplate) {
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->object_ = this;
    t->typeName_ = detail::TypeNameOf(typeid(Transform));
    t->sequence_ = 0;
    t->awake_ = !isTemplate;
    components_.push_back(std::move(t));
}

Object::~Object() = default;

Object* Object::Create(std::string name, Transform* parent) {
    // A child of a template is part of the template.
    Object* o = W().NewObject(std::move(name), parent && parent->object()->isTemplate());
    if (parent) {
        o->transform_->SetParent(parent, false);
    } else {
        // A parentless object needs both its scene pointer and an entry in that scene's root list,
        // since lookups start from those lists.
        o->scene_ = W().active_;
        W().active_->roots_.push_back(o);
    }
    return o;
}

Object* Object::CreateTemplate(std::string name) { return W().NewObject(std::move(name), true); }

Component* Object::Attach(std::unique_ptr<Component> component, const std::string* typeName, int executionOrder,
                          Component::Cloner cloner) {
    Component* c = component.get();
    // The fields are filled in before Register, so the World receives a component that already
    // knows its owner and order.
    c->object_ = this;
    c->executionOrder_ = executionOrder;
    c->cloner_ = cloner;
    c->typeName_ = typeName;
    components_.push_back(std::move(component));
    W().Register(c);
    return c;
}

std::vector<Component*> Object::components() const {
    std::vector<Component*> out;
    for (const auto& c : components_)
        if (c->IsAlive()) out.push_back(c.get());
    return out;
}

void Object::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Warning("[Object] layer " + std::to_string(layer) + " is outside 0..31; kept " + std::to_string(layer_));
        return;
    }
    layer_ = layer;
}

// One inactive ancestor is enough to make the object inactive, whatever its own flag says.
bool Object::activeInHierarchy() const {
    if (isTemplate_) return false;
    for (const Transform* t = transform_; t; t = t->parent_)
        if (!t->object()->activeSelf_) return false;
    return IsAlive();
}

void Object::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // The World is told only when the effective state changes. Under an inactive parent, the call
    // just stores the flag for later.
    const bool parentActive = !transform_->parent_ || transform_->parent_->object()->activeInHierarchy();
    activeSelf_ = active;
    if (isTemplate_ || !IsAlive() || !parentActive) return;
    if (active)
        W().Activated(this);
    else
        W().Deactivated(this);
}

void Object::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (Transform* child : transform_->children_) child->object()->SetSceneRecursive(scene);
}

void Object::Destroy(Object* object) {
    if (object) W().QueueDestroy(object);
}

void Object::Destroy(Component* component) {
    if (!component) return;
    // The object keeps a raw pointer to its transform, and hierarchy walks dereference it, so it
    // must live as long as the object.
    if (component == component->object()->transform_) {
        Log::Warning("[Object] a transform cannot be destroyed; destroy its object");
        return;
    }
    W().QueueDestroy(component);
}

void Object::DontDestroyOnLoad(Object* object) {
    if (!object || !object->IsAlive() || object->isTemplate_) return;
    // Only roots are listed in a scene, so the whole tree moves, even when a child was passed in.
    Object* root = object->transform_->root()->object();
    Scene* persistent = W().PersistentScene();
    if (root->scene_ == persistent) return;
    // Leaves the old list before joining the new one; otherwise lookups would meet the root twice.
    if (root->scene_) std::erase(root->scene_->roots_, root);
    persistent->roots_.push_back(root);
    root->SetSceneRecursive(persistent);
}

std::vector<Object*> Object::LookupRoots() {
    std::vector<Object*> roots;
    for (Scene* s : W().loadedScenes())
        for (Object* r : s->roots_)
            if (r->IsAlive()) roots.push_back(r);
    return roots;
}

// The callback stores the match and returns true, which ends both the walk and the loop. An
// inactive object hides its whole subtree from this search.
Object* Object::Find(std::string_view name) {
    Object* found = nullptr;
    for (Object* root : LookupRoots())
        if (Visit(root, false, [&](Object* o) { return o->name_ == name ? (found = o, true) : false; })) break;
    return found;
}

Object* Object::FindIncludingInactive(std::string_view name) {
    Object* found = nullptr;
    for (Object* root : LookupRoots())
        if (Visit(root, true, [&](Object* o) { return o->name_ == name ? (found = o, true) : false; })) break;
    return found;
}

// ---- instantiation ----------------------------------------------------------------------

Object* Object::Instantiate(const Object* original, Transform* parent) {
    if (!original || !original->IsAlive()) {
        Log::Error("[Object] Instantiate of a destroyed or missing object");
        return nullptr;
    }
    World& world = W();
    world.BeginDeferWakes();
    detail::CloneMap map;
    detail::CloneContext context;
    // The outer context is put back after copying, so an Instantiate that starts during another
    // one leaves the outer context in place.
    detail::CloneContext* outer = detail::CloneContext::current;
    detail::CloneContext::current = &context;
    Object* copy = CopyTree(original, parent, map);
    detail::CloneContext::current = outer;
    // Patching waits for the complete map, because a component may refer to an object that is
    // copied after it. It also comes before wakes are released, so nothing wakes with unpatched
    // references.
    context.PatchAll(map);
    world.EndDeferWakes();
    return copy;
}

Object* Object::Instantiate(const Object* original, const Vector3& position, const Quaternion& rotation,
                            Transform* parent) {
    // The other overload logs the error and returns null; going on would dereference that null
    // below.
    if (!original || !original->IsAlive()) return Instantiate(original, parent);
    World& world = W();
    // Place the copy before anything wakes, so Awake sees its final pose.
    world.BeginDeferWakes();
    Object* copy = Instantiate(original, parent);
    copy->transform_->SetPositionAndRotation(position, rotation);
    world.EndDeferWakes();
    return copy;
}

Object* Object::CopyTree(const Object* src, Transform* parent, detail::CloneMap& map) {
    // The copy is built inactive and switched on at the end, so its components wake
    // only once the whole tree and its references exist.
    Object* copy = Object::Create(src->name(), parent);
    copy->SetTag(src->tag());
    copy->SetLayer(src->layer());
    copy->SetActive(false);
    map[src] = copy;
    // Object and transform are mapped separately, so references to either can be redirected.
    map[src->transform()] = copy->transform();
    Transform* t = copy->transform();
    // Local values are kept, so the world pose follows the new parent: local position (1,0,0)
    // under an unrotated, unscaled parent at (5,0,0) ends up at (6,0,0).
    t->SetLocalPosition(src->transform()->localPosition());
    t->SetLocalRotation(src->transform()->localRotation());
    t->SetLocalScale(src->transform()->localScale());
    for (Component* c : src->components()) {
        // The constructor already gave the copy its transform; cloning this one would add a
        // second.
        if (c == src->transform()) continue;
        Component* added = copy->CloneComponent(*c);
        if (added) map[c] = added;
    }
    for (Transform* child : src->transform()->children())
        if (child->object()->IsAlive()) CopyTree(child->object(), copy->transform(), map);
    // Children reach this line while their parent's copy is still inactive, so theirs only sets
    // the flag. The call for the top object then activates the tree in one go.
    copy->SetActive(src->activeSelf());
    return copy;
}

Component* Object::CloneComponent(const Component& c) {
    // AddComponent leaves the cloner null for types that cannot be copy-constructed.
    if (!c.cloner_) {
        Log::Error("[Object] " + c.typeName() + " on \"" + name_ + "\" cannot be copied; the copy lacks it");
        return nullptr;
    }
    std::unique_ptr<Component> clone = c.cloner_(c);
    // Passing the cloner on lets the copy itself be instantiated later.
    return Attach(std::move(clone), c.typeName_, c.executionOrder_, c.cloner_);
}

} // namespace engine
