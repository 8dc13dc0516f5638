/*
 * Describes the shared skeleton as a parent and an offset for each bone, and creates its objects.
 * Build and RestPosition both use Parent and LocalOffset, so measured positions agree with the
 * bones created. The proportions are passed in, so one tree serves characters of different sizes.
 * The Bone enum's order ties everything together: it indexes the names and the returned array, and
 * puts parents first.
 */
#include "Assets/Characters/HumanoidRig.h"

#include "engine/core/Object.h"

using engine::Vector3;

namespace {

// Must follow the Bone enum entry for entry. Clips find their bones by these names, so a swapped
// pair would move the wrong limb.
constexpr std::string_view kNames[HumanoidRig::kBoneCount] = {
    "Hips", "Spine", "Spine1", "Spine2", "Neck", "Head", "HeadTop_End",
    "LeftShoulder", "LeftArm", "LeftForeArm", "LeftHand",
    "RightShoulder", "RightArm", "RightForeArm", "RightHand",
    "LeftUpLeg", "LeftLeg", "LeftFoot", "RightUpLeg", "RightLeg", "RightFoot",
};

} // namespace

std::string_view HumanoidRig::ShortName(Bone b) { return kNames[b]; }

std::string HumanoidRig::FullName(Bone b) { return std::string(kPrefix) + std::string(kNames[b]); }

HumanoidRig::Bone HumanoidRig::Parent(Bone b) {
    switch (b) {
    // Being its own parent makes Hips the end of every walk up the tree; Build treats it
    // separately.
    case Hips: return Hips;
    case Spine: return Hips;
    case Spine1: return Spine;
    case Spine2: return Spine1;
    case Neck: return Spine2;
    case Head: return Neck;
    case HeadTopEnd: return Head;
    case LeftShoulder: case RightShoulder: return Spine2;
    case LeftArm: return LeftShoulder;
    case RightArm: return RightShoulder;
    case LeftForeArm: return LeftArm;
    case RightForeArm: return RightArm;
    case LeftHand: return LeftForeArm;
    case RightHand: return RightForeArm;
    case LeftUpLeg: case RightUpLeg: return Hips;
    case LeftLeg: return LeftUpLeg;
    case RightLeg: return RightUpLeg;
    case LeftFoot: return LeftLeg;
    case RightFoot: return RightLeg;
    // Listed in place of a default, so a compiler can warn when a newly added bone has no case.
    case kBoneCount: break;
    }
    return Hips;
}

Vector3 HumanoidRig::LocalOffset(Bone b, const RigProportions& p) {
    const float armDrop = p.shoulderRise - 0.05f; // the arm joint sits a little below the shoulder
    switch (b) {
    case Hips: return Vector3::zero;
    case Spine: return {0, p.spine, 0};
    case Spine1: return {0, p.spine1, 0};
    case Spine2: return {0, p.spine2, 0};
    case Neck: return {0, p.neck, 0};
    case Head: return {0, p.headBase, 0};
    case HeadTopEnd: return {0, p.headHeight, 0};
    case LeftShoulder: return {-p.clavicle, p.shoulderRise, 0};
    case RightShoulder: return {p.clavicle, p.shoulderRise, 0};
    // The half-width is measured from the pivot but the offset from the shoulder, so the clavicle
    // is taken off: 1.55 - 0.45 = 1.1. The y part comes to -0.05 whatever shoulderRise is.
    case LeftArm: return {-(p.shoulderHalfWidth - p.clavicle), armDrop - p.shoulderRise, 0};
    case RightArm: return {p.shoulderHalfWidth - p.clavicle, armDrop - p.shoulderRise, 0};
    case LeftForeArm: case RightForeArm: return {0, -p.upperArm, 0};
    case LeftHand: case RightHand: return {0, -p.foreArm, 0};
    case LeftUpLeg: return {-p.hipHalfWidth, -p.hipDrop, 0};
    case RightUpLeg: return {p.hipHalfWidth, -p.hipDrop, 0};
    case LeftLeg: case RightLeg: return {0, -p.upperLeg, 0};
    case LeftFoot: case RightFoot: return {0, -p.lowerLeg, 0};
    case kBoneCount: break;
    }
    return Vector3::zero;
}

Vector3 HumanoidRig::RestPosition(Bone b, const RigProportions& p) {
    Vector3 pos = Vector3::zero;
    // Plain addition is enough because every rest rotation is the identity. For the default Head:
    // 0.5 + 1.2 + 1.0 + 1.0 + 0.8 = 4.5 above the pivot. Hips itself gives zero.
    for (Bone c = b; c != Hips; c = Parent(c)) pos += LocalOffset(c, p);
    return pos;
}

std::array<engine::Transform*, HumanoidRig::kBoneCount> HumanoidRig::Build(engine::Transform* root,
                                                                           const RigProportions& p) {
    std::array<engine::Transform*, kBoneCount> bones{};
    // Bone order lists every parent before its children.
    for (int i = 0; i < kBoneCount; ++i) {
        const Bone b = static_cast<Bone>(i);
        // Hips needs its own case: Parent(Hips) is Hips, whose slot is still null at this point.
        engine::Transform* parent = b == Hips ? root : bones[Parent(b)];
        engine::Object* o = engine::Object::Create(FullName(b), parent);
        o->transform()->SetLocalPosition(LocalOffset(b, p));
        bones[i] = o->transform();
    }
    return bones;
}
