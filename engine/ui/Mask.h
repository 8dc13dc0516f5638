#pragma once
// Mask: the children of its object are drawn and hit only where the object's graphic covers
// (its sprite's alpha; the whole rect without a sprite). With showMaskGraphic off the graphic
// itself is not drawn, yet it stays a pointer target when raycastTarget is set.

#include "engine/core/Component.h"

namespace engine {

class Mask final : public Component {
public:
    bool showMaskGraphic = true;
};

} // namespace engine
