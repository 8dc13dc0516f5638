/*
 * Places the active children in a grid of equal cells inside the object's rect. It settles the
 * column and row counts, sizes the block of used cells, aligns that block within the padding and
 * then positions each child by its index.
 */
#include "engine/ui/GridLayoutGroup.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

// Rounds up for positive b: 7 cells in lines of 3 give 9 / 3 = 3 lines.
int CeilDiv(int a, int b) { return (a + b - 1) / b; }

} // namespace

void GridLayoutGroup::SetLayout() {
    RectTransform* self = RectTransform::Of(object());
    std::vector<RectTransform*> cells;
    for (Transform* child : transform()->children())
        if (child->object()->activeSelf()) cells.push_back(RectTransform::Of(child->object()));
    const int n = static_cast<int>(cells.size());
    if (n == 0) return;

    const Vector2 size = self->rect().size();
    const float padH = padding.left + padding.right;
    const float padV = padding.top + padding.bottom;
    const int count = std::max(1, constraintCount);
    int cols = 1, rows = 1;
    if (constraint == Constraint::FixedColumnCount) {
        cols = count;
        rows = CeilDiv(n, cols);
    } else if (constraint == Constraint::FixedRowCount) {
        rows = count;
        cols = CeilDiv(n, rows);
    } else {
        const auto fit = [](float space, float cell, float gap) {
            // The last cell needs no gap after it, so one gap is added to the space: 320 wide with
            // cells of 100 and gaps of 10 gives 330 / 110 = 3. The 0.001 keeps a rounding error
            // from losing an exact fit.
            return cell + gap > 0 ? std::max(1, static_cast<int>(std::floor((space + gap + 0.001f) / (cell + gap)))) : 1;
        };
        cols = fit(size.x - padH, cellSize.x, spacing.x);
        rows = fit(size.y - padV, cellSize.y, spacing.y);
    }

    const bool horizontal = startAxis == Axis::Horizontal;
    const int perLine = horizontal ? cols : rows;
    // Counts only occupied columns and rows, so 2 cells in a line of 5 are aligned as a block 2
    // wide.
    const int usedX = horizontal ? std::clamp(cols, 1, n) : std::clamp(cols, 1, CeilDiv(n, perLine));
    const int usedY = horizontal ? std::clamp(rows, 1, CeilDiv(n, perLine)) : std::clamp(rows, 1, n);
    const Vector2 block{usedX * cellSize.x + (usedX - 1) * spacing.x, usedY * cellSize.y + (usedY - 1) * spacing.y};
    // Offsets from the rect's top-left corner, y measured downwards.
    const float startX = padding.left + (size.x - block.x - padH) * HorizontalFraction(childAlignment);
    const float startY = padding.top + (size.y - block.y - padV) * VerticalFraction(childAlignment);
    const bool fromRight = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    const bool fromBottom = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;

    for (int i = 0; i < n; ++i) {
        int x = horizontal ? i % perLine : i / perLine;
        int y = horizontal ? i / perLine : i % perLine;
        if (fromRight) x = usedX - 1 - x;
        if (fromBottom) y = usedY - 1 - y;
        const float left = startX + (cellSize.x + spacing.x) * static_cast<float>(x);
        const float top = startY + (cellSize.y + spacing.y) * static_cast<float>(y);
        RectTransform* cell = cells[static_cast<size_t>(i)];
        const Vector2 pivot = cell->pivot();
        cell->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
        cell->SetSizeDelta(cellSize);
        // Anchored to the parent's top-left corner with y up, hence the negated top. A 100 by 50
        // cell with a centred pivot at left 10, top 20 gets (60, -45).
        cell->SetAnchoredPosition({left + cellSize.x * pivot.x, -top - cellSize.y * (1.0f - pivot.y)});
    }
}

} // namespace engine
