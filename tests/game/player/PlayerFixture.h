#pragma once
// Small hand-built worlds for the player's body and camera: floors, steps, a character.

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"

#include <string>

namespace playertest {

// A static box whose top face is at `topY`, centred at (x, z).
inline engine::Object* MakeSlab(const std::string& name, float topY, const engine::Vector3& size = {400, 2, 400},
                                float x = 0.0f, float z = 0.0f) {
    engine::Object* o = engine::Object::Create(name);
    o->transform()->SetPosition({x, topY - size.y * 0.5f, z});
    o->AddComponent<engine::BoxCollider>(engine::Vector3::zero, size);
    return o;
}

// A visible box child whose world box spans `min`..`max` relative to the parent's pivot.
inline engine::MeshRenderer* AddBodyBox(engine::Transform* parent, const engine::Vector3& min,
                                        const engine::Vector3& max) {
    engine::Object* o = engine::Object::Create("Body", parent);
    o->transform()->SetLocalPosition((min + max) * 0.5f);
    o->transform()->SetLocalScale(max - min);
    o->AddComponent<engine::MeshFilter>(engine::Primitives::GetMesh(engine::PrimitiveType::Cube));
    return o->AddComponent<engine::MeshRenderer>();
}

// The character contract's animator parameters, no clips.
inline std::shared_ptr<const engine::AnimatorController> SpeedController() {
    engine::AnimatorControllerDef def;
    def.parameters = {{"Speed", engine::AnimatorParameterType::Float, 0.0f},
                      {"Pose", engine::AnimatorParameterType::Int, 0.0f}};
    return engine::AnimatorController::Create(def);
}

// The player as the game builds it: pivot at the hips, about 14 tall, a capsule fitted to the
// body, the animator on the root.
inline engine::Object* MakeCharacter(const std::string& name, const engine::Vector3& pivot) {
    engine::Object* o = engine::Object::Create(name);
    o->transform()->SetPosition(pivot);
    auto* cc = o->AddComponent<engine::CharacterController>();
    cc->SetHeight(14.0f);
    cc->SetRadius(2.0f);
    cc->SetCenter({0.0f, 0.0f, 0.0f});
    o->AddComponent<engine::Animator>(SpeedController());
    return o;
}

} // namespace playertest
