/*
 * Turns raw pointer input into handler calls on interface objects. Process refreshes the canvases
 * and passes the input to Dispatch, which keeps one state per pointer id and drives Down, Move and
 * Up. The targets found at the press stay in that state, so later drags and the up reach them
 * without a new search. Handlers run while a reference into the pointer list is live, so nested
 * Process calls are refused and a disable from a handler waits until Dispatch has returned.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Mask.h"
#include "engine/ui/UIModule.h"

#include <algorithm>
#include <unordered_set>

namespace engine {

namespace {

// Components are tried in their order on the object and the first active match wins; a second
// handler of the same kind there gets nothing.
template <class H>
H* HandlerOn(Object* o) {
    for (Component* c : o->components())
        if (c->isActiveAndEnabled())
            if (H* h = dynamic_cast<H*>(c)) return h;
    return nullptr;
}

// The hit object, or its nearest ancestor, that handles H.
template <class H>
Object* FindHandler(Object* hit) {
    for (Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
        if (HandlerOn<H>(t->object())) return t->object();
    return nullptr;
}

// Checks the target again at delivery: one stored at the press may since have been deactivated or
// had its handler disabled, and its event is then dropped.
template <class H, class Fn>
void Execute(Object* target, Fn&& fn) {
    if (!target || !target->activeInHierarchy()) return;
    if (H* h = HandlerOn<H>(target)) fn(*h);
}

Graphic* EnabledGraphic(Object* o) {
    Graphic* g = o->GetComponent<Graphic>();
    return (g && g->enabled()) ? g : nullptr;
}

// Relies on a canvas's world units being screen pixels; RaycastNow lets only overlay canvases
// through.
Vector2 LocalPoint(const Transform* t, Vector2 screen) {
    const Vector3 p = t->InverseTransformPoint({screen.x, screen.y, 0.0f});
    return {p.x, p.y};
}

// Pre-order: later graphics are drawn above earlier ones, so the last hit is the topmost.
void HitTree(Transform* t, Vector2 screen, bool isRoot, Graphic*& top) {
    Object* o = t->object();
    if (!o->activeSelf()) return;
    if (!isRoot)
        if (Canvas* nested = o->GetComponent<Canvas>(); nested && !nested->enabled()) return;
    Graphic* g = EnabledGraphic(o);
    Vector2 local;
    if (g) {
        local = LocalPoint(t, screen);
        if (g->raycastTarget && g->HitTest(local)) top = g;
    }
    // Where the mask's graphic has almost no coverage its children are skipped, but the graphic
    // itself was tested above and may still be the hit. Requiring g also ensures that local has
    // been computed.
    if (Mask* mask = o->GetComponent<Mask>(); mask && mask->enabled() && g)
        if (g->AlphaAt(local) < 0.01f) return;
    for (Transform* child : t->children()) HitTree(child, screen, false, top);
}

// Walks the draw order backwards, so the canvas drawn last is asked first. Layout is taken as it
// stands: Process and Raycast update the canvases beforehand.
Object* RaycastNow(Vector2 screen) {
    std::vector<Canvas*> order = Canvas::DrawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Canvas* c = *it;
        if (c->renderMode != RenderMode::ScreenSpaceOverlay) continue;
        auto* raycaster = c->GetComponent<GraphicRaycaster>();
        if (!raycaster || !raycaster->enabled()) continue;
        Graphic* top = nullptr;
        HitTree(c->transform(), screen, true, top);
        if (top) return top->object();
    }
    return nullptr;
}

} // namespace

void EventSystem::Awake() { UIModule::Current().Add(this); }

void EventSystem::OnDestroy() { UIModule::Current().Remove(this); }

EventSystem* EventSystem::current() {
    const UIModule* ui = World::Current()->FindModule<UIModule>();
    if (!ui) return nullptr;
    for (EventSystem* es : ui->ActiveEventSystems())
        if (es->enabled()) return es;
    return nullptr;
}

Object* EventSystem::Raycast(Vector2 screenPoint) {
    Canvas::ForceUpdateCanvases();
    return RaycastNow(screenPoint);
}

// The flag isTouch matters only when a state is added. The reference points into the vector and is
// good until an entry is added or erased.
EventSystem::PointerState& EventSystem::State(int id, bool isTouch) {
    for (auto& s : pointers_)
        if (s.id == id) return s;
    PointerState s;
    s.id = id;
    s.isTouch = isTouch;
    pointers_.push_back(s);
    return pointers_.back();
}

void EventSystem::Forget(int id) {
    std::erase_if(pointers_, [id](const PointerState& s) { return s.id == id; });
}

void EventSystem::Process(const PointerInput& input) {
    if (processing_) return;
    processing_ = true;
    Canvas::ForceUpdateCanvases();
    Dispatch(input);
    processing_ = false;
    // Disabled by one of the handlers: the pointers it held are lost.
    if (cancelAll_) {
        // Cleared first, because CancelAll goes through Process, which would otherwise see the
        // flag and call CancelAll again.
        cancelAll_ = false;
        CancelAll();
    }
}

void EventSystem::Dispatch(const PointerInput& input) {
    PointerState& s = State(input.id, input.isTouch);
    switch (input.phase) {
    case PointerInput::Phase::Down:
        // A second Down without an Up closes the earlier press first, with an up but no click.
        if (s.pressed) Up(s, input.position, false);
        Down(s, input.position);
        break;
    case PointerInput::Phase::Move:
        Move(s, input.position);
        break;
    case PointerInput::Phase::Up:
        if (!s.pressed) break;
        // If the position changed, the drag target gets its last OnDrag here, before Up clears it.
        Move(s, input.position);
        Up(s, input.position, true);
        break;
    case PointerInput::Phase::Cancel:
        // A cancel uses the stored position, not the input's. Up may set a mouse's hover again, so
        // the exit has to come after it.
        if (s.pressed) Up(s, s.position, false);
        if (!s.isTouch) Hover(s, nullptr);
        Forget(input.id);
        return;
    }
    if (s.isTouch && !s.pressed) Forget(input.id);
}

void EventSystem::Down(PointerState& s, Vector2 position) {
    Object* hit = RaycastNow(position);
    s.pressed = true;
    s.seen = true;
    s.dragging = false;
    s.position = s.pressPosition = position;
    // Each kind of handler is searched for separately, so one press can click a button and drag
    // the list that contains it.
    s.downTarget = FindHandler<IPointerDownHandler>(hit);
    s.upTarget = FindHandler<IPointerUpHandler>(hit);
    s.clickTarget = FindHandler<IPointerClickHandler>(hit);
    s.dragTarget = FindHandler<IDragHandler>(hit);
    if (!s.isTouch) Hover(s, hit);
    PointerEventData e{s.id, s.isTouch, position, Vector2::zero, position, hit,
                       s.downTarget ? s.downTarget.get() : s.clickTarget.get(), s.dragTarget.get(), false};
    Execute<IPointerDownHandler>(s.downTarget.get(), [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
}

void EventSystem::Move(PointerState& s, Vector2 position) {
    // A pointer's first event has no previous one to move from.
    const Vector2 delta = s.seen ? position - s.position : Vector2::zero;
    // A repeated position is ignored, so content sliding under a still pointer causes no move,
    // drag or exit here.
    if (s.seen && delta == Vector2::zero) return;
    s.seen = true;
    s.position = position;
    Object* hit = RaycastNow(position);
    if (!s.isTouch) Hover(s, hit);
    PointerEventData e{s.id, s.isTouch, position, delta, s.pressPosition, hit,
                       s.downTarget ? s.downTarget.get() : s.clickTarget.get(), s.dragTarget.get(), s.dragging};
    Execute<IPointerMoveHandler>(FindHandler<IPointerMoveHandler>(hit), [&](IPointerMoveHandler& h) { h.OnPointerMove(e); });
    if (s.pressed && s.dragTarget) {
        s.dragging = e.dragging = true;
        Execute<IDragHandler>(s.dragTarget.get(), [&](IDragHandler& h) { h.OnDrag(e); });
    }
}

void EventSystem::Up(PointerState& s, Vector2 position, bool click) {
    // Move has already brought the position here, so the up carries no movement of its own.
    s.position = position;
    Object* hit = RaycastNow(position);
    PointerEventData e{s.id, s.isTouch, position, Vector2::zero, s.pressPosition, hit,
                       s.downTarget ? s.downTarget.get() : s.clickTarget.get(), s.dragTarget.get(), s.dragging};
    // The targets are copied out and the state reset before handlers run, so a handler that asks
    // for pressedPointerCount no longer finds this pointer counted. The event already holds the
    // old targets and dragging flag.
    const Handle<Object> up = s.upTarget, clicked = s.clickTarget;
    s.pressed = false;
    s.dragging = false;
    s.downTarget = s.upTarget = s.clickTarget = s.dragTarget = nullptr;
    Execute<IPointerUpHandler>(up.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    // Compares click handlers, not hit objects: pressing a button's label and releasing on its
    // background still clicks the button. Dragging in between does not prevent the click.
    if (click && clicked && clicked.get() == FindHandler<IPointerClickHandler>(hit))
        Execute<IPointerClickHandler>(clicked.get(), [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    if (!s.isTouch) Hover(s, hit);
}

// Sends exits from the old object upwards, stopping at the first ancestor shared with the new one.
// Going from A/B/C to A/D, C and B get an exit and A does not; with nothing under the pointer the
// chain runs to the root.
void EventSystem::Hover(PointerState& s, Object* now) {
    Object* old = s.hover.get();
    if (old == now) return;
    s.hover = now;
    if (!old) return;
    std::unordered_set<const Object*> stays;
    for (Transform* t = now ? now->transform() : nullptr; t; t = t->parent()) stays.insert(t->object());
    PointerEventData e{s.id, s.isTouch, s.position, Vector2::zero, s.pressPosition, now, nullptr, nullptr, false};
    for (Transform* t = old->transform(); t; t = t->parent()) {
        if (stays.count(t->object())) break;
        Execute<IPointerExitHandler>(t->object(), [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
    }
}

// Ray-casts anew at the stored position, so the answer follows the present layout, not the last
// event's hit. An unknown id or an unpressed touch gives false.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    for (const auto& s : pointers_)
        if (s.id == pointerId && (s.pressed || !s.isTouch)) return Raycast(s.position) != nullptr;
    return false;
}

bool EventSystem::IsPointerOverGameObject() const {
    for (const auto& s : pointers_)
        if ((s.pressed || !s.isTouch) && Raycast(s.position)) return true;
    return false;
}

int EventSystem::pressedPointerCount() const {
    return static_cast<int>(std::count_if(pointers_.begin(), pointers_.end(), [](const auto& s) { return s.pressed; }));
}

void EventSystem::CancelAll() {
    // Ids are copied because each Cancel erases its entry. The position and touch flag passed
    // below have no effect, as State finds the existing entry.
    std::vector<int> ids;
    for (const auto& s : pointers_) ids.push_back(s.id);
    for (int id : ids) Process({id, PointerInput::Phase::Cancel, {}, true});
    pointers_.clear();
}

void EventSystem::OnDisable() {
    if (processing_)
        cancelAll_ = true;
    else
        CancelAll();
}

} // namespace engine
