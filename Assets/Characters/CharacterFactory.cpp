/*
 * Puts a character together from a look: the object, its bones, an optional gun, the skinned body,
 * the animator and the collision capsule. Create does all the work and the other methods only
 * choose its settings. It first fits the rig's head to the body, because the mesh, the bones and
 * the capsule are all sized from that adjusted rig. Body meshes and textures come from a cache
 * kept for the whole process and guarded by a mutex.
 */
#include "Assets/Characters/CharacterFactory.h"

#include "Assets/Characters/BodyMesh.h"
#include "Assets/Characters/BodyParts.h"
#include "Assets/Characters/CharacterAnimator.h"
#include "Assets/Characters/CharacterClimb.h"
#include "Assets/Characters/HumanoidRig.h"
#include "Assets/Characters/WaterGunModel.h"

#include "engine/anim/Animator.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"

#include <map>
#include <mutex>

using namespace engine;

namespace {

constexpr int kTextureSize = 1024;

// The look's mesh and texture as built once. Characters take copies of the mesh; the texture is
// never written after the bake, so all characters of a look share it (4 MiB each, more on the GPU).
const BodyMeshData& Prototype(const CharacterLook& look) {
    static std::mutex mutex;
    static std::map<std::string, BodyMeshData> built;
    std::lock_guard<std::mutex> lock(mutex);
    // The name alone is the key, so looks that differ in shape or colour need different names, or
    // the second gets the first one's body. Building under the lock makes a second caller wait
    // instead of building again. Entries are never removed and a map does not move them, so the
    // returned reference stays valid after the lock is released.
    auto it = built.find(look.name);
    if (it == built.end())
        it = built.emplace(look.name, BodyMesh::Build(look.name + "Body", BodyParts::For(look), look.rig, kTextureSize))
                 .first;
    return it->second;
}

} // namespace

Object* CharacterFactory::Create(const CharacterDef& def, Transform* parent) {
    // The rig's crown marker sits on top of the head the body parts build.
    CharacterLook look = def.look;
    // The head bone's height does not depend on headHeight, so this is not circular: with the head
    // at 4.5, a crown at 7.0 gives 2.5.
    look.rig.headHeight = BodyParts::CrownHeight(look) - HumanoidRig::RestPosition(HumanoidRig::Head, look.rig).y;
    // A template ignores the parent passed in.
    Object* root = def.asTemplate ? Object::CreateTemplate(def.name) : Object::Create(def.name, parent);

    Object* body = Object::Create(kBodyName, root->transform());
    const auto bones = HumanoidRig::Build(root->transform(), look.rig);
    if (def.withGun) WaterGunModel::Create(bones[HumanoidRig::RightHand])->SetActive(false);

    const BodyMeshData& proto = Prototype(look);
    auto mesh = std::make_shared<Mesh>(*proto.mesh);
    // A new material for each call, so tinting one character does not tint others made from the
    // same look.
    auto material = std::make_shared<Material>();
    material->SetName(look.name + "Body");
    material->SetColor("_BaseColor", Color::white);
    material->SetTexture("_BaseMap", proto.texture);
    material->SetFloat("_Metallic", 0.0f);
    material->SetFloat("_Smoothness", 0.25f);

    auto* smr = body->AddComponent<SkinnedMeshRenderer>();
    smr->SetSharedMesh(mesh);
    // Skin weights refer to bones by their index in this list, so it must keep the Bone order that
    // Build returns.
    smr->SetBones(std::vector<Handle<Transform>>(bones.begin(), bones.end()));
    smr->SetRootBone(bones[HumanoidRig::Hips]);
    smr->SetSharedMaterial(material);

    root->AddComponent<Animator>(CharacterAnimator::Controller());

    auto* cc = root->AddComponent<CharacterController>();
    const float top = look.rig.height() - look.rig.soleDepth();
    cc->SetHeight(look.rig.height());
    // Gives 1.8 for Player, 1.6 for Player2 and 2.05 for Bot. CharacterClimb::kRadius must stay
    // above the widest.
    cc->SetRadius(std::max(look.chestRadius, look.hipRadius) + 0.15f);
    // Halfway between the crown at top and the soles at -soleDepth. With the default 7.0 sole
    // depth and a height of 14.5, top is 7.5 and the centre 0.25, so the capsule ends exactly at
    // the soles.
    cc->SetCenter({0, (top - look.rig.soleDepth()) * 0.5f, 0});
    cc->SetStepOffset(CharacterClimb::kStep);
    cc->SetSlopeLimit(CharacterClimb::kSlope);
    return root;
}

Object* CharacterFactory::CreatePlayer(Transform* parent) {
    return Create({"Player", CharacterLook::Player(), true, false}, parent);
}

Object* CharacterFactory::CreatePlayer2(Transform* parent) {
    return Create({"Player2", CharacterLook::Player2(), true, false}, parent);
}

Object* CharacterFactory::CreateBotTemplate() { return Create({"Bot", CharacterLook::Bot(), false, true}); }
