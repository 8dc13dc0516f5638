/*
 * Drives the climb as a two-state machine that is stepped once per frame. Start looks up the
 * character and its helpers once, keeps them in handles that are tested before use, and builds the
 * two buttons. The buttons only write the flags up and down; Update reads them, probes for a wall
 * and then attaches, moves or lets go. Wall and ground probes share the buffer _hits, so one
 * probe's hits must be read before the next ray is cast. Pausing keeps the climb state, while the
 * end of the round puts the player back on the floor.
 */
#include "WallClimber.h"

#include "BotSeekController.h"
#include "Bullet.h"
#include "CameraController.h"
#include "GameModeManager.h"
#include "Grounding.h"
#include "PlayerRef.h"
#include "PoseSelectorUI.h"
#include "SceneUI.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

using namespace engine;

namespace {

constexpr int kCanvasSortingOrder = 7;
const Vector2 kReference{1080.0f, 1920.0f};
const Color kPlate{0.2f, 0.22f, 0.28f, 0.9f};
constexpr int kSpriteSize = 96;
// Smaller squared lengths count as no direction.
constexpr float kTinySq = 0.0001f;

const char* Word(bool b) { return b ? "True" : "False"; }
const char* StateName(WallClimber::State s) { return s == WallClimber::State::OnWall ? "OnWall" : "Grounded"; }

int SpeedHash() {
    static const int hash = Animator::StringToHash("Speed");
    return hash;
}

int PoseHash() {
    static const int hash = Animator::StringToHash("Pose");
    return hash;
}

// Runs last in both sprite makers: Apply has to follow their SetPixel calls for the pixels to take
// effect. Clamp keeps filtering at the border from blending in the opposite edge.
std::shared_ptr<Sprite> SpriteOf(const std::shared_ptr<Texture2D>& tex) {
    tex->wrapMode = TextureWrapMode::Clamp;
    tex->Apply();
    return Sprite::Create(tex);
}

// An upward arrow head: row i (0 = bottom) at a = i / (s − 1) spans |u − 0.5| ≤ (1 − a) / 2
// between a = 0.12 and 0.96.
std::shared_ptr<Sprite> MakeTriangle(int s) {
    auto tex = std::make_shared<Texture2D>(s, s, TextureFormat::RGBA32, false);
    const float last = static_cast<float>(s - 1);
    for (int i = 0; i < s; ++i) {
        const float a = static_cast<float>(i) / last;
        for (int j = 0; j < s; ++j) {
            const float u = static_cast<float>(j) / last;
            // With s = 96, rows 12 to 91 are drawn. Row 91 has a = 0.958 and a half width of 2
            // pixels, so columns 46 to 49 are filled.
            const bool in = std::fabs(u - 0.5f) <= (1.0f - a) * 0.5f && a >= 0.12f && a <= 0.96f;
            // Outside pixels stay white with zero alpha, so a filtered edge fades out without a
            // dark rim.
            tex->SetPixel(j, i, in ? Color::white : Color(1.0f, 1.0f, 1.0f, 0.0f));
        }
    }
    return SpriteOf(tex);
}

// A white disc with a one-pixel soft edge.
std::shared_ptr<Sprite> MakeCircle(int s) {
    auto tex = std::make_shared<Texture2D>(s, s, TextureFormat::RGBA32, false);
    const float r = static_cast<float>(s) * 0.5f;
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            // Measured from the pixel's centre, hence the 0.5. With s = 96, pixel (0, 48) lies
            // 47.5 from the middle and gets alpha 0.5; the corner lies 67.2 away and clamps to 0.
            const float d = std::hypot(static_cast<float>(x) + 0.5f - r, static_cast<float>(y) + 0.5f - r);
            tex->SetPixel(x, y, Color(1.0f, 1.0f, 1.0f, Mathf::Clamp01(r - d)));
        }
    return SpriteOf(tex);
}

// A vector that is nearly vertical has no usable flat direction, for example the forward of a
// camera looking straight down; the fallback then stands in for it.
Vector3 FlatUnit(Vector3 v, const Vector3& fallback) {
    v.y = 0.0f;
    return v.sqrMagnitude() < kTinySq ? fallback : v.normalized();
}

} // namespace

// ---- ClimbHold -----------------------------------------------------------------------------

void ClimbHold::OnPointerDown(PointerEventData&) {
    if (onDown) onDown();
}

void ClimbHold::OnPointerUp(PointerEventData&) {
    if (onUp) onUp();
}

// ---- formulas ------------------------------------------------------------------------------

float WallClimber::SteepnessOf(const Vector3& normal) { return Vector3::Angle(normal, Vector3::up); }

Vector3 WallClimber::CameraHorizontal(Vector2 input, const Camera* c) {
    // Input shorter than 0.01 counts as a stick at rest.
    if (input.x * input.x + input.y * input.y < kTinySq) return Vector3::zero;
    Vector3 fwd = Vector3::forward, right = Vector3::right;
    if (c) {
        fwd = FlatUnit(c->transform()->forward(), Vector3::forward);
        right = FlatUnit(c->transform()->right(), Vector3::right);
    }
    const Vector3 d = fwd * input.y + right * input.x;
    // The axes are flattened separately, so a fallback axis can lie along the other one and the
    // sum can cancel out. Such a sum has no direction to normalize.
    if (d.sqrMagnitude() <= kTinySq) return Vector3::zero;
    // Keeps the stick's strength: input (0.3, 0.4) gives length 0.5, while (1, 1) is cut from 1.41
    // to 1.
    return d.normalized() * Mathf::Min(input.magnitude(), 1.0f);
}

// ---- scene start ---------------------------------------------------------------------------

void WallClimber::Start() {
    if (Object* o = PlayerRef::Resolve(characterRootName)) {
        character = o->transform();
        for (Renderer* r : o->GetComponentsInChildren<Renderer>()) charRends.emplace_back(r);
        cc = o->GetComponent<CharacterController>();
        anim = o->GetComponentInChildren<Animator>(true);
    } else {
        Log::Warning("[WallClimber] Character '" + characterRootName + "' not found.");
    }
    joystick = Object::FindObjectOfType<Joystick>();
    cam = Camera::main();
    seek = Object::FindObjectOfType<BotSeekController>();
    gmm = Object::FindObjectOfType<GameModeManager>();
    camCtrl = Object::FindObjectOfType<CameraController>();
    poseSel = Object::FindObjectOfType<PoseSelectorUI>();
    SceneUI::EnsureEventSystem();
    BuildButtons();
    Log::Info(std::string("[WallClimber] Ready (character=") + Word(bool(character)) + ").");
}

void WallClimber::BuildButtons() {
    bool created = false;
    Object* canvasGo = SceneUI::GetOrCreateCanvas("ClimbButtonsCanvas", &created);
    // A canvas that already exists keeps its own settings; only a new one is set up here.
    if (created) SceneUI::SetUpOverlayCanvas(canvasGo, kCanvasSortingOrder, kReference, 1.0f);
    SceneUI::GetOrAdd<GraphicRaycaster>(canvasGo);
    climbCanvas = canvasGo;
    MakeButton(canvasGo->transform(), "ClimbUp", +1, climbUpIcon, {-70.0f, 340.0f});
    MakeButton(canvasGo->transform(), "ClimbDown", -1, climbDownIcon, {-70.0f, 160.0f});
}

void WallClimber::MakeButton(Transform* canvas, const std::string& name, int direction,
                             const std::shared_ptr<Sprite>& icon, Vector2 position) {
    bool created = false;
    Object* go = SceneUI::GetOrCreate(name, canvas, &created);
    auto* image = SceneUI::GetOrAdd<Image>(go);
    // With an icon the plate turns fully transparent and the Arrow child draws the icon, but the
    // plate stays the object that takes the touch.
    if (icon) {
        image->sprite = nullptr;
        image->color = Color(1.0f, 1.0f, 1.0f, 0.0f);
    } else {
        image->sprite = MakeCircle(kSpriteSize);
        image->color = kPlate;
    }
    // Only a new button is placed, so one already laid out in the scene keeps its position.
    // Anchored to the lower right corner and 150 high, Up spans 265 to 415 above the bottom and
    // Down 85 to 235, which leaves a gap of 30.
    if (created) {
        RectTransform* rt = RectTransform::Of(go);
        rt->SetAnchors({1.0f, 0.0f}, {1.0f, 0.0f});
        rt->SetPivot({1.0f, 0.5f});
        rt->SetSizeDelta({150.0f, 150.0f});
        rt->SetAnchoredPosition(position);
    }

    bool arrowCreated = false;
    Object* arrowGo = SceneUI::GetOrCreate("Arrow", go->transform(), &arrowCreated);
    auto* arrow = SceneUI::GetOrAdd<Image>(arrowGo);
    arrow->color = Color::white;
    // The touch has to reach the plate below, which carries the ClimbHold.
    arrow->raycastTarget = false;
    arrow->sprite = icon ? icon : MakeTriangle(kSpriteSize);
    arrow->preserveAspect = static_cast<bool>(icon);
    RectTransform* art = RectTransform::Of(arrowGo);
    art->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    art->SetPivot({0.5f, 0.5f});
    art->SetAnchoredPosition(Vector2::zero);
    art->SetSizeDelta(icon ? Vector2(120.0f, 110.0f) : Vector2(74.0f, 74.0f));
    // The drawn triangle points up, so only Down without an icon is turned; an icon is shown as
    // supplied.
    const bool turned = direction <= 0 && !icon;
    arrowGo->transform()->SetLocalRotation(Quaternion::Euler(0.0f, 0.0f, turned ? 180.0f : 0.0f));

    auto* hold = SceneUI::GetOrAdd<ClimbHold>(go);
    // The delegates live on the button and can outlast this climber, so they hold a handle and
    // test it on each event instead of keeping a bare pointer.
    Handle<WallClimber> self(this);
    const bool isUp = direction > 0;
    hold->onDown = [self, isUp] {
        if (WallClimber* w = self.get()) (isUp ? w->up : w->down) = 1;
    };
    hold->onUp = [self, isUp] {
        if (WallClimber* w = self.get()) (isUp ? w->up : w->down) = 0;
    };
}

// ---- answers for others --------------------------------------------------------------------

bool WallClimber::BlocksRotation() {
    // The cheap tests come first, so the 16 rays of TryGetWall are cast only when their answer
    // matters.
    if (state == State::OnWall || !character) return false;
    const BotSeekController* s = seek.get();
    if (!s || !s->Active() || !s->chasePlayer) return false;
    Vector3 normal;
    return TryGetWall(normal);
}

// Does not ask for the current state: called off the wall, it still snaps the player to the floor
// and clears the pose.
void WallClimber::DropToGround() {
    if (!character) return;
    SnapToFloor();
    ReleaseButtons();
    SetState(State::Grounded);
    ClearPose();
}

// ---- every frame ---------------------------------------------------------------------------

void WallClimber::Update() {
    if (!character) return;
    if ((gmm && gmm->PlayerFrozen()) || (camCtrl && camCtrl->FreeLook())) {
        // The player stays where it is, on the wall or not, until the pause ends.
        ReleaseButtons();
        // The state is left untouched, so a player on the wall carries on there, and the first
        // frame after the pause shows the buttons again if they are due.
        if (climbCanvas && climbCanvas->activeSelf()) climbCanvas->SetActive(false);
        SetSpeed(0.0f);
        return;
    }

    const BotSeekController* s = seek.get();
    const bool active = s && s->Active() && s->chasePlayer;
    Vector3 normal;
    // Probed only while grounded; the wall branch below runs its own probe, so a frame makes at
    // most one.
    const bool wallAtStart = active && state == State::Grounded && TryGetWall(normal);
    const bool show = active && (state == State::OnWall || wallAtStart);
    SetCanvasShown(show);
    // A hidden button may not receive its pointer-up. A flag left at 1 would attach the player at
    // the next wall without a touch.
    if (!show) ReleaseButtons();

    if (!active) {
        if (state == State::OnWall) {
            SnapToFloor();
            SetState(State::Grounded);
            ClearPose();
        }
        return;
    }

    if (!cam) cam = Camera::main();
    const Joystick* joy = joystick.get();
    const Vector2 stick = joy ? joy->Direction() : Vector2::zero;

    if (state == State::Grounded) {
        // Attaching takes a frame of its own; movement starts with the next one.
        if (up && wallAtStart) {
            SetState(State::OnWall);
            if (!HasUserPose()) SetPose(1);
        }
        return;
    }

    const Vector3 v = CameraHorizontal(stick, cam.get());
    const bool wall = TryGetWall(normal);
    // Chosen anew each frame, because the player can drift out of reach of the wall and still be
    // in OnWall. A pose picked by the user is never overridden here.
    if (!HasUserPose()) SetPose(wall ? 1 : 0);
    const float dt = Time::deltaTime();
    if (wall) {
        SetSpeed(0.0f);
    } else {
        // Past the wall's edge or above it the body walks in the air, facing where it goes.
        const float speed = Mathf::Min(v.magnitude(), 1.0f);
        SetSpeed(speed);
        // Keeps a zero vector out of LookRotation and the facing unchanged while the stick rests.
        // At 60 frames per second and a factor of 12, each frame covers 0.2 of the remaining turn.
        if (speed > 0.01f) {
            Transform* ch = character.get();
            ch->SetRotation(Quaternion::Slerp(ch->rotation(), Quaternion::LookRotation(v, Vector3::up),
                                              dt * freeMoveTurnSpeed));
        }
    }
    // Holding both buttons cancels out to 0, which also means no letting go below.
    const int vertical = up - down;
    // The flat and vertical parts are added without normalizing, so each keeps the full
    // climbSpeed: at 8 and 60 frames per second, up to 0.13 units per frame on either.
    MoveBy((v + Vector3::up * static_cast<float>(vertical)) * climbSpeed * dt);
    // The downward condition matters: a player who has just attached is still within reach of the
    // floor and would otherwise drop off again at once.
    if (vertical < 0 && IsGrounded()) {
        SnapToFloor();
        SetState(State::Grounded);
        // Climbing down keeps a pose the user picked, unlike DropToGround and the end of the
        // round, which clear it.
        if (!HasUserPose()) SetPose(0);
    }
}

// ---- steps ---------------------------------------------------------------------------------

void WallClimber::SetState(State s) {
    if (state == s) return;
    if (logStates) Log::Info(std::string("[WallClimber] ") + StateName(state) + " -> " + StateName(s));
    state = s;
}

void WallClimber::SetCanvasShown(bool show) {
    Object* canvas = climbCanvas.get();
    if (canvas && canvas->activeSelf() != show) canvas->SetActive(show);
}

bool WallClimber::TryGetWall(Vector3& normal) {
    Transform* ch = character.get();
    normal = ch ? -ch->forward() : -Vector3::forward;
    if (!ch) return false;
    // The rays follow the body's facing, not the world axes. A wall at 45 degrees to them is met
    // later: a reach of 4 finds it up to 2.83 away.
    _probeDirs = {ch->forward(), -ch->forward(), ch->right(), -ch->right()};

    const Vector3 pos = ch->position();
    // Without a controller both ends stay at the pivot, and all four heights collapse into one.
    float bottom = pos.y, top = pos.y;
    if (const CharacterController* c = cc.get()) {
        // Controller sizes are local, so they are scaled to world units; the floor of 0.0001 keeps
        // a zero or negative scale from turning the span over. With scale 0.5, centre 1, height 2
        // and the pivot at 0, the span is 0 to 1 and the lowest ray starts at 0.15.
        const float s = Mathf::Max(ch->lossyScale().y, 0.0001f);
        const float yc = pos.y + s * c->center().y;
        bottom = yc - s * c->height() * 0.5f;
        top = yc + s * c->height() * 0.5f;
    }

    bool found = false;
    float best = 0.0f;
    for (const float h : kProbeHeights) {
        const Vector3 origin(pos.x, bottom + (top - bottom) * Mathf::Clamp01(h), pos.z);
        for (const Vector3& dir : _probeDirs) {
            // Takes several hits per ray, since the nearest may be the player's own body or
            // something not climbable with a wall behind it.
            const int n = Physics::RaycastNonAlloc(origin, dir, _hits.data(), kMaxHits, wallCheckDistance);
            for (int i = 0; i < n; ++i) {
                const RaycastHit& hit = _hits[static_cast<size_t>(i)];
                if (IsOwnBody(hit.transform()) || !IsClimbable(hit.collider)) continue;
                if (SteepnessOf(hit.normal) < minWallSteepness) continue;
                // The strict comparison lets the first hit win a tie, so lower heights come before
                // higher ones and, at one height, forward before back, right and left.
                if (!found || hit.distance < best) {
                    found = true;
                    best = hit.distance;
                    normal = hit.normal;
                }
            }
        }
    }
    return found;
}

bool WallClimber::IsGrounded() {
    Transform* ch = character.get();
    if (!ch) return false;
    // Starting 1 above the pivot lets the ray meet a floor that lies level with it.
    const int n = Physics::RaycastNonAlloc(ch->position() + Vector3::up, Vector3::down, _hits.data(), kMaxHits,
                                           groundCheckDistance + 1.0f);
    for (int i = 0; i < n; ++i) {
        const RaycastHit& hit = _hits[static_cast<size_t>(i)];
        if (IsOwnBody(hit.transform()) || !hit.collider || hit.collider->isTrigger()) continue;
        if (!IsCharacter(hit.collider)) return true;
    }
    return false;
}

bool WallClimber::IsClimbable(const Collider* col) {
    // The ground tag rules a surface out in both modes, even when climbAnySurface is on.
    if (!col || col->isTrigger() || col->object()->CompareTag(groundTag)) return false;
    if (!climbAnySurface) return col->object()->CompareTag(wallTag);
    return !IsCharacter(col);
}

bool WallClimber::IsCharacter(const Collider* col) {
    if (dynamic_cast<const CharacterController*>(col)) return true;
    // One lookup both finds and inserts; the false is a placeholder, replaced at once for a new
    // collider. The answer is settled at the first query.
    const auto [it, inserted] = _isCharacterCache.try_emplace(col->instanceId(), false);
    if (inserted) it->second = Bullet::IsCharacter(col);
    return it->second;
}

bool WallClimber::IsOwnBody(const Transform* t) const {
    const Transform* ch = character.get();
    return t && ch && t->IsChildOf(ch);
}

bool WallClimber::HasUserPose() const {
    const PoseSelectorUI* p = poseSel.get();
    return p && p->HasPose();
}

void WallClimber::ClearPose() {
    if (PoseSelectorUI* p = poseSel.get())
        p->ClearSelection();
    else
        SetPose(0);
}

// The list is gathered on each call, so renderers destroyed since Start are left out.
void WallClimber::SnapToFloor() {
    std::vector<Renderer*> rends;
    for (const Handle<Renderer>& r : charRends)
        if (r) rends.push_back(r.get());
    Grounding::ToFloor(character.get(), rends);
}

void WallClimber::SetSpeed(float v) {
    if (Animator* a = anim.get()) a->SetFloat(SpeedHash(), v);
}

void WallClimber::SetPose(int pose) {
    if (Animator* a = anim.get()) a->SetInteger(PoseHash(), pose);
}

void WallClimber::MoveBy(const Vector3& motion) {
    // An enabled controller moves with collisions, which keeps the body out of the wall; the
    // fallback shifts the transform with no such check.
    if (CharacterController* c = cc.get(); c && c->enabled()) {
        c->Move(motion);
    } else if (Transform* ch = character.get()) {
        ch->SetPosition(ch->position() + motion);
    }
}
