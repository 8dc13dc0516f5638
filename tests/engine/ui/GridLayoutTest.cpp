#include "UITestUtil.h"

#include "engine/ui/GridLayoutGroup.h"

namespace uitest {
namespace {

TEST_F(UITest, GridFillsCellsFromTheStartCorner) {
    Canvas* canvas = MakeCanvas("C");
    Image* panel = MakeImage("Grid", canvas, {0, 0}, {0, 0}, {340, 400});
    auto* grid = panel->object()->AddComponent<GridLayoutGroup>();
    grid->cellSize = {100, 80};
    grid->spacing = {20, 10};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 3;
    std::vector<Image*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(MakeImage("Cell" + std::to_string(i), panel, {0.5f, 0.5f}, {0, 0}, {10, 10}));
    Canvas::ForceUpdateCanvases();

    struct Expect {
        int index;
        Vector2 lowerLeft;
    };
    // Upper-left start, rows of three from the top of the 400-tall rect.
    for (const Expect& e : {Expect{0, {0, 320}}, Expect{2, {240, 320}}, Expect{3, {0, 230}}, Expect{4, {120, 230}}}) {
        const auto c = cells[static_cast<size_t>(e.index)]->rectTransform()->GetWorldCorners();
        EXPECT_NEAR(c[0].x, e.lowerLeft.x, 1e-3f) << e.index;
        EXPECT_NEAR(c[0].y, e.lowerLeft.y, 1e-3f) << e.index;
        EXPECT_NEAR(c[2].x - c[0].x, 100.0f, 1e-3f);
    }

    // Lower-right start, the block centred: it is 340 wide, so it spans the rect exactly.
    grid->startCorner = GridLayoutGroup::Corner::LowerRight;
    grid->childAlignment = TextAnchor::MiddleCenter;
    Canvas::ForceUpdateCanvases();
    const auto first = cells[0]->rectTransform()->GetWorldCorners();
    EXPECT_NEAR(first[2].x, 340.0f, 1e-3f);
    EXPECT_NEAR(first[0].y, (400.0f - 170.0f) * 0.5f, 1e-3f);

    // Inactive children take no cell.
    cells[0]->object()->SetActive(false);
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(cells[1]->rectTransform()->GetWorldCorners()[2].x, 340.0f, 1e-3f);
}

} // namespace
} // namespace uitest
