#pragma once
// Base of everything a Handle can point at: objects and components.

#include <cstdint>
#include <memory>

namespace engine {

// Shared by a live entity and every handle to it. `alive` turns false the moment the
// entity is destroyed; the token itself outlives the entity while handles hold it.
struct LifeToken {
    bool alive = true;
};

class Entity {
public:
    Entity();
    // A copy is a new entity (fresh id and token): copies come from Instantiate.
    Entity(const Entity&);
    Entity& operator=(const Entity&) = delete;
    virtual ~Entity();

    // Stable for the whole process and never reused; key caches with it, not with pointers.
    uint64_t instanceId() const { return id_; }
    bool IsAlive() const { return token_->alive; }
    const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }

protected:
    void MarkDestroyed() { token_->alive = false; }

private:
    std::shared_ptr<LifeToken> token_;
    uint64_t id_;
};

} // namespace engine
