/*
 * Each handler passes the event by reference to one callback through Relay, which tests it first
 * because calling an empty std::function throws.
 */
#include "UIDrag.h"

namespace {

void Relay(const UIDrag::Callback& f, engine::PointerEventData& e) {
    if (f) f(e);
}

} // namespace

void UIDrag::OnPointerDown(engine::PointerEventData& e) { Relay(cb, e); }

void UIDrag::OnDrag(engine::PointerEventData& e) { Relay(cb, e); }

void UIDrag::OnPointerMove(engine::PointerEventData& e) { Relay(onMove, e); }

void UIDrag::OnPointerUp(engine::PointerEventData& e) { Relay(onUp, e); }

void UIDrag::OnPointerExit(engine::PointerEventData& e) { Relay(onExit, e); }
