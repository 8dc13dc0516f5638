#pragma once
// The game scene as scripted input drives it: a 1280x720 screen whose interface paths resolve to
// the centres of their rects, and "SampleScene" loaded (started on the next step).

#include "Assets/Scenes/Scenes.h"

#include "engine/app/ScriptRunner.h"
#include "engine/core/Scene.h"
#include "engine/render/Screen.h"
#include "engine/ui/UIPaths.h"

#include <string>

namespace testgame {

inline bool LoadGameForScripts() {
    engine::Screen::SetSize(1280, 720);
    engine::ScriptRunner::SetPathResolver([](const std::string& path, engine::Vector2& point) {
        auto p = engine::UIPaths::ScreenPoint(path);
        if (p) point = *p;
        return p.has_value();
    });
    scenes::RegisterAll();
    return engine::SceneManager::LoadSceneNow("SampleScene");
}

} // namespace testgame
