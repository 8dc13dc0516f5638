#pragma once
// One shipped room, loaded in a fresh World, with the probes the game itself uses on rooms:
// surface heights sampled from above and the colour at a ray hit.

#include "Assets/Maps/MapLoader.h"

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/testing/Harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace maps::testing {

class RoomTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        room = LoadRoom(GetParam());
        ASSERT_NE(room.root, nullptr) << GetParam() << " did not load";
        for (const auto& line : h.logLines()) errors += line.level == engine::LogLevel::Error;
        auto* t = room.root->transform();
        ASSERT_GE(t->childCount(), static_cast<int>(room.def.objects.size()));
        for (size_t i = 0; i < room.def.objects.size(); ++i)
            objects.emplace_back(t->GetChild(static_cast<int>(i))->object(), &room.def.objects[i]);
        if (auto* floor = t->Find("Floor"))
            floorY = floor->object()->GetComponent<engine::MeshRenderer>()->bounds().max().y;
    }

    // Highest surface of the room below (x, floorY + 32, z), as the stair-ramp scan samples it;
    // `tread` also asks for a flat top (normal within 18 degrees of straight up).
    bool SurfaceAt(float x, float z, float& height, bool tread = false) const {
        const auto hits =
            engine::Physics::RaycastAll({x, floorY + 32.0f, z}, engine::Vector3::down, 102.0f,
                                        engine::Physics::kAllLayers, engine::QueryTriggerInteraction::Ignore);
        const engine::RaycastHit* best = nullptr;
        for (const auto& hit : hits)
            if (hit.collider && hit.collider->transform()->IsChildOf(room.root->transform()) &&
                (!best || hit.point.y > best->point.y))
                best = &hit;
        if (!best) return false;
        height = best->point.y;
        if (!tread) return true;
        const float up = std::clamp(best->normal.y / std::max(best->normal.magnitude(), 1e-6f), -1.0f, 1.0f);
        return std::acos(up) * 57.29578f < 18.0f;
    }

    // Colour of the surface at a ray hit: the renderer's first material, tint times its texture
    // at the hit's texture coordinate (mesh colliders) or at the centre of the mesh's uv box.
    static bool ColourAt(const engine::RaycastHit& hit, engine::Color& out) {
        auto* renderer = hit.collider ? hit.collider->object()->GetComponent<engine::MeshRenderer>() : nullptr;
        if (!renderer || !renderer->sharedMaterial()) return false;
        const auto& m = renderer->sharedMaterial();
        engine::Vector2 uv = hit.textureCoord;
        if (!dynamic_cast<engine::MeshCollider*>(hit.collider) || (uv.x == 0.0f && uv.y == 0.0f)) {
            const auto& mesh = renderer->object()->GetComponent<engine::MeshFilter>()->sharedMesh();
            float u0 = 1e9f, u1 = -1e9f, v0 = 1e9f, v1 = -1e9f;
            for (const auto& t : mesh->uv()) {
                u0 = std::min(u0, t.x), u1 = std::max(u1, t.x), v0 = std::min(v0, t.y), v1 = std::max(v1, t.y);
            }
            uv = {(u0 + u1) * 0.5f, (v0 + v1) * 0.5f};
        }
        auto tex = std::dynamic_pointer_cast<engine::Texture2D>(m->GetTexture("_BaseMap"));
        const engine::Color tint = m->GetColor("_BaseColor");
        out = tex ? tint * tex->GetPixelBilinear(uv.x, uv.y) : tint;
        return true;
    }

    engine::testkit::Harness h;
    LoadedRoom room;
    std::vector<std::pair<engine::Object*, const ObjectDef*>> objects;
    float floorY = 0.0f;
    int errors = 0;
};

} // namespace maps::testing
