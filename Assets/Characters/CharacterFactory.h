#pragma once
// CharacterFactory: assembles a character object from a look.
//
//   <name>                        Animator (CharacterAnimator), CharacterController fitted to the body,
//                                 stepping and sloping as CharacterClimb says; origin = pivot at the
//                                 hips, about 7 above the soles; faces +z
//     Body                        SkinnedMeshRenderer: the body mesh, lit material with "_BaseColor"
//                                 white and "_BaseMap" (alias "_MainTex") the look's texture atlas
//     mixamorig:Hips ...          the HumanoidRig bones
//       ... mixamorig:RightHand
//             gun                 (players only, inactive) the WaterGunModel
//
// Meshes and textures are built once per look and process; each character gets its own copies,
// which Instantiate copies of it then share.

#include "Assets/Characters/CharacterLook.h"

#include "engine/core/Object.h"

#include <string>

struct CharacterDef {
    std::string name = "Player";
    CharacterLook look = CharacterLook::Player();
    bool withGun = true;
    bool asTemplate = false; // outside every scene (never wakes): for Instantiate
};

class CharacterFactory {
public:
    static constexpr const char* kBodyName = "Body";

    static engine::Object* Create(const CharacterDef& def, engine::Transform* parent = nullptr);

    // "Player" and "Player2" in the active scene, each with its gun.
    static engine::Object* CreatePlayer(engine::Transform* parent = nullptr);
    static engine::Object* CreatePlayer2(engine::Transform* parent = nullptr);
    // The bot template "Bot" (no gun: seekers are handed copies of the player's).
    static engine::Object* CreateBotTemplate();
};
