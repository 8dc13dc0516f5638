#pragma once
// SpriteShapes: white sprites drawn in code, for images to tint with their colour. Edges are
// anti-aliased over `softness` pixels (a large softness makes a soft drop shadow). Results are
// cached by their parameters, so asking twice returns the same sprite. 100 pixels per unit:
// one pixel is one canvas unit.

#include "engine/render/Sprite.h"

#include <memory>

namespace engine {

struct SpriteShapes {
    // Rounded rectangle whose border (9-slice insets) is the corner radius plus the softness,
    // so an Image of type Sliced keeps its corners round at any size.
    static std::shared_ptr<Sprite> RoundedRect(int width, int height, int radius, float softness = 1.0f);
    static std::shared_ptr<Sprite> Circle(int diameter, float softness = 1.0f);
    // Annulus of `thickness` pixels at the outer edge.
    static std::shared_ptr<Sprite> Ring(int diameter, int thickness, float softness = 1.0f);
    // The rim of a rounded square, `thickness` pixels wide at its outer edge.
    static std::shared_ptr<Sprite> RoundedFrame(int size, int radius, int thickness, float softness = 1.0f);
};

} // namespace engine
