/*
 * Polls the camera's free-look flag each frame and swaps the button's sprite when it changes; the
 * camera is looked up again while there is none.
 */
#include "ScoutCamButtonIcon.h"

#include "CameraController.h"

#include "engine/core/Object.h"
#include "engine/ui/Image.h"

using namespace engine;

void ScoutCamButtonIcon::Start() {
    img = GetComponent<Image>();
    cam = Object::FindObjectOfType<CameraController>();
    Apply(true);
}

void ScoutCamButtonIcon::Update() { Apply(false); }

void ScoutCamButtonIcon::Apply(bool force) {
    Image* image = img.get();
    if (!image) return;
    if (!cam) {
        cam = Object::FindObjectOfType<CameraController>();
        if (!cam) return;
    }
    const bool on = cam->FreeLook();
    if (!force && static_cast<int>(on) == _last) return;
    // Recorded even when the sprite is missing, so a sprite assigned later shows only at the next
    // change.
    _last = on ? 1 : 0;
    if (const auto& sprite = on ? onSprite : offSprite) image->sprite = sprite;
}
