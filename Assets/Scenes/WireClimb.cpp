// Wall climbing and the pose panel of the game scene: the climber (object "WallClimber") with
// its button icons, and on "UI/PaintUICanvas" the pose gate "Btn_DoiDang" and the authored
// "PosePanel" with its close button and four pose slots, bound to the pose selector (object
// "PoseSelectorUI"). Every sprite is drawn here.

#include "Wiring.h"

#include "PoseSelectorUI.h"
#include "SceneUI.h"
#include "UIFont.h"
#include "WallClimber.h"

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Mathf.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteShapes.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Above the paint scene image (0), below the climb buttons (7).
constexpr int kPaintCanvasSortingOrder = 6;
const Vector2 kReference{1080.0f, 1920.0f};

const Color kPlate{0.2f, 0.22f, 0.28f, 0.9f};
const Color kPlateOn{1.0f, 0.6f, 0.18f, 1.0f};
const Color kCard{0.10f, 0.11f, 0.13f, 0.94f};
const Color kTile{0.22f, 0.24f, 0.30f, 1.0f};
const Color kFigure{0.93f, 0.95f, 1.0f, 1.0f};
const Color kPick{0.95f, 0.70f, 0.20f, 1.0f};
const Color kBadge{0.93f, 0.27f, 0.32f, 1.0f};
const Color kClear{1.0f, 1.0f, 1.0f, 0.0f};

constexpr int kIconSize = 128;
constexpr float kTileSize = 190.0f;
constexpr float kTileGap = 30.0f;

// Coverage 0..1 of a pixel by a shape, from its signed distance (negative inside).
float Cover(float signedDistance) { return Mathf::Clamp01(0.5f - signedDistance); }

float SegmentDist(Vector2 p, Vector2 a, Vector2 b, float radius) {
    const Vector2 ab = b - a, ap = p - a;
    const float t = Mathf::Clamp01(Vector2::Dot(ap, ab) / Mathf::Max(Vector2::Dot(ab, ab), 1e-6f));
    return (ap - ab * t).magnitude() - radius;
}

// A size × size sprite whose pixel centres (x, y in 0..1, origin bottom left) get `shade`.
std::shared_ptr<Sprite> PaintSprite(int size, const std::function<Color(Vector2)>& shade) {
    auto tex = std::make_shared<Texture2D>(size, size, TextureFormat::RGBA32, false);
    tex->wrapMode = TextureWrapMode::Clamp;
    const float s = static_cast<float>(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            tex->SetPixel(x, y, shade({(static_cast<float>(x) + 0.5f) / s, (static_cast<float>(y) + 0.5f) / s}));
    tex->Apply();
    return Sprite::Create(tex);
}

// A white shape on clear, from its signed distance in 0..1 units, with a one-pixel soft edge.
std::shared_ptr<Sprite> Glyph(int size, const std::function<float(Vector2)>& distance) {
    const float pixels = static_cast<float>(size);
    return PaintSprite(size, [&](Vector2 p) { return Color(1.0f, 1.0f, 1.0f, Cover(distance(p) * pixels)); });
}

// A round plate of `plate` with a white glyph over it.
std::shared_ptr<Sprite> PlateIcon(const Color& plate, const std::function<float(Vector2)>& distance) {
    const float pixels = static_cast<float>(kIconSize);
    return PaintSprite(kIconSize, [&](Vector2 p) {
        const float disc = Cover(((p - Vector2(0.5f, 0.5f)).magnitude() - 0.485f) * pixels);
        const float g = Cover(distance(p) * pixels) * disc;
        Color out = Color::Lerp(plate, Color::white, g);
        out.a = Mathf::Max(plate.a * disc, g);
        return out;
    });
}

// ---- figures -------------------------------------------------------------------------------

struct Limb {
    Vector2 a, b;
};

// A chunky figure seen from the front, in 0..1 units: a head and limbs of one thickness.
struct Figure {
    Vector2 head;
    std::vector<Limb> limbs;
};

constexpr float kHeadRadius = 0.085f;
constexpr float kLimbRadius = 0.042f;
constexpr float kTorsoRadius = 0.075f;

float FigureDist(const Figure& f, Vector2 p) {
    float d = (p - f.head).magnitude() - kHeadRadius;
    for (size_t i = 0; i < f.limbs.size(); ++i)
        d = Mathf::Min(d, SegmentDist(p, f.limbs[i].a, f.limbs[i].b, i == 0 ? kTorsoRadius : kLimbRadius));
    return d;
}

// The four still poses of the characters; the first limb is the torso.
Figure PoseFigure(int pose) {
    switch (pose) {
    case 1: // star: arms up and out, legs apart, head turned
        return {{0.53f, 0.80f},
                {{{0.5f, 0.66f}, {0.5f, 0.47f}},
                 {{0.45f, 0.66f}, {0.22f, 0.88f}},
                 {{0.55f, 0.66f}, {0.78f, 0.88f}},
                 {{0.47f, 0.45f}, {0.28f, 0.13f}},
                 {{0.53f, 0.45f}, {0.72f, 0.13f}}}};
    case 2: // crouch: squatting low, arms round the knees
        return {{0.46f, 0.60f},
                {{{0.44f, 0.48f}, {0.40f, 0.30f}},
                 {{0.40f, 0.28f}, {0.62f, 0.40f}},
                 {{0.62f, 0.40f}, {0.60f, 0.13f}},
                 {{0.45f, 0.47f}, {0.66f, 0.42f}},
                 {{0.66f, 0.42f}, {0.70f, 0.30f}}}};
    case 3: // flamingo: on one leg, the other knee up, arms out level
        return {{0.5f, 0.81f},
                {{{0.5f, 0.67f}, {0.5f, 0.47f}},
                 {{0.45f, 0.66f}, {0.13f, 0.66f}},
                 {{0.55f, 0.66f}, {0.87f, 0.66f}},
                 {{0.48f, 0.45f}, {0.47f, 0.12f}},
                 {{0.53f, 0.45f}, {0.68f, 0.37f}},
                 {{0.68f, 0.37f}, {0.56f, 0.24f}}}};
    default: // 4: hands on hips, feet apart, chest out
        return {{0.5f, 0.81f},
                {{{0.5f, 0.67f}, {0.5f, 0.47f}},
                 {{0.44f, 0.66f}, {0.30f, 0.56f}},
                 {{0.30f, 0.56f}, {0.43f, 0.49f}},
                 {{0.56f, 0.66f}, {0.70f, 0.56f}},
                 {{0.70f, 0.56f}, {0.57f, 0.49f}},
                 {{0.47f, 0.45f}, {0.36f, 0.13f}},
                 {{0.53f, 0.45f}, {0.64f, 0.13f}}}};
    }
}

// The figure shrunk about the icon's centre, to sit inside a round plate.
float PlateFigureDist(const Figure& f, Vector2 p) {
    constexpr float kScale = 0.72f;
    const Vector2 c{0.5f, 0.5f};
    return FigureDist(f, c + (p - c) / kScale) * kScale;
}

// An arrow pointing up (or down): a shaft and a head of two strokes.
float ArrowDist(Vector2 p, bool upwards) {
    if (!upwards) p.y = 1.0f - p.y;
    const Vector2 tip{0.5f, 0.76f};
    const float r = 0.055f;
    float d = SegmentDist(p, {0.5f, 0.26f}, tip, r);
    d = Mathf::Min(d, SegmentDist(p, tip, {0.31f, 0.57f}, r));
    return Mathf::Min(d, SegmentDist(p, tip, {0.69f, 0.57f}, r));
}

float CrossDist(Vector2 p) {
    const float r = 0.07f;
    return Mathf::Min(SegmentDist(p, {0.3f, 0.3f}, {0.7f, 0.7f}, r), SegmentDist(p, {0.3f, 0.7f}, {0.7f, 0.3f}, r));
}

// A play triangle pointing right.
float PlayDist(Vector2 p) {
    const Vector2 a{0.34f, 0.24f}, b{0.34f, 0.76f}, c{0.78f, 0.5f};
    // Distance outward from an edge of the triangle walked counter-clockwise (a, c, b).
    auto outside = [&](Vector2 u, Vector2 v) {
        const Vector2 e = v - u;
        return Vector2::Dot(p - u, Vector2(e.y, -e.x).normalized());
    };
    return Mathf::Max(Mathf::Max(outside(a, c), outside(c, b)), outside(b, a));
}

// A copy of a white sprite in `color`, with the same rect, pivot and border.
std::shared_ptr<Sprite> Tinted(const std::shared_ptr<Sprite>& white, const Color& color) {
    auto tex = std::make_shared<Texture2D>(*white->texture());
    for (int y = 0; y < tex->height(); ++y)
        for (int x = 0; x < tex->width(); ++x) tex->SetPixel(x, y, tex->GetPixel(x, y) * color);
    tex->Apply();
    return Sprite::Create(tex, white->rect(), white->pivotNormalized(), white->pixelsPerUnit(), white->border());
}

// ---- objects -------------------------------------------------------------------------------

RectTransform* Put(Object* o, Vector2 anchor, Vector2 pivot, Vector2 position, Vector2 size) {
    RectTransform* rt = RectTransform::Of(o);
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return rt;
}

Image* AddImage(Object* o, const std::shared_ptr<Sprite>& sprite, const Color& color, bool raycastTarget) {
    auto* image = SceneUI::GetOrAdd<Image>(o);
    image->sprite = sprite;
    image->color = color;
    image->raycastTarget = raycastTarget;
    return image;
}

// A child image that never takes the pointer, centred on `anchor` of its parent.
Object* AddDecal(Object* parent, const std::string& name, const std::shared_ptr<Sprite>& sprite, const Color& color,
                 Vector2 anchor, Vector2 position, Vector2 size) {
    Object* o = Object::Create(name, parent->transform());
    Put(o, anchor, {0.5f, 0.5f}, position, size);
    AddImage(o, sprite, color, false);
    return o;
}

Object* BuildPaintCanvas() {
    bool created = false;
    Object* canvas = SceneUI::GetOrCreate("PaintUICanvas", SceneUI::UIRoot(), &created);
    if (created) SceneUI::SetUpOverlayCanvas(canvas, kPaintCanvasSortingOrder, kReference, 1.0f);
    SceneUI::GetOrAdd<GraphicRaycaster>(canvas);
    return canvas;
}

void BuildGate(Transform* canvas, PoseSelectorUI* pose) {
    bool created = false;
    Object* go = SceneUI::GetOrCreate(pose->doiDangButtonName, canvas, &created);
    if (!created) return;
    Put(go, {1.0f, 0.0f}, {1.0f, 0.5f}, {-70.0f, 520.0f}, {150.0f, 150.0f});
    AddImage(go, pose->gateOffSprite, Color::white, true);
    go->AddComponent<Button>()->onClick.AddSceneListener(pose, &PoseSelectorUI::Toggle);
}

Object* BuildSlot(Transform* panel, int index, float x) {
    Object* slot = Object::Create("Slot" + std::to_string(index + 1), panel);
    Put(slot, {0.0f, 0.0f}, {0.0f, 0.0f}, {x, 28.0f}, {kTileSize, kTileSize});
    AddImage(slot, SpriteShapes::RoundedRect(static_cast<int>(kTileSize), static_cast<int>(kTileSize), 28), kTile,
             true);
    const Figure figure = PoseFigure(PoseSelectorUI::PoseForSlot[static_cast<size_t>(index)]);
    AddDecal(slot, "Figure", Glyph(160, [figure](Vector2 p) { return FigureDist(figure, p); }), kFigure,
             {0.5f, 0.5f}, Vector2::zero, {160.0f, 160.0f});
    // The third and fourth pose come with a rewarded ad.
    if (index >= 2) {
        Object* badge = AddDecal(slot, "AdBadge", SpriteShapes::RoundedRect(64, 44, 12), kBadge, {1.0f, 1.0f},
                                 {-40.0f, -30.0f}, {64.0f, 44.0f});
        AddDecal(badge, "Play", Glyph(48, PlayDist), Color::white, {0.5f, 0.5f}, Vector2::zero, {36.0f, 36.0f});
    }
    return slot;
}

void BuildPanel(Transform* canvas, PoseSelectorUI* pose) {
    bool created = false;
    Object* panel = SceneUI::GetOrCreate(pose->posePanelName, canvas, &created);
    if (!created) return;
    const float width = 4.0f * kTileSize + 3.0f * kTileGap + 2.0f * 45.0f;
    Put(panel, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 36.0f}, {width, 300.0f});
    AddImage(panel, SpriteShapes::RoundedRect(128, 128, 36), kCard, true)->type = Image::Type::Sliced;

    Object* title = Object::Create("Title", panel->transform());
    Put(title, {0.0f, 1.0f}, {0.0f, 1.0f}, {45.0f, -10.0f}, {400.0f, 64.0f});
    auto* text = title->AddComponent<Text>();
    text->text = "POSE";
    text->font = UIFont::Default();
    text->fontSize = 46;
    text->fontStyle = FontStyle::Bold;
    text->alignment = TextAnchor::MiddleLeft;
    text->color = Color::white;
    text->raycastTarget = false;

    Object* close = Object::Create("CloseBtn", panel->transform());
    Put(close, {1.0f, 1.0f}, {1.0f, 1.0f}, {-16.0f, -14.0f}, {72.0f, 72.0f});
    AddImage(close, SpriteShapes::Circle(72), kTile, true);
    AddDecal(close, "X", Glyph(64, CrossDist), Color::white, {0.5f, 0.5f}, Vector2::zero, {44.0f, 44.0f});
    close->AddComponent<Button>()->onClick.AddSceneListener(pose, &PoseSelectorUI::Close);

    for (int i = 0; i < PoseSelectorUI::kSlotCount; ++i) {
        Object* slot = BuildSlot(panel->transform(), i, 45.0f + static_cast<float>(i) * (kTileSize + kTileGap));
        Handle<PoseSelectorUI> target(pose);
        slot->AddComponent<Button>()->onClick.AddSceneListener([target, i] {
            if (PoseSelectorUI* p = target.get()) p->PickSlot(i);
        });
    }
    panel->SetActive(false);
}

} // namespace

namespace scenes {

void WireClimb(Scene& scene) {
    (void)scene;
    Object* climberGo = Object::Create("WallClimber");
    auto* climber = climberGo->AddComponent<WallClimber>();
    climber->climbUpIcon = PlateIcon(kPlate, [](Vector2 p) { return ArrowDist(p, true); });
    climber->climbDownIcon = PlateIcon(kPlate, [](Vector2 p) { return ArrowDist(p, false); });

    auto* pose = Object::Create("PoseSelectorUI")->AddComponent<PoseSelectorUI>();
    const Figure star = PoseFigure(1);
    pose->gateOffSprite = PlateIcon(kPlate, [star](Vector2 p) { return PlateFigureDist(star, p); });
    pose->gateOnSprite = PlateIcon(kPlateOn, [star](Vector2 p) { return PlateFigureDist(star, p); });
    pose->pickSprite = Tinted(SpriteShapes::RoundedFrame(static_cast<int>(kTileSize), 28, 9), kPick);

    Transform* canvas = BuildPaintCanvas()->transform();
    BuildGate(canvas, pose);
    BuildPanel(canvas, pose);
}

} // namespace scenes
