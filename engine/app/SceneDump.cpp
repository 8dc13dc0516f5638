/*
 * Walks the object trees of the loaded scenes depth first and returns them as one string.
 * DumpScenes owns the stream and passes it by reference down the recursion, so a parent's line is
 * written before those of its children.
 */
#include "engine/app/SceneDump.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

#include <sstream>

namespace engine {

namespace {

void DumpObject(const Object* o, int depth, std::ostringstream& out) {
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << o->name();
    if (!o->activeSelf()) out << " [inactive]";
    if (o->tag() != "Untagged") out << " tag=" << o->tag();
    if (o->layer() != 0) out << " layer=" << o->layer();
    // A flag, not an index, since the transform is skipped below: " : " must still come before the
    // first component printed.
    bool first = true;
    for (const Component* c : o->components()) {
        if (c == o->transform()) continue;
        out << (first ? " : " : ", ") << c->typeName();
        if (!c->enabled()) out << " (disabled)";
        first = false;
    }
    out << '\n';
    for (const Transform* child : o->transform()->children())
        if (child->object()->IsAlive()) DumpObject(child->object(), depth + 1, out);
}

} // namespace

std::string DumpScenes() {
    std::ostringstream out;
    for (const Scene* s : World::Current()->loadedScenes()) {
        out << "# scene " << s->name() << " (" << s->buildIndex() << ")\n";
        for (const Object* root : s->GetRootObjects()) DumpObject(root, 0, out);
    }
    return out.str();
}

} // namespace engine
