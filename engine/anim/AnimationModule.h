#pragma once
// AnimationModule: evaluates every enabled animator once per frame, in the animation slot.

#include "engine/core/World.h"

#include <vector>

namespace engine {

class Animator;

class AnimationModule final : public EngineModule {
public:
    // Animators register while enabled on an active object (Animator::OnEnable / OnDisable).
    void Add(Animator* animator);
    void Remove(Animator* animator);
    size_t count() const { return animators_.size(); }

    void OnAnimate() override;

private:
    std::vector<Animator*> animators_; // in the order they were enabled
};

} // namespace engine
