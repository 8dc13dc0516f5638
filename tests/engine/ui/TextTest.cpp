#include "UITestUtil.h"

#include "engine/ui/Font.h"

#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"

#include <functional>
#include <vector>

namespace uitest {
namespace {

TEST(RichText, ColourRunsAndBoldNest) {
    const Color white = Color::white;
    const auto chars = ParseRichText("a<color=#FF0000>b<b>c</b></color>d<i>e", white, false, true);
    ASSERT_EQ(chars.size(), 8u); // a b c d < i > e
    EXPECT_EQ(chars[0].color, white);
    EXPECT_EQ(chars[1].color, Color::red);
    EXPECT_FALSE(chars[1].bold);
    EXPECT_EQ(chars[2].color, Color::red);
    EXPECT_TRUE(chars[2].bold);
    EXPECT_EQ(chars[3].color, white);
    EXPECT_FALSE(chars[3].bold);
    EXPECT_EQ(chars[4].codepoint, static_cast<uint32_t>('<')); // unknown tags are text

    // Rich text off: every character is text; a text that is bold stays bold.
    const auto plain = ParseRichText("<b>x</b>", white, true, false);
    EXPECT_EQ(plain.size(), 8u);
    EXPECT_TRUE(plain[3].bold);
    // A malformed colour is text too; an unmatched closer is dropped.
    EXPECT_EQ(ParseRichText("<color=#GG0000>x", white, false, true).size(), 16u);
    EXPECT_EQ(ParseRichText("</color>x", white, false, true).size(), 1u);
    const auto alpha = ParseRichText("<color=#00FF0080>x</color>", white, false, true);
    ASSERT_EQ(alpha.size(), 1u);
    EXPECT_NEAR(alpha[0].color.a, 128.0f / 255.0f, 1e-4f);
}

TEST(RichText, DecodesUtf8) {
    const auto cps = DecodeUtf8("\xE2\x80\x94 \xE1\xBB\x87!\xC3"); // em dash, space, Vietnamese e with dot, !, cut byte
    const std::vector<uint32_t> expected = {0x2014, ' ', 0x1EC7, '!', 0xFFFD};
    EXPECT_EQ(cps, expected);
}

class TextTest : public UITest {
protected:
    Text* MakeText(const std::string& s, TextAnchor anchor, Vector2 size = {400, 200}) {
        Canvas* canvas = MakeCanvas("C");
        Object* o = Object::Create("T", canvas->transform());
        auto* t = o->AddComponent<Text>();
        t->rectTransform()->Place({0, 0}, {0, 0}, size);
        t->text = s;
        t->fontSize = 20;
        t->alignment = anchor;
        return t;
    }
};

TEST_F(TextTest, DefaultFontHasABoldFace) {
    auto font = Font::Default();
    ASSERT_NE(font, nullptr) << "the build copies the built-in font into Resources/Fonts";
    EXPECT_TRUE(font->hasBold());
    EXPECT_EQ(Resources::Load<Font>("MikadoMedium"), nullptr);
    // Bold glyphs are wider.
    EXPECT_GT(font->Advance('m', FontStyle::Bold, 40), font->Advance('m', FontStyle::Normal, 40));
}

TEST_F(TextTest, AlignmentPlacesLinesInTheRect) {
    struct Case {
        TextAnchor anchor;
        float hx; // 0 left, 0.5 centre, 1 right
        float vy; // 0 top, 0.5 middle, 1 bottom
    };
    const Case cases[] = {
        {TextAnchor::UpperLeft, 0, 0},     {TextAnchor::MiddleCenter, 0.5f, 0.5f},
        {TextAnchor::LowerRight, 1, 1},    {TextAnchor::UpperRight, 1, 0},
        {TextAnchor::LowerLeft, 0, 1},     {TextAnchor::MiddleLeft, 0, 0.5f},
    };
    for (const auto& c : cases) {
        Text* t = MakeText("Hide and seek", c.anchor);
        auto font = t->activeFont();
        ASSERT_NE(font, nullptr);
        const TextLayout layout = t->Layout();
        ASSERT_EQ(layout.lines.size(), 1u);
        const TextLine& line = layout.lines[0];
        const Rect r = t->rectTransform()->rect();
        // Horizontal: the free space splits by the alignment.
        EXPECT_NEAR(line.x - r.xMin(), (r.width - line.width) * c.hx, 1e-3f);
        // Vertical: the line box (ascent over descent) sits at the top, middle or bottom.
        const float boxTop = line.baseline + font->ascent(20), boxBottom = line.baseline + font->descent(20);
        EXPECT_NEAR(r.yMax() - boxTop, (r.height - (boxTop - boxBottom)) * c.vy, 1e-3f);
        Object::Destroy(t->canvas()->object());
    }
}

TEST_F(TextTest, WrapsAtSpacesAndTruncatesLines) {
    Text* t = MakeText("alpha beta gamma delta", TextAnchor::UpperLeft, {120, 1000});
    TextLayout layout = t->Layout();
    ASSERT_GE(layout.lines.size(), 2u);
    for (const auto& line : layout.lines) EXPECT_LE(line.width, 120.0f + 1e-3f);
    // Each line starts a word.
    for (const auto& g : layout.glyphs) {
        if (g.origin.x == layout.lines[static_cast<size_t>(g.line)].x) {
            EXPECT_NE(g.codepoint, static_cast<uint32_t>(' '));
        }
    }

    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    layout = t->Layout();
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_GT(layout.lines[0].width, 120.0f);

    // Two lines where one fits: Truncate keeps one, Overflow both.
    t->text = "one\ntwo";
    t->rectTransform()->SetSizeDelta({400, 30});
    EXPECT_EQ(t->Layout().lines.size(), 1u);
    t->verticalOverflow = VerticalWrapMode::Overflow;
    EXPECT_EQ(t->Layout().lines.size(), 2u);
}

TEST_F(TextTest, BoldAndColourRunsReachTheGlyphs) {
    Text* t = MakeText("a <b>b</b> <color=#3366FF>c</color>", TextAnchor::UpperLeft);
    t->color = Color::white;
    const TextLayout layout = t->Layout();
    ASSERT_EQ(layout.glyphs.size(), 5u);
    EXPECT_EQ(layout.glyphs[0].style, FontStyle::Normal);
    EXPECT_EQ(layout.glyphs[2].style, FontStyle::Bold);
    Color blue;
    ASSERT_TRUE(Color::TryParseHtml("#3366FF", blue));
    EXPECT_EQ(layout.glyphs[4].color, blue);
    EXPECT_EQ(layout.glyphs[0].color, Color::white);
    // The whole text can be bold too.
    t->fontStyle = FontStyle::Bold;
    EXPECT_EQ(t->Layout().glyphs[0].style, FontStyle::Bold);
}

TEST_F(TextTest, MeshQuadsComeFromTheAtlasAtScreenSize) {
    Text* t = MakeText("Ab", TextAnchor::MiddleCenter);
    UIMesh m;
    t->PopulateMesh(m, 2.0f);
    EXPECT_EQ(m.triangleCount(), 4);
    for (const auto& v : m.vertices) {
        EXPECT_GE(v.uv.x, 0.0f);
        EXPECT_LE(v.uv.x, 1.0f);
    }
    // Glyph quads sit in the rect's space, not in pixels.
    const Rect r = t->rectTransform()->rect();
    for (const auto& v : m.vertices) EXPECT_TRUE(v.position.x > r.xMin() && v.position.x < r.xMax());
    EXPECT_TRUE(t->mainTexture() != nullptr);
}

TEST_F(TextTest, TheMeshIsRebuiltOnlyWhenWhatItShowsChanges) {
    Text* t = MakeText("Seekers come in 7 s", TextAnchor::MiddleLeft);
    const auto mesh = [&](float ppu = 1.5f) {
        UIMesh m;
        t->PopulateMesh(m, ppu);
        return m;
    };
    const auto positions = [](const UIMesh& m) {
        std::vector<float> out;
        for (const UIVertex& v : m.vertices) out.insert(out.end(), {v.position.x, v.position.y, v.uv.x, v.uv.y});
        return out;
    };
    const UIMesh first = mesh();
    ASSERT_FALSE(first.vertices.empty());
    EXPECT_EQ(positions(mesh()), positions(first));
    // Appended after what the mesh holds, its indices shifted.
    UIMesh two;
    t->PopulateMesh(two, 1.5f);
    t->PopulateMesh(two, 1.5f);
    EXPECT_EQ(two.indices[first.indices.size()], first.indices[0] + first.vertices.size());

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"text", [&] { t->text = "Seekers come in 6 s"; }},
        {"size", [&] { t->fontSize = 24; }},
        {"bold", [&] { t->fontStyle = FontStyle::Bold; }},
        {"alignment", [&] { t->alignment = TextAnchor::MiddleRight; }},
        {"rect", [&] { t->rectTransform()->SetSizeDelta({300, 200}); }},
    };
    for (const Case& c : cases) {
        const std::vector<float> before = positions(mesh());
        c.change();
        EXPECT_NE(positions(mesh()), before) << c.what;
    }
    const auto colour = [&] { return mesh().vertices.at(0).color; };
    t->color = Color::red;
    EXPECT_EQ(colour(), Color32(Color::red));
    t->SetTint(Color(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(colour(), Color32(Color::red * Color(0.5f, 0.5f, 0.5f, 1.0f)));
    // A new screen size rasterises new glyphs.
    EXPECT_NE(positions(mesh(3.0f)), positions(mesh(1.5f)));
}

// A name tag that jumps to a size never rasterised, in a frame whose raster budget is spent,
// is drawn from its last size scaled to the new one, and gets its own glyphs in later frames.
TEST_F(TextTest, ANewSizePastTheFramesBudgetWaitsForItsGlyphs) {
    Text* t = MakeText("Vorlisk", TextAnchor::MiddleCenter);
    const auto width = [&](float ppu) {
        UIMesh m;
        t->PopulateMesh(m, ppu);
        float lo = 1e9f, hi = -1e9f;
        for (const UIVertex& v : m.vertices) lo = std::min(lo, v.position.x), hi = std::max(hi, v.position.x);
        return hi - lo;
    };
    const std::shared_ptr<Font> font = Font::Default();
    const float small = width(2.0f); // 40 px glyphs
    for (uint32_t cp = 'a'; cp <= 'z' && font->rasterBudgetLeft(); ++cp) font->GetGlyph(cp, FontStyle::Normal, 300);
    ASSERT_FALSE(font->rasterBudgetLeft());

    const float waiting = width(20.0f); // 400 px glyphs
    EXPECT_FALSE(font->HasGlyph('V', FontStyle::Normal, 400));
    EXPECT_NEAR(waiting, small, small * 0.05f) << "the 40 px glyphs, scaled to the 400 px size";
    for (int frame = 0; frame < 20 && !font->HasGlyph('V', FontStyle::Normal, 400); ++frame) {
        world.Step(1.0f / 60.0f);
        width(20.0f);
    }
    ASSERT_TRUE(font->HasGlyph('V', FontStyle::Normal, 400));
    world.Step(1.0f / 60.0f);
    const float own = width(20.0f);
    EXPECT_TRUE(font->HasGlyph('k', FontStyle::Normal, 400));
    EXPECT_NEAR(own, waiting, waiting * 0.05f) << "the tag keeps its size on screen";
}

} // namespace
} // namespace uitest
