// The bots of the game scene: the bot spawner with the bot template (the bot character with
// its name tag), standing on the first room's spawn so the bots gather around it, and the
// shared bullet template "Bullet": a small glowing white core whose speed, life and radius
// each shooter fills in from its own tunables, and which takes each shooter's coloured tracer.

#include "Scenes.h"
#include "Wiring.h"

#include "BotManager.h"
#include "BotNameTag.h"
#include "Bullet.h"

#include "Assets/Characters/CharacterFactory.h"
#include "Assets/Maps/MapLoader.h"
#include "Assets/Maps/MapParser.h"

#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Shader.h"

#include <memory>
#include <optional>
#include <string>

namespace scenes {

namespace {

// Bullet diameter, world units: chunky for the large-scale rooms.
constexpr float kBulletSize = 1.2f;
const engine::Color kBulletCore{1.0f, 0.97f, 0.88f, 1.0f};
constexpr float kBulletGlow = 2.2f;

engine::Object* MakeBulletTemplate() {
    using namespace engine;
    Object* bullet = Object::CreateTemplate("Bullet");
    bullet->transform()->SetLocalScale(Vector3(kBulletSize, kBulletSize, kBulletSize));
    bullet->AddComponent<MeshFilter>(Primitives::GetMesh(PrimitiveType::Sphere));
    auto material = std::make_shared<Material>(Shader::Find("Lit"));
    material->SetColor(kBulletCore);
    material->EnableKeyword("_EMISSION");
    material->SetColor("_EmissionColor", kBulletCore * kBulletGlow);
    auto* renderer = bullet->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(material);
    renderer->shadowCastingMode = ShadowCastingMode::Off;
    auto* b = bullet->AddComponent<Bullet>();
    b->speed = 0.0f;
    b->maxLife = 0.0f;
    b->radius = 0.0f;
    return bullet;
}

// Where the bots first stand: the first room's spawn from its map file.
std::optional<engine::Vector3> FirstRoomSpawn() {
    std::optional<std::string> text = engine::Resources::LoadText(maps::MapResourcePath(maps::kRoomMaps.front()));
    if (!text) return std::nullopt;
    maps::MapDef map;
    if (!maps::ParseMap(*text, map).ok()) return std::nullopt;
    return map.spawn.position;
}

} // namespace

void WireBots(engine::Scene& scene) {
    (void)scene;
    using engine::Object;

    // Templates outlive the scene: a reload (a character change) finds the bot template made.
    Object* botTemplate = engine::Resources::LoadTemplate("Bot");
    if (!botTemplate) {
        botTemplate = CharacterFactory::CreateBotTemplate();
        botTemplate->AddComponent<BotNameTag>();
        engine::Resources::RegisterTemplate("Bot", botTemplate);
    }

    Object* spawner = Object::Create("BotManager");
    if (std::optional<engine::Vector3> spawn = FirstRoomSpawn()) spawner->transform()->SetPosition(*spawn);
    auto* bots = spawner->AddComponent<BotManager>();
    bots->botPrefab = botTemplate;
    // Eight in a match: the player and seven bots, the lobby's default size, which it replaces
    // once a lobby is in the scene.
    bots->botCount = 7;

    // Registered once per run: a scene reload finds it already there.
    if (!engine::Resources::LoadTemplate("Bullet")) engine::Resources::RegisterTemplate("Bullet", MakeBulletTemplate());
}

} // namespace scenes
