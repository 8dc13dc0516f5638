#pragma once
// HumanoidRig: the bone tree every character shares, named "mixamorig:<Bone>".
//
// Units: world units at scale 1. The rig stands about 14 tall, faces +z, and has its pivot (the
// character object's origin, where "mixamorig:Hips" sits) about 7 above the soles. Every bone's
// rest rotation is the identity, so a bone's local axes are the character's axes at rest and a
// clip's rotations read as turns in the parent's frame: +x pitches a hanging limb backwards, +z
// swings it towards +x, +y turns it to the right.

#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

#include <array>
#include <string>
#include <string_view>

struct RigProportions {
    float ankleHeight = 0.7f;    // sole to ankle
    float lowerLeg = 2.9f;       // knee to ankle
    float upperLeg = 2.9f;       // hip joint to knee
    float hipDrop = 0.5f;        // pivot down to the hip joints
    float hipHalfWidth = 0.85f;  // pivot sideways to each hip joint
    float spine = 0.8f;          // pivot up to Spine
    float spine1 = 1.0f;         // Spine up to Spine1
    float spine2 = 1.0f;         // Spine1 up to Spine2
    float neck = 1.2f;           // Spine2 up to Neck
    float headBase = 0.5f;       // Neck up to Head
    float headHeight = 2.5f;     // Head up to the crown (HeadTop_End)
    float clavicle = 0.45f;      // Spine2 sideways to each Shoulder
    float shoulderRise = 0.85f;  // Spine2 up to each Shoulder
    float shoulderHalfWidth = 1.55f; // pivot sideways to each arm joint
    float upperArm = 1.9f;       // arm joint down to the elbow
    float foreArm = 1.7f;        // elbow down to the wrist
    float hand = 0.8f;           // wrist to finger tips

    // Soles to crown.
    float height() const { return soleDepth() + spine + spine1 + spine2 + neck + headBase + headHeight; }
    // Pivot down to the soles.
    float soleDepth() const { return hipDrop + upperLeg + lowerLeg + ankleHeight; }
};

class HumanoidRig {
public:
    static constexpr std::string_view kPrefix = "mixamorig:";

    enum Bone {
        Hips, Spine, Spine1, Spine2, Neck, Head, HeadTopEnd,
        LeftShoulder, LeftArm, LeftForeArm, LeftHand,
        RightShoulder, RightArm, RightForeArm, RightHand,
        LeftUpLeg, LeftLeg, LeftFoot, RightUpLeg, RightLeg, RightFoot,
        kBoneCount
    };

    // "Hips", "HeadTop_End", ... without the prefix.
    static std::string_view ShortName(Bone b);
    // "mixamorig:Hips", ...
    static std::string FullName(Bone b);
    static Bone Parent(Bone b); // Hips is its own parent
    // Rest position relative to the parent bone.
    static engine::Vector3 LocalOffset(Bone b, const RigProportions& p);
    // Rest position relative to the pivot (Hips).
    static engine::Vector3 RestPosition(Bone b, const RigProportions& p);

    // Creates the bone objects under `root`, Hips at its origin. Returns the bones in Bone order.
    static std::array<engine::Transform*, kBoneCount> Build(engine::Transform* root, const RigProportions& p);
};
