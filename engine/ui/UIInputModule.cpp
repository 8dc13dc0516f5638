/*
 * Compares this frame's pointers with those fed last time and sends the EventSystem the
 * differences as Down, Up, Move or Cancel. A known pointer that stays still sends nothing.
 */
#include "engine/ui/UIInputModule.h"

#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

#include <algorithm>

namespace engine {

void UIInputModule::Process(EventSystem& es) {
    std::vector<Fed> now;
    for (const Pointer& p : Input::pointers()) {
        const auto last = std::find_if(fed_.begin(), fed_.end(), [&](const Fed& f) { return f.id == p.id; });
        using Phase = PointerInput::Phase;
        if (p.pressedThisFrame)
            es.Process({p.id, Phase::Down, p.position, p.isTouch});
        else if (p.releasedThisFrame)
            es.Process({p.id, Phase::Up, p.position, p.isTouch});
        else if (last == fed_.end() || last->position != p.position)
            es.Process({p.id, Phase::Move, p.position, p.isTouch});
        // Remembering the release keeps a lifted touch, gone from the next frame's list, from
        // being cancelled as well.
        now.push_back({p.id, p.position, p.isTouch, p.releasedThisFrame});
    }
    // Needs the previous list, so fed_ is replaced only afterwards.
    for (const Fed& f : fed_)
        if (!f.released && std::none_of(now.begin(), now.end(), [&](const Fed& n) { return n.id == f.id; }))
            es.Process({f.id, PointerInput::Phase::Cancel, f.position, f.isTouch});
    fed_ = std::move(now);
}

} // namespace engine
