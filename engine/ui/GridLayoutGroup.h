#pragma once
// GridLayoutGroup: places the active children of its object in a grid of equal cells.
//
// Cells are filled from `startCorner` along `startAxis`; the block of used cells sits in the
// rect by `childAlignment`. Children get top-left anchors and the cell's size. Runs in the
// layout pass (Canvas::ForceUpdateCanvases) or on SetLayout.

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class GridLayoutGroup final : public Component {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    // Insets inside the rect, canvas units.
    struct Padding {
        float left = 0, right = 0, top = 0, bottom = 0;
    };

    Padding padding;
    Vector2 cellSize{100.0f, 100.0f};
    Vector2 spacing{0.0f, 0.0f};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    Constraint constraint = Constraint::Flexible;
    // Columns (FixedColumnCount) or rows (FixedRowCount); at least 1.
    int constraintCount = 2;

    void SetLayout();
};

} // namespace engine
