#pragma once
// BodyParts: the rounded parts of a character's body for a look, in the rig's rest pose, with
// their bone stations and paint (clothes, shoes, face, headwear).

#include "Assets/Characters/BodyMesh.h"
#include "Assets/Characters/CharacterLook.h"

#include <vector>

class BodyParts {
public:
    static std::vector<BodyPartDef> For(const CharacterLook& look);
    // Centre of the head's ball (rest pose, pivot space) and the head's top, its crown.
    static engine::Vector3 HeadCentre(const CharacterLook& look);
    static float CrownHeight(const CharacterLook& look);
};
