#include "Scenes.h"

#include "Assets/Maps/MapLoader.h"

#include "engine/app/App.h"
#include "engine/core/Scene.h"

#include <algorithm>

namespace scenes {

void BuildBootScene(engine::Scene& scene);
void BuildSampleScene(engine::Scene& scene);

std::vector<std::string> RoomShowOrder() {
    std::vector<std::string> order(maps::kRoomMaps.begin(), maps::kRoomMaps.end());
    const engine::App* app = engine::App::Current();
    const int room = app ? app->options().ExtraInt("room", 0) : 0;
    if (room > 1 && room <= static_cast<int>(order.size()))
        std::rotate(order.begin(), order.begin() + (room - 1), order.begin() + room);
    return order;
}

void RegisterAll() {
    engine::SceneManager::Register("Boot", 0, BuildBootScene);
    engine::SceneManager::Register("SampleScene", 1, BuildSampleScene);
}

} // namespace scenes
