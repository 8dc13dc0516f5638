// VorliskPaint: building or binding the paint canvas and its picker panel. Every object is
// found by name under its parent or created; a found one keeps its authored layout and texts,
// and only colours, sprites, fonts, relays and buttons are applied to it.

#include "VorliskPaint.h"

#include "SceneUI.h"
#include "UIDrag.h"
#include "UIFont.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <string>

using engine::Color;
using engine::Object;
using engine::TextAnchor;
using engine::Transform;
using engine::Vector2;

namespace {

const Vector2 kPaintCanvasReference{1080.0f, 1920.0f};
// Panel scale limits.
constexpr float kPanelScaleMin = 0.5f;
constexpr float kPanelScaleMax = 3.0f;

const Color kPanelColor{0.10f, 0.11f, 0.13f, 0.94f};
const Color kCloseFlat{0.5f, 0.2f, 0.2f, 0.95f};
const Color kPreviewBack{0.0f, 0.0f, 0.0f, 0.6f};
const Color kHsvText{1.0f, 1.0f, 1.0f, 0.85f};
const Color kBoxColor{0.05f, 0.05f, 0.07f, 1.0f};
const Color kFillColor{0.30f, 0.46f, 0.66f, 0.95f};
const Color kMarkOutline{0.0f, 0.0f, 0.0f, 0.6f};
// The icon's point that lies on the given position: 12% of its width from the left and 16% of its
// height from the bottom.
const Vector2 kCursorPivot{0.12f, 0.16f};

// The pointer over the element's rectangle, 0..1 on each axis (outside it below 0 or above 1).
bool Fraction(const engine::PointerEventData& e, const engine::RectTransform* rt, Vector2& f) {
    // `f` is written only on success, so callers must test the result before using it.
    Vector2 local;
    if (!rt || !engine::RectTransform::ScreenPointToLocalPointInRectangle(rt, e.position, local)) return false;
    const engine::Rect r = rt->rect();
    // An element with no area would make the division below meaningless, so it yields no fraction.
    if (r.width <= 0.0f || r.height <= 0.0f) return false;
    // `r.x` and `r.y` are the rectangle's lower-left corner relative to the pivot, so the result
    // does not depend on the pivot. For a width of 288 with a centred pivot, `r.x` is -144; local
    // x -72 gives 72 / 288 = 0.25.
    f = {(local.x - r.x) / r.width, (local.y - r.y) / r.height};
    return true;
}

// A relay on `o` whose cb hands the pointer's fraction over `o` to `action`.
void Relay(Object* o, std::function<void(Vector2)> action) {
    auto* relay = SceneUI::GetOrAdd<UIDrag>(o);
    // Assigned, so a rebuild replaces the old action on a found object. The element is held
    // through a Handle, and Fraction rejects a null one, in which case `action` is not called.
    relay->cb = [rt = engine::Handle<engine::RectTransform>(engine::RectTransform::Of(o)),
                 action = std::move(action)](engine::PointerEventData& e) {
        Vector2 f;
        if (Fraction(e, rt.get(), f)) action(f);
    };
}

} // namespace

// ---- the build --------------------------------------------------------------------------

void VorliskPaint::AuthorUI() {
    if (!font) font = UIFont::Default();
    // This one sprite stands for the whole set, because MakeSprites fills all five together.
    if (!solidSprite) MakeSprites();
    SceneUI::EnsureEventSystem();
    BuildUI();
}

void VorliskPaint::BuildUI() {
    // The set describes a single build. Find refills it as the objects are looked up, and Reused
    // answers from it.
    _reusedUi.clear();
    bool created = false;
    Object* canvasGo = SceneUI::GetOrCreateCanvas("VorliskPaintCanvas", &created);
    // Sorting order 0: every other in-round canvas lies above the scene image.
    if (created) SceneUI::SetUpOverlayCanvas(canvasGo, 0, kPaintCanvasReference, 1.0f);
    SceneUI::GetOrAdd<engine::GraphicRaycaster>(canvasGo);
    Transform* canvas = canvasGo->transform();
    uiRoot = canvas;
    // Built straight after the canvas. The panel, cursor and loupe that follow are later siblings
    // when newly created, and so are drawn over it.
    BuildSceneImage(canvas);

    // The panel takes raycasts, so a press on its background does not reach the scene image behind
    // it and paint or orbit.
    Object* panel = NewImage("PickerPanel", canvas, solidSprite, kPanelColor, true)->object();
    if (!Reused(panel)) {
        // A scale outside the limits is pulled in: 0 becomes 0.5 and 5 becomes 3. An authored
        // panel keeps its own scale.
        const float k = engine::Mathf::Clamp(panelScale, kPanelScaleMin, kPanelScaleMax);
        panel->transform()->SetLocalScale(engine::Vector3(k, k, k));
    }
    Place(panel, {30.0f, 30.0f}, {860.0f, 520.0f});
    panelGO = panel;
    BuildPanel(panel->transform());

    // Takes no raycasts; otherwise the icon under the pointer would catch the events meant for the
    // scene image.
    engine::Image* cursor = NewImage("CursorIcon", canvas, pickerIcon, Color::white, false);
    cursor->preserveAspect = true;
    if (!Reused(cursor->object())) {
        engine::RectTransform* rt = engine::RectTransform::Of(cursor->object());
        rt->SetSizeDelta({cursorIconSize, cursorIconSize});
        rt->SetPivot(kCursorPivot);
    }
    // Starts hidden, even when the scene left it active; MoveCursorIcon shows it at the first
    // pointer event while painting.
    cursor->object()->SetActive(false);
    cursorIcon = cursor;
    BuildLoupeUI(canvas);

    BindSceneGateButton();
}

void VorliskPaint::BuildPanel(Transform* panel) {
    // Close: the icon, else a dark red box showing "X".
    engine::Image* close = NewImage("CloseBtn", panel, closeIcon ? closeIcon : solidSprite,
                                    closeIcon ? Color::white : kCloseFlat, true);
    close->preserveAspect = true;
    Place(close->object(), {796.0f, 6.0f}, {58.0f, 58.0f});
    auto* closeBtn = SceneUI::GetOrAdd<engine::Button>(close->object());
    closeBtn->targetGraphic = close;
    // Listeners add up, unlike the relays' `cb`. Adding one to a found button would close twice
    // after a second build.
    if (!Reused(close->object()))
        closeBtn->onClick.AddListener(Guarded<>([](VorliskPaint& p) { p.CloseDrawing(); }));
    // The letter is made in either case and merely switched off when there is an icon, so later
    // builds find the same object.
    NewTextIn("X", close->transform(), "X", 32)->object()->SetActive(!closeIcon);

    Object* wheel = NewImage("Wheel", panel, wheelSprite, Color::white, true)->object();
    Place(wheel, {22.0f, 22.0f}, {250.0f, 250.0f});
    // Read after Place, which gives a new wheel its size: 250 wide makes a radius of 125. A found
    // wheel yields its authored width instead.
    wheelRadius = engine::RectTransform::Of(wheel)->rect().width * 0.5f;
    // The fraction goes on unclamped, so OnWheel can receive values below 0 or above 1 when a drag
    // leaves the square. The bars clamp theirs first.
    Relay(wheel, Guarded<Vector2>([](VorliskPaint& p, Vector2 f) { p.OnWheel(f); }));
    engine::Image* mark = NewImage("WheelMark", wheel->transform(), ringSprite, Color::white, false);
    if (!Reused(mark->object())) engine::RectTransform::Of(mark->object())->Place({0.5f, 0.5f}, {0, 0}, {20, 20});
    wheelMarker = mark->rectTransform();

    // The texture is made once and kept across builds; what each build makes anew is the sprite
    // over it.
    if (!vSliderTex) {
        vSliderTex = std::make_shared<engine::Texture2D>(1, kValueBarRows, engine::TextureFormat::RGBA32, false);
        vSliderTex->wrapMode = engine::TextureWrapMode::Clamp;
    }
    engine::Image* vBar = NewImage("VSlider", panel, engine::Sprite::Create(vSliderTex), Color::white, true);
    Place(vBar->object(), {286.0f, 22.0f}, {46.0f, 250.0f});
    // The vertical axis is used here: the bottom of the bar gives 0, the top 1, and dragging past
    // an end holds that end.
    Relay(vBar->object(),
          Guarded<Vector2>([](VorliskPaint& p, Vector2 f) { p.SetV(engine::Mathf::Clamp01(f.y)); }));
    vSliderImg = vBar;
    vMarker = MakeMarker(vBar->transform());

    Object* back = NewImage("PreviewBack", panel, solidSprite, kPreviewBack, true)->object();
    Place(back, {22.0f, 288.0f}, {310.0f, 46.0f});
    // Starts in the current brush colour. The 4-unit inset leaves the dark backing visible as a
    // frame.
    engine::Image* shown = NewImage("Preview", back->transform(), solidSprite, brush, false);
    Stretch(shown->object(), 4.0f);
    preview = shown;

    eyeBtnImg = MakeToolButton(panel, "EyeBtn", {22.0f, 340.0f}, {150.0f, 62.0f}, kEyeOff, pickerIcon, "PICK",
                               &VorliskPaint::ToggleEyedrop);
    eraseBtnImg = MakeToolButton(panel, "EraseBtn", {182.0f, 340.0f}, {150.0f, 62.0f}, kEraseOff, eraserIcon,
                                 "ERASE", &VorliskPaint::ToggleErase);

    // One out variable serves all the bars and boxes below. Each call overwrites it, so it has to
    // be copied to its field before the next call.
    engine::Text* value = nullptr;
    rMark = MakeBar(panel, "R", 70.0f, GradSprite([](float t) { return Color(t, 0, 0, 1); }),
                    Guarded<float>([](VorliskPaint& p, float t) { p.SetChannel(0, t); }),
                    value);
    rVal = value;
    gMark = MakeBar(panel, "G", 112.0f, GradSprite([](float t) { return Color(0, t, 0, 1); }),
                    Guarded<float>([](VorliskPaint& p, float t) { p.SetChannel(1, t); }),
                    value);
    gVal = value;
    bMark = MakeBar(panel, "B", 154.0f, GradSprite([](float t) { return Color(0, 0, t, 1); }),
                    Guarded<float>([](VorliskPaint& p, float t) { p.SetChannel(2, t); }),
                    value);
    bVal = value;

    // Created empty, as the text depends on the current colour; a found one keeps its authored
    // text here.
    engine::Text* hsv = NewText("HSV", panel, "", 24, TextAnchor::MiddleLeft, kHsvText);
    Place(hsv->object(), {388.0f, 200.0f}, {470.0f, 30.0f});
    hsvVal = hsv;
    engine::Text* hex = NewText("Hex", panel, "", 26, TextAnchor::MiddleLeft, Color::white);
    Place(hex->object(), {388.0f, 234.0f}, {470.0f, 32.0f});
    hexVal = hex;

    brMark = MakeBar(panel, "Brush", 276.0f, GradSprite([](float t) { return Color(t, t, t, 1); }),
                     Guarded<float>([](VorliskPaint& p, float t) { p.SetBrushSize(t); }), value);
    brVal = value;

    engine::Image* fill = nullptr;
    MakeSliderBox(panel, "Metallic", 424.0f, Guarded<float>([](VorliskPaint& p, float t) { p.SetMetallic(t); }),
                  fill, value);
    mFill = fill;
    mVal = value;
    MakeSliderBox(panel, "Roughness", 472.0f,
                  Guarded<float>([](VorliskPaint& p, float t) { p.SetRoughness(t); }), fill, value);
    roFill = fill;
    roVal = value;
}

// ---- building blocks --------------------------------------------------------------------

Object* VorliskPaint::Find(std::string_view name, Transform* parent) {
    bool created = false;
    Object* o = SceneUI::GetOrCreate(name, parent, &created);
    if (!created) _reusedUi.insert(o->instanceId());
    engine::RectTransform::Of(o);
    return o;
}

// Valid only for objects that went through Find in this build; others, and null, count as new.
bool VorliskPaint::Reused(const Object* o) const { return o && _reusedUi.count(o->instanceId()) > 0; }

engine::Image* VorliskPaint::NewImage(std::string_view name, Transform* parent,
                                      const std::shared_ptr<engine::Sprite>& sprite, const Color& color,
                                      bool raycast) {
    auto* image = SceneUI::GetOrAdd<engine::Image>(Find(name, parent));
    image->color = color;
    // A null sprite leaves the present one in place, so an authored image does not go blank.
    if (sprite) image->sprite = sprite;
    image->raycastTarget = raycast;
    return image;
}

engine::Text* VorliskPaint::NewText(std::string_view name, Transform* parent, std::string_view text, int size,
                                    TextAnchor align, const Color& color) {
    Object* o = Find(name, parent);
    auto* t = SceneUI::GetOrAdd<engine::Text>(o);
    t->font = font;
    t->raycastTarget = false;
    // Font and raycast flag above are applied to found texts as well; wording, size, alignment and
    // colour remain as authored.
    if (Reused(o)) return t;
    t->text = std::string(text);
    t->fontSize = size;
    t->alignment = align;
    t->color = color;
    t->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
    t->verticalOverflow = engine::VerticalWrapMode::Overflow;
    return t;
}

engine::Text* VorliskPaint::NewTextIn(std::string_view name, Transform* parent, std::string_view text, int size) {
    engine::Text* t = NewText(name, parent, text, size, TextAnchor::MiddleCenter, Color::white);
    Stretch(t->object(), 0.0f);
    return t;
}

// Positions are measured from the parent's top-left corner with y going down, hence the sign
// change at the end. The close button at x 796 and 58 wide ends at 854, 6 short of the panel's
// 860.
void VorliskPaint::Place(Object* o, Vector2 pos, Vector2 size) {
    if (Reused(o)) return;
    engine::RectTransform* rt = engine::RectTransform::Of(o);
    rt->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    rt->SetPivot({0.0f, 1.0f});
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition({pos.x, -pos.y});
}

void VorliskPaint::Stretch(Object* o, float inset) {
    // The inset applies to all four sides, and a negative one makes the object larger than its
    // parent, as the marker's outline uses with -2.
    if (!Reused(o)) engine::RectTransform::Of(o)->Stretch(inset);
}

void VorliskPaint::AddButtonContent(Transform* button, const std::shared_ptr<engine::Sprite>& icon,
                                    std::string_view label) {
    // Icon and label exclude each other. The icon takes no raycasts, so taps land on the button's
    // own image.
    if (icon) {
        engine::Image* img = NewImage("Icon", button, icon, Color::white, false);
        img->preserveAspect = true;
        Stretch(img->object(), 12.0f);
        return;
    }
    NewTextIn("Label", button, label, 24);
}

engine::RectTransform* VorliskPaint::MakeMarker(Transform* bar) {
    Object* mark = NewImage("Mark", bar, lineSprite, Color::white, false)->object();
    if (!Reused(mark)) {
        engine::RectTransform* rt = engine::RectTransform::Of(mark);
        // Anchored along the bar's left edge over its full height, so the size below means 6 wide
        // and no height beyond the bar's own.
        rt->SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
        rt->SetSizeDelta({6.0f, 0.0f});
    }
    Object* outline = NewImage("MarkO", mark->transform(), lineSprite, kMarkOutline, false)->object();
    outline->transform()->SetSiblingIndex(0);
    Stretch(outline, -2.0f);
    return engine::RectTransform::Of(mark);
}

engine::RectTransform* VorliskPaint::MakeBar(Transform* panel, std::string_view label, float y,
                                             const std::shared_ptr<engine::Sprite>& gradient,
                                             std::function<void(float)> action, engine::Text*& value) {
    // The label is also the prefix of the object names: "R" gives "RLbl", "RBar" and "RVal".
    // Objects authored in the scene must bear these names to be found.
    const std::string l(label);
    Place(NewText(l + "Lbl", panel, l, 22, TextAnchor::MiddleLeft, Color::white)->object(), {384.0f, y},
          {82.0f, 28.0f});
    Object* bar = NewImage(l + "Bar", panel, gradient, Color::white, true)->object();
    Place(bar, {474.0f, y}, {288.0f, 26.0f});
    // Clamped, so a drag past either end holds 0 or 1. On the 288-wide bar a pointer 72 from the
    // left gives 0.25.
    Relay(bar, [action = std::move(action)](Vector2 f) { action(engine::Mathf::Clamp01(f.x)); });
    engine::RectTransform* mark = MakeMarker(bar->transform());
    value = NewText(l + "Val", panel, "0.00", 22, TextAnchor::MiddleLeft, Color::white);
    Place(value->object(), {770.0f, y}, {90.0f, 28.0f});
    return mark;
}

void VorliskPaint::MakeSliderBox(Transform* panel, std::string_view label, float y, std::function<void(float)> action,
                                 engine::Image*& fill, engine::Text*& value) {
    const std::string l(label);
    Place(NewText(l + "Lbl", panel, l, 28, TextAnchor::MiddleLeft, Color::white)->object(), {24.0f, y},
          {196.0f, 40.0f});
    Object* box = NewImage(l + "Box", panel, solidSprite, kBoxColor, true)->object();
    Place(box, {226.0f, y}, {606.0f, 40.0f});
    Relay(box, [action = std::move(action)](Vector2 f) { action(engine::Mathf::Clamp01(f.x)); });
    fill = NewImage(l + "Fill", box->transform(), solidSprite, kFillColor, false);
    // Applied to found objects too, since SetFillAmount has an effect only on an image of the
    // Filled type. The box shows its value by this fill instead of a marker.
    fill->type = engine::Image::Type::Filled;
    fill->fillMethod = engine::Image::FillMethod::Horizontal;
    fill->SetFillAmount(0.0f);
    Stretch(fill->object(), 3.0f);
    value = NewTextIn(l + "Val", box->transform(), "0.00", 26);
}

engine::Image* VorliskPaint::MakeToolButton(Transform* panel, std::string_view name, Vector2 pos, Vector2 size,
                                            const Color& flat, const std::shared_ptr<engine::Sprite>& icon,
                                            std::string_view label, void (VorliskPaint::*tap)()) {
    // With a background sprite the tint is white, so `flat` matters only when the plain sprite
    // stands in.
    engine::Image* img = NewImage(name, panel, noPickBgSprite ? noPickBgSprite : solidSprite,
                                  noPickBgSprite ? Color::white : flat, true);
    Place(img->object(), pos, size);
    auto* button = SceneUI::GetOrAdd<engine::Button>(img->object());
    button->targetGraphic = img;
    // A found button keeps only what the scene bound to it.
    if (!Reused(img->object())) button->onClick.AddListener(Guarded<>([tap](VorliskPaint& p) { (p.*tap)(); }));
    AddButtonContent(img->transform(), icon, label);
    return img;
}
