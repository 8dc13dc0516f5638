/*
 * Turns one prefab into the bots of a match behind a guard that lets the work run once. The bot
 * count is settled first; each index then yields a pose, an instance, an object name and, when the
 * instance carries a tag, a nickname. The object names are read back from the live bots and handed
 * to the controllers, so spawning has to come before the hand-over. The tag map filled while
 * spawning is what the visibility calls search later.
 */
#include "BotManager.h"

#include "BotHideController.h"
#include "BotNameTag.h"
#include "BotSeekController.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/math/Mathf.h"

#include <cmath>

using engine::Object;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

namespace {

// Bots sharing a spawn point stand this far around it, from their second lap on.
constexpr float kLapRadius = 6.0f;
// Without a spawn point bots stand on a circle of this radius around the spawner.
constexpr float kFallbackRadius = 10.0f;

// The index itself is the angle in radians, so neighbours are about 57 degrees apart. With radius
// 10, index 0 gives (10, 0, 0) and index 1 about (5.4, 0, 8.4); index 6 comes round to 16 degrees
// short of index 0.
Vector3 OnCircle(int i, float radius) {
    const float a = static_cast<float>(i);
    return Vector3(std::cos(a), 0.0f, std::sin(a)) * radius;
}

} // namespace

// 3 hunters and 5 fugitives give 7 bots; 0 and 0 give -1, raised to 1; 12 and 12 give 23, cut to
// 16.
int BotManager::BotCountForLobby(int hunterSlots, int fugitiveCount) {
    return engine::Mathf::Clamp(hunterSlots + fugitiveCount - 1, 1, kMaxBots);
}

void BotManager::EnsureSpawned() {
    if (spawned) return;
    // Set before the work, so a call that finds no prefab also counts as done and is not retried
    // next round.
    spawned = true;

    int hunterSlots = 0;
    int fugitiveCount = 0;
    if (FindLobbyCounts(hunterSlots, fugitiveCount)) botCount = BotCountForLobby(hunterSlots, fugitiveCount);

    Spawn();
    HandNamesToControllers(BotNames());
    engine::Log::Info("[BotManager] Spawned " + std::to_string(bots.size()) + " bot(s) on match start.");
}

// Bots whose handle is empty are skipped, so the list can be shorter than Bots() and indices need
// not match.
std::vector<std::string> BotManager::BotNames() const {
    std::vector<std::string> names;
    names.reserve(bots.size());
    for (const auto& bot : bots)
        if (bot) names.push_back(bot->object()->name());
    return names;
}

void BotManager::SetTagVisible(Transform* bot, bool v) {
    if (!bot) return;
    // find instead of operator[], so an unknown bot does not leave an empty entry in the map.
    auto it = tags.find(bot->instanceId());
    if (it == tags.end()) return;
    if (BotNameTag* tag = it->second.get()) tag->SetVisible(v);
}

void BotManager::SetAllTagsVisible(bool v) {
    for (auto& [id, handle] : tags)
        if (BotNameTag* tag = handle.get()) tag->SetVisible(v);
}

void BotManager::Spawn() {
    const Object* prefab = botPrefab.get();
    if (!prefab) {
        engine::Log::Warning("[BotManager] No botPrefab assigned \xE2\x80\x94 no bots spawned.");
        return;
    }
    Object* parentObj = Object::Find(charactersParentName);
    Transform* parent = parentObj ? parentObj->transform() : nullptr;

    // The draw takes from a copy, so the pool itself never changes.
    std::vector<std::string> pool = nicknamePool;
    for (int i = 0; i < botCount; ++i) {
        Object* bot = Object::Instantiate(prefab, SpawnPos(i), SpawnRot(i), parent);
        bot->SetName("Bot" + std::to_string(i + 1));
        bot->SetActive(true);
        bots.emplace_back(bot->transform());

        BotNameTag* tag = bot->GetComponentInChildren<BotNameTag>(true);
        // A bot without a tag stays in the list but uses up no nickname.
        if (!tag) continue;
        std::string nickname;
        if (pool.empty()) {
            nickname = "Player" + std::to_string(i + 1);
        } else {
            const int pick = engine::Random::Range(0, static_cast<int>(pool.size()));
            nickname = pool[static_cast<size_t>(pick)];
            // Erasing the drawn entry prevents repeats. With the 14 default names and a tag on
            // each bot, the fifteenth becomes "Player15".
            pool.erase(pool.begin() + pick);
        }
        tag->SetName(nickname);
        tags[bot->transform()->instanceId()] = tag;
    }
}

// With 4 set points, bot 1 stands exactly on point 1; bot 5 gets point 1 again and, being on the
// second lap, is moved 6 units off it.
Vector3 BotManager::SpawnPos(int i) const {
    const int n = static_cast<int>(spawnPoints.size());
    if (n > 0)
        if (const Transform* point = spawnPoints[static_cast<size_t>(i % n)].get()) {
            if (i / n == 0) return point->position();
            return point->position() + OnCircle(i, kLapRadius);
        }
    return transform()->position() + OnCircle(i, kFallbackRadius);
}

// Picks the point by the same index rule as SpawnPos, so position and facing come from one point.
Quaternion BotManager::SpawnRot(int i) const {
    const int n = static_cast<int>(spawnPoints.size());
    if (n > 0)
        if (const Transform* point = spawnPoints[static_cast<size_t>(i % n)].get()) return point->rotation();
    return Quaternion::identity;
}

void BotManager::HandNamesToControllers(const std::vector<std::string>& names) {
    HandNamesToHider(names);
    // Only the list is written here; the seekers turn names into bots in their Start or in
    // SetBots.
    if (BotSeekController* seekers = Object::FindObjectOfType<BotSeekController>()) seekers->botNames = names;
}

bool BotManager::FindLobbyCounts(int&, int&) { return false; }

void BotManager::HandNamesToHider(const std::vector<std::string>& names) {
    if (BotHideController* hiders = Object::FindObjectOfType<BotHideController>()) hiders->botNames = names;
}
