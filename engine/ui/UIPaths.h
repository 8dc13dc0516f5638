#pragma once
// UIPaths: objects by path from a scene root ("UI/HomeCanvas/PlayButton") and the screen point a
// scripted tap on them lands on.

#include "engine/math/Vector2.h"

#include <optional>
#include <string_view>

namespace engine {

class Object;

struct UIPaths {
    // The first root object of the loaded scenes (load order) named by the first part, then down
    // through direct children; inactive objects included. Null when any part is missing.
    static Object* Find(std::string_view path);
    // The centre of the object's rect on screen (pixels, origin bottom left; a world-space
    // canvas is seen by the main camera). Empty when the object is missing, inactive, not an
    // interface element, or behind the camera. The scripted-input runner's path resolver.
    static std::optional<Vector2> ScreenPoint(std::string_view path);
};

} // namespace engine
