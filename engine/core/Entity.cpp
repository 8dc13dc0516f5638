/*
 * Gives each entity a fresh life token and an id counted from 1, leaving 0 for unset handles.
 */
#include "engine/core/Entity.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<uint64_t> g_nextId{1};
}

Entity::Entity() : token_(std::make_shared<LifeToken>()), id_(g_nextId++) {}

Entity::Entity(const Entity&) : Entity() {}

Entity::~Entity() { token_->alive = false; }

} // namespace engine
