/*
 * Holds plain pointers it does not own, without duplicates, so an animator enabled twice still
 * advances once per frame. All share the same frame delta and run in list order.
 */
#include "engine/anim/AnimationModule.h"

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

void AnimationModule::Add(Animator* animator) {
    if (std::find(animators_.begin(), animators_.end(), animator) == animators_.end()) animators_.push_back(animator);
}

void AnimationModule::Remove(Animator* animator) {
    animators_.erase(std::remove(animators_.begin(), animators_.end(), animator), animators_.end());
}

void AnimationModule::OnAnimate() {
    const float dt = Time::deltaTime();
    for (Animator* a : animators_) a->Evaluate(dt);
}

} // namespace engine
