// VorliskPaint: the colour model (brush, hue, saturation, value), brush size, material values,
// the tool switch, and the panel's read-outs. Every read-out skips an element that is missing,
// so a partly authored panel works with what it has.

#include "VorliskPaint.h"

#include "engine/core/Object.h"
#include "engine/math/Mathf.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <cmath>

using engine::Color;
using engine::Mathf;
using engine::Vector2;

namespace {

// Brush radius through the panel, canvas pixels.
constexpr int kBrushMin = 5;
constexpr int kBrushMax = 48;
// Below this value a hue pick takes full brightness.
constexpr float kDarkValue = 0.03f;
// Marker thickness, canvas units.
constexpr float kMarkerWidth = 6.0f;

const Color kEyeOn{0.95f, 0.70f, 0.20f, 1.0f};
const Color kEraseOn{0.90f, 0.45f, 0.40f, 1.0f};
// The pivot is the point of the icon that its position places: the brush icon is held near its
// lower left corner, the eyedropper and eraser icons near their upper left.
const Vector2 kPaintCursorPivot{0.12f, 0.16f};
const Vector2 kToolCursorPivot{0.12f, 0.85f};

void Show(const engine::Handle<engine::Text>& t, const std::string& s) {
    if (engine::Text* text = t.get()) text->text = s;
}

std::string Two(float v) { return Mathf::Format(v, 2); }

} // namespace

// ---- colour model -----------------------------------------------------------------------

void VorliskPaint::SetBrush(const Color& c) {
    brush = Color(c.r, c.g, c.b, 1.0f);
    // H, S and V must be fresh before the refresh, since the wheel marker, the value bar and the
    // HSV text are drawn from them. The refresh only writes read-outs and sets no colour, so it
    // cannot loop back here.
    Color::RGBToHSV(brush, H, S, V);
    RefreshColorUI();
}

void VorliskPaint::SetHS(float h, float s) {
    // Dropping the whole part wraps the angle: OnWheel hands over -0.5..0.5, so -0.25 becomes
    // 0.75.
    const float hue = Mathf::Clamp01(h - std::floor(h));
    // On a nearly black brush every hue looks black, so a pick that kept the value would show no
    // change; with V at 0.01 the pick uses 1 instead.
    const float value = V < kDarkValue ? 1.0f : V;
    SetBrush(Color::HSVToRGB(hue, Mathf::Clamp01(s), value, false));
}

void VorliskPaint::SetV(float v) { SetBrush(Color::HSVToRGB(H, S, v, false)); }

void VorliskPaint::SetChannel(int channel, float t) {
    // Edits a copy, so that the stored brush and its H, S and V change together in SetBrush.
    // Channel 0 is red, 1 is green and any other number is blue.
    Color c = brush;
    (channel == 0 ? c.r : channel == 1 ? c.g : c.b) = Mathf::Clamp01(t);
    SetBrush(c);
}

void VorliskPaint::SetBrushSize(float t) {
    // A tap at 0.4 gives 5 + 43 × 0.4 = 22.2, hence 22 pixels; the clamp keeps taps outside the
    // bar within 5..48.
    brushPx = Mathf::RoundToInt(kBrushMin + (kBrushMax - kBrushMin) * Mathf::Clamp01(t));
    RefreshBrushUI();
}

void VorliskPaint::SetMetallic(float t) {
    // Clamped before it is stored, because the materials and the fill bar both take the stored
    // value.
    metallic = Mathf::Clamp01(t);
    ApplyMaterialParams();
    RefreshMaterialUI();
}

void VorliskPaint::SetRoughness(float t) {
    roughness = Mathf::Clamp01(t);
    ApplyMaterialParams();
    RefreshMaterialUI();
}

void VorliskPaint::OnWheel(Vector2 f) {
    // -1..1 from the centre; a drag past the rim keeps its angle at full saturation.
    const float x = f.x * 2.0f - 1.0f, y = f.y * 2.0f - 1.0f;
    // The top middle of the wheel, f = (0.5, 1), becomes (0, 1): a quarter turn, so hue 0.25 at
    // saturation 1.
    SetHS(std::atan2(y, x) / (2.0f * Mathf::PI), Mathf::Min(std::sqrt(x * x + y * y), 1.0f));
}

// ---- tools ------------------------------------------------------------------------------

void VorliskPaint::ToggleEyedrop() { SetMode(mode == Mode::Eyedrop ? Mode::Paint : Mode::Eyedrop); }

void VorliskPaint::ToggleErase() { SetMode(mode == Mode::Erase ? Mode::Paint : Mode::Erase); }

void VorliskPaint::SetMode(Mode m) {
    mode = m;
    engine::Image* eye = eyeBtnImg.get();
    engine::Image* erase = eraseBtnImg.get();
    // Both backgrounds are needed, as one alone could not tell the active tool from the inactive.
    // With them the tint goes white, so the sprites show their own colours.
    const bool skinned = pickBgSprite && noPickBgSprite;
    if (eye) {
        eye->sprite = skinned ? (m == Mode::Eyedrop ? pickBgSprite : noPickBgSprite) : eye->sprite;
        eye->color = skinned ? Color::white : (m == Mode::Eyedrop ? kEyeOn : kEyeOff);
    }
    if (erase) {
        erase->sprite = skinned ? (m == Mode::Erase ? pickBgSprite : noPickBgSprite) : erase->sprite;
        erase->color = skinned ? Color::white : (m == Mode::Erase ? kEraseOn : kEraseOff);
    }
    if (engine::Image* icon = cursorIcon.get()) {
        const std::shared_ptr<engine::Sprite>& s =
            m == Mode::Eyedrop ? pickerIcon : (m == Mode::Erase ? eraserIcon : paintIcon);
        // A tool without an icon keeps the sprite of the tool before it, though the pivot below
        // still changes.
        if (s) icon->sprite = s;
        icon->rectTransform()->SetPivot(m == Mode::Paint ? kPaintCursorPivot : kToolCursorPivot);
    }
    HideCursorIcon();
    if (m != Mode::Eyedrop) HideLoupe();
}

// ---- read-outs --------------------------------------------------------------------------

void VorliskPaint::RefreshColorUI() {
    if (engine::Image* p = preview.get()) p->color = brush;
    if (engine::RectTransform* m = wheelMarker.get()) {
        // The reverse of OnWheel: with H 0.25, S 0.5 and a rim at 100 units the marker lands at
        // (0, 50).
        const float a = 2.0f * Mathf::PI * H;
        m->SetAnchoredPosition(Vector2(std::cos(a), std::sin(a)) * (S * wheelRadius));
    }
    FillValueBar();
    SetMarkerY(vMarker.get(), V);
    SetMarkerX(rMark.get(), brush.r);
    SetMarkerX(gMark.get(), brush.g);
    SetMarkerX(bMark.get(), brush.b);
    Show(rVal, Two(brush.r));
    Show(gVal, Two(brush.g));
    Show(bVal, Two(brush.b));
    Show(hsvVal, "H " + Mathf::Format(H * 360.0f, 0) + "   S " + Two(S) + "   V " + Two(V));
    // Six digits whatever the brush holds: each channel is clamped to a byte first.
    Show(hexVal, "#" + Color::ToHtmlRGB(brush));
}

void VorliskPaint::RefreshMaterialUI() {
    if (engine::Image* f = mFill.get()) f->SetFillAmount(metallic);
    if (engine::Image* f = roFill.get()) f->SetFillAmount(roughness);
    Show(mVal, Two(metallic));
    Show(roVal, Two(roughness));
}

void VorliskPaint::RefreshBrushUI() {
    // The reverse of SetBrushSize: 22 pixels puts the marker at 17 / 43, about 0.4. The cast comes
    // before the division, which would otherwise be done in whole numbers.
    SetMarkerX(brMark.get(), static_cast<float>(brushPx - kBrushMin) / (kBrushMax - kBrushMin));
    Show(brVal, std::to_string(brushPx) + "px");
}

void VorliskPaint::FillValueBar() {
    engine::Texture2D* tex = vSliderTex.get();
    if (!tex) return;
    // Row i shows the current hue and saturation at value i / 63, from black in row 0 to full
    // value in row 63, so the bar must be refilled whenever the brush changes.
    for (int i = 0; i < kValueBarRows; ++i)
        tex->SetPixel(0, i, Color::HSVToRGB(H, S, static_cast<float>(i) / (kValueBarRows - 1), false));
    tex->Apply(false);
}

void VorliskPaint::SetMarkerX(engine::RectTransform* m, float v) {
    if (!m) return;
    v = Mathf::Clamp01(v);
    // Both anchors sit at the fraction v and span the full height, so the marker stays in place at
    // any bar width; a v of 0.25 is a quarter of the way across. The size then adds only the
    // thickness.
    m->SetAnchors({v, 0.0f}, {v, 1.0f});
    m->SetPivot({0.5f, 0.5f});
    m->SetAnchoredPosition({0.0f, 0.0f});
    m->SetSizeDelta({kMarkerWidth, 0.0f});
}

void VorliskPaint::SetMarkerY(engine::RectTransform* m, float v) {
    if (!m) return;
    v = Mathf::Clamp01(v);
    m->SetAnchors({0.0f, v}, {1.0f, v});
    m->SetPivot({0.5f, 0.5f});
    m->SetAnchoredPosition({0.0f, 0.0f});
    m->SetSizeDelta({0.0f, kMarkerWidth});
}
