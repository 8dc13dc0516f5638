#pragma once
// ScoutCamButtonIcon: on the scout button's image; shows onSprite while the scout view is on and
// offSprite while it is off.

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

#include <memory>

namespace engine {
class Image;
class Sprite;
} // namespace engine

class CameraController;

class ScoutCamButtonIcon : public engine::Behaviour {
public:
    // A missing sprite leaves the image as it is.
    std::shared_ptr<engine::Sprite> onSprite;
    std::shared_ptr<engine::Sprite> offSprite;

protected:
    void Start() override;
    void Update() override;

private:
    // Works only when the scout flag changed since the last call, unless forced.
    void Apply(bool force);

    engine::Handle<engine::Image> img;
    engine::Handle<CameraController> cam;
    int _last = -1;
};
