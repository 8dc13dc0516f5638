#pragma once
// GraphicRaycaster: lets the canvas on the same object take pointers. Only overlay canvases are
// hit; the event system asks the canvases themselves (see EventSystem).

#include "engine/core/Component.h"

namespace engine {

class GraphicRaycaster final : public Component {
public:
    GraphicRaycaster() = default;
};

} // namespace engine
