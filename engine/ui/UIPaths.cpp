/*
 * Resolves a slash-separated object path and works out where on screen that object's rect has its
 * centre. ScreenPoint starts from Find, forces a layout pass, then reads the rect either directly
 * or through the main camera.
 */
#include "engine/ui/UIPaths.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Object* UIPaths::Find(std::string_view path) {
    const size_t slash = path.find('/');
    // Without a slash the length is npos, so the whole path is the root name.
    const std::string_view rootName = path.substr(0, slash);
    if (rootName.empty() || !World::Current()) return nullptr;
    for (Scene* scene : World::Current()->loadedScenes())
        for (Object* root : scene->GetRootObjects()) {
            if (root->name() != rootName) continue;
            if (slash == std::string_view::npos) return root;
            Transform* t = root->transform()->Find(path.substr(slash + 1));
            // When the rest is not under this root, the search goes on to later roots of the same
            // name.
            if (t) return t->object();
        }
    return nullptr;
}

std::optional<Vector2> UIPaths::ScreenPoint(std::string_view path) {
    Object* o = Find(path);
    if (!o || !o->activeInHierarchy()) return std::nullopt;
    Canvas::ForceUpdateCanvases();
    const Canvas* canvas = Canvas::RootOf(o);
    const RectTransform* rt = o->GetComponent<RectTransform>();
    if (!canvas || !rt) return std::nullopt;
    // An overlay canvas needs no camera: its world coordinates serve as pixels.
    if (canvas->renderMode == RenderMode::ScreenSpaceOverlay) return Vector2(rt->worldCenter());
    const Camera* cam = Camera::main();
    if (!cam) return std::nullopt;
    const Vector3 s = cam->WorldToScreenPoint(rt->worldCenter());
    if (s.z <= 0.0f) return std::nullopt;
    return Vector2(s.x, s.y);
}

} // namespace engine
