/*
 * Looks the gun up once at start, then brings its active flag in line with forceVisible in every
 * LateUpdate.
 */
#include "GunHolder.h"

#include "PlayerRef.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

using engine::Object;
using engine::Transform;

// Without a root or a gun the handle stays empty, and the later SetVisible calls do nothing.
void GunHolder::Start() {
    // A holder placed on the character itself holds that character's gun.
    Object* root = object()->GetComponentInChildren<engine::Animator>(true) ? object()
                                                                           : PlayerRef::Resolve(characterRootName);
    if (!root) {
        engine::Log::Warning("[GunHolder] '" + characterRootName + "' not found.");
        return;
    }
    gun = root->transform()->FindDeep(gunObjectName);
    if (!gun)
        engine::Log::Warning("[GunHolder] gun '" + gunObjectName + "' not found under " + root->name() + ".");
    // Hides a model that was authored visible; the next LateUpdate already applies forceVisible,
    // so a request made earlier is not lost.
    SetVisible(false);
}

void GunHolder::LateUpdate() { SetVisible(forceVisible); }

void GunHolder::SetVisible(bool visible) {
    Transform* g = gun.get();
    if (g && g->object()->activeSelf() != visible) g->object()->SetActive(visible);
}
