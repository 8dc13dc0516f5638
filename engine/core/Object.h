#pragma once
// Object: a named node of a scene, with a Transform and components.
//
// Objects are created in the active scene (or the scene being loaded), or as templates
// outside every scene. Templates never wake, never update and are never found by lookups;
// Instantiate copies them (or a live object) into the active scene.

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class Scene;

namespace detail {
// Demangled class name without the engine namespace; lives for the whole process.
const std::string* TypeNameOf(const std::type_info& type);
} // namespace detail

class Object final : public Entity {
public:
    // Layer skipped by default physics queries.
    static constexpr int kIgnoreRaycastLayer = 2;

    // Creation and destruction ------------------------------------------------------
    static Object* Create(std::string name = "Object", Transform* parent = nullptr);
    static Object* CreateTemplate(std::string name);
    // Deep copy of an object tree with its components and field values. The copy keeps
    // the original's active flag and local values; it lands under `parent` or at the root
    // of the active scene.
    static Object* Instantiate(const Object* original, Transform* parent = nullptr);
    static Object* Instantiate(const Object* original, const Vector3& position, const Quaternion& rotation,
                               Transform* parent = nullptr);
    // Leaves every lookup at once; OnDisable/OnDestroy run and memory is freed at the end
    // of the frame. Destroying a destroyed target does nothing.
    static void Destroy(Object* object);
    static void Destroy(Component* component);
    // Moves a root object (or the root of `object`) to the persistent scene.
    static void DontDestroyOnLoad(Object* object);

    // Lookups (scenes in load order, hierarchy in pre-order) -----------------------
    // Active object by name.
    static Object* Find(std::string_view name);
    // Object by name, inactive ones included; loaded scenes only.
    static Object* FindIncludingInactive(std::string_view name);
    // First component of type T on an active object.
    template <class T> static T* FindObjectOfType(bool includeInactive = false);
    template <class T> static std::vector<T*> FindObjectsOfType(bool includeInactive = false);

    // Identity ----------------------------------------------------------------------
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer);

    // Activation --------------------------------------------------------------------
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }
    bool isTemplate() const { return isTemplate_; }

    // Components ----------------------------------------------------------------------
    template <class T, class... Args> T* AddComponent(Args&&... args);
    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    // Searches this object first, then its descendants in pre-order.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // Searches this object first, then its ancestors; inactive objects skipped unless asked.
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;
    // Live (not destroyed) components, transform first.
    std::vector<Component*> components() const;

    Object(std::string name, bool isTemplate);
    ~Object() override;

private:
    friend class World;
    friend class Transform;
    friend class Scene;

    Component* Attach(std::unique_ptr<Component> component, const std::string* typeName, int executionOrder,
                      Component::Cloner cloner);
    Component* CloneComponent(const Component& original);
    static Object* CopyTree(const Object* src, Transform* parent, detail::CloneMap& map);
    void SetSceneRecursive(Scene* scene);
    template <class T> static bool Visit(const Object* root, bool includeInactive, T&& fn);
    static std::vector<Object*> LookupRoots();

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool isTemplate_ = false;
    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

// ---- templates --------------------------------------------------------------------

template <class T, class... Args>
T* Object::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    int order = 0;
    if constexpr (requires { T::kExecutionOrder; }) order = T::kExecutionOrder;
    Component::Cloner cloner = nullptr;
    if constexpr (std::is_copy_constructible_v<T>) {
        cloner = [](const Component& c) -> std::unique_ptr<Component> {
            return std::make_unique<T>(static_cast<const T&>(c));
        };
    }
    return static_cast<T*>(
        Attach(std::make_unique<T>(std::forward<Args>(args)...), detail::TypeNameOf(typeid(T)), order, cloner));
}

template <class T>
T* Object::GetComponent() const {
    for (const auto& c : components_)
        if (c->IsAlive())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Object::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (c->IsAlive())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

// Pre-order walk; `fn(Object*)` returns true to stop. Returns true if stopped.
template <class T>
bool Object::Visit(const Object* root, bool includeInactive, T&& fn) {
    if (!root->IsAlive()) return false;
    if (!includeInactive && !root->activeSelf_) return false;
    if (fn(const_cast<Object*>(root))) return true;
    for (Transform* child : root->transform_->children_)
        if (Visit(child->object(), includeInactive, fn)) return true;
    return false;
}

template <class T>
T* Object::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    T* found = nullptr;
    Visit(this, includeInactive, [&](Object* o) { return (found = o->GetComponent<T>()) != nullptr; });
    return found;
}

template <class T>
std::vector<T*> Object::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    Visit(this, includeInactive, [&](Object* o) {
        for (T* t : o->GetComponents<T>()) out.push_back(t);
        return false;
    });
    return out;
}

template <class T>
T* Object::GetComponentInParent(bool includeInactive) const {
    for (Transform* t = transform_; t; t = t->parent())
        if (includeInactive || t->object()->activeInHierarchy())
            if (T* c = t->object()->GetComponent<T>()) return c;
    return nullptr;
}

template <class T>
T* Object::FindObjectOfType(bool includeInactive) {
    T* found = nullptr;
    for (Object* root : LookupRoots())
        if (Visit(root, includeInactive, [&](Object* o) { return (found = o->GetComponent<T>()) != nullptr; }))
            break;
    return found;
}

template <class T>
std::vector<T*> Object::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (Object* root : LookupRoots())
        Visit(root, includeInactive, [&](Object* o) {
            for (T* t : o->GetComponents<T>()) out.push_back(t);
            return false;
        });
    return out;
}

// Component conveniences.
template <class T> T* Component::GetComponent() const { return object_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool inc) const { return object_->GetComponentInChildren<T>(inc); }
template <class T> T* Component::GetComponentInParent(bool inc) const { return object_->GetComponentInParent<T>(inc); }
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool inc) const {
    return object_->GetComponentsInChildren<T>(inc);
}

} // namespace engine
