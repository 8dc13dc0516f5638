// The three rooms as shipped: every map file loads, and what the game finds by name, tag,
// size and surface in a room is there.

#include "RoomFixture.h"

#include "Assets/Maps/RoomNames.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <tuple>

namespace {

using engine::Bounds;
using engine::Color;
using engine::Object;
using engine::Vector3;
using maps::Kind;
using maps::testing::RoomTest;

// Matches the part anywhere in the name and is case-sensitive, so "Wall" is found in "Wallpaper"
// too.
bool Contains(const std::string& s, const char* part) {
    return s.find(part) != std::string::npos;
}

TEST_P(RoomTest, LoadsAsOneActiveRootNamedAfterTheMap) {
    EXPECT_EQ(room.def.root, GetParam());
    EXPECT_FALSE(room.def.displayName.empty());
    EXPECT_TRUE(room.root->activeSelf());
    EXPECT_EQ(room.root->transform()->parent(), nullptr);
    EXPECT_EQ(Object::Find(GetParam()), room.root);
    EXPECT_EQ(errors, 0);
}

TEST_P(RoomTest, IsAboutAHundredUnitsAcross) {
    // The lookup is tested before object() is called, so a room without this child ends in the
    // message below and not in a null dereference.
    Object* floor = room.root->transform()->Find("Floor") ? room.root->transform()->Find("Floor")->object() : nullptr;
    ASSERT_NE(floor, nullptr) << "a room's main floor is named \"Floor\"";
    const Vector3 size = floor->GetComponent<engine::MeshRenderer>()->bounds().size();
    EXPECT_GE(size.x, 90.0f);
    EXPECT_LE(size.x, 130.0f);
    EXPECT_GE(size.z, 90.0f);
    EXPECT_LE(size.z, 130.0f);
    // Ties the floor's top to the fixture's floorY, the height the stair test measures its
    // landings from.
    EXPECT_NEAR(floor->GetComponent<engine::MeshRenderer>()->bounds().max().y, floorY, 1e-3f);
}

TEST_P(RoomTest, NamesAndTagsFollowTheStructureRules) {
    std::set<std::string> names;
    for (const auto& [o, def] : objects) {
        const std::string& n = o->name();
        // insert reports false in second when the name is already in the set, so the second object
        // of a pair is the one named in the failure.
        EXPECT_TRUE(names.insert(n).second) << "duplicate name " << n;
        switch (def->kind) {
        // A wall has its tag checked here and then falls through to the structure-name check it
        // shares with roofs, doors, windows and trim.
        case Kind::Wall: EXPECT_EQ(o->tag(), "Wall") << n; [[fallthrough]];
        case Kind::Roof:
        case Kind::Door:
        case Kind::Window:
        case Kind::Trim: EXPECT_TRUE(maps::IsRoomStructureName(n)) << n << " should count as room structure"; break;
        case Kind::Floor:
            EXPECT_TRUE(Contains(n, "Floor")) << n;
            EXPECT_EQ(o->tag(), "Ground") << n;
            EXPECT_FALSE(maps::IsRoomStructureName(n)) << n;
            break;
        case Kind::Furniture:
            // Furniture must pass two name rules: this one, and through the fallthrough the rule
            // that it is not a structure name.
            EXPECT_TRUE(maps::IsFurnitureName(n)) << n << " uses a word kept for structure, floors or rugs";
            [[fallthrough]];
        case Kind::Stairs:
        case Kind::Rug:
        case Kind::Prop: EXPECT_FALSE(maps::IsRoomStructureName(n)) << n << " would stop shots like a wall"; break;
        }
        // Comparing two booleans checks both directions: a wall without the tag fails, and so does
        // a prop that carries it. The next line does the same for floors.
        EXPECT_EQ(o->tag() == "Wall", def->kind == Kind::Wall) << n;
        EXPECT_EQ(o->tag() == "Ground", def->kind == Kind::Floor) << n;
    }
    int walls = 0, windows = 0, doors = 0, roofs = 0;
    for (const auto& [o, def] : objects) {
        // Each comparison adds 0 or 1, so one pass counts all four kinds.
        walls += def->kind == Kind::Wall;
        windows += def->kind == Kind::Window;
        doors += def->kind == Kind::Door;
        roofs += def->kind == Kind::Roof;
    }
    EXPECT_GE(walls, 4);
    EXPECT_GE(windows, 1);
    EXPECT_GE(doors, 1);
    EXPECT_GE(roofs, 1);
}

// The hiding-spot search takes every mesh renderer whose bounds give a footprint of 2 to 22
// and a height of at least 3 and whose name avoids the structure words.
TEST_P(RoomTest, HasAtLeastTwelveHideableFurniturePieces) {
    int furniture = 0, hideable = 0;
    for (const auto& [o, def] : objects) {
        const Bounds b = o->GetComponent<engine::MeshRenderer>()->bounds();
        // The longer horizontal side is the footprint: a piece 3 wide and 10 deep counts as 10 and
        // fits, one of 3 by 24 does not.
        const float footprint = std::max(b.size().x, b.size().z);
        const bool fits = footprint >= 2.0f && footprint <= 22.0f && b.size().y >= 3.0f;
        if (def->kind == Kind::Furniture) {
            // Every furniture piece must fit, not just twelve of them; the count below then makes
            // sure there are enough.
            EXPECT_TRUE(fits) << o->name() << " footprint " << footprint << " height " << b.size().y;
            furniture += fits;
        }
        // This count takes objects of any kind, judged by bounds and name alone as the search
        // does, so a prop of the right size can add to it.
        bool named = true;
        for (const char* word : {"Wall", "Floor", "Ceil", "Wallpaper", "Window", "Door", "Rug", "Cards"})
            named = named && !Contains(o->name(), word);
        hideable += fits && named;
    }
    EXPECT_GE(furniture, 12);
    EXPECT_GE(hideable, 12);
}

TEST_P(RoomTest, EveryObjectIsDrawnWithReadableMeshAndTexturedMaterials) {
    for (const auto& [o, def] : objects) {
        auto* filter = o->GetComponent<engine::MeshFilter>();
        auto* renderer = o->GetComponent<engine::MeshRenderer>();
        ASSERT_TRUE(filter && renderer) << o->name();
        ASSERT_TRUE(filter->sharedMesh()) << o->name();
        EXPECT_TRUE(filter->sharedMesh()->isReadable()) << o->name();
        // One material per submesh, so each part of the mesh has a surface to draw and to read a
        // colour from.
        EXPECT_EQ(static_cast<int>(renderer->sharedMaterials().size()), filter->sharedMesh()->subMeshCount())
            << o->name();
        for (const auto& m : renderer->sharedMaterials()) {
            auto tex = std::dynamic_pointer_cast<engine::Texture2D>(m->GetTexture("_BaseMap"));
            ASSERT_TRUE(tex) << o->name();
            EXPECT_TRUE(tex->isReadable()) << o->name();
        }
        // These kinds must carry a box collider and no mesh collider; walls, floors, furniture,
        // stairs and props must have it the other way round. The two comparisons below fail if an
        // object has both or neither.
        const bool boxed = def->kind == Kind::Roof || def->kind == Kind::Door || def->kind == Kind::Window ||
                           def->kind == Kind::Trim || def->kind == Kind::Rug;
        EXPECT_EQ(o->GetComponent<engine::BoxCollider>() != nullptr, boxed) << o->name();
        EXPECT_EQ(o->GetComponent<engine::MeshCollider>() != nullptr, !boxed) << o->name();
    }
    EXPECT_FALSE(room.root->GetComponentsInChildren<engine::Light>().empty());
}

TEST_P(RoomTest, SpawnStandsAtHipHeightOnOpenFloor) {
    const Vector3 spawn = room.def.spawn.position;
    const engine::RaycastHit* ground = nullptr;
    const auto below = engine::Physics::RaycastAll(spawn, Vector3::down, 20.0f);
    // Takes the first hit tagged Ground in the order returned and passes over anything else, such
    // as a rug. The pointer refers into below, which must stay unchanged while ground is in use.
    for (const auto& hit : below)
        if (!ground && hit.collider->object()->CompareTag("Ground")) ground = &hit;
    ASSERT_NE(ground, nullptr);
    // Seven units is half the 14-unit capsule, so a character centred on the spawn has its feet at
    // floor level.
    EXPECT_NEAR(spawn.y - ground->point.y, 7.0f, 0.5f);
    // A character's capsule (radius 2.5, 14 tall) fits there.
    for (const auto& [o, def] : objects) {
        // The lowest sphere is centred about 2.5 above the floor with a radius of 2.5, so it
        // touches the floor and anything lying on it; those two kinds are left out.
        if (def->kind == Kind::Floor || def->kind == Kind::Rug) continue;
        // Three spheres stand in for the capsule: offsets of -4.5, 0 and 4.5 with radius 2.5 reach
        // from -7 to 7, and neighbours overlap by half a unit, leaving no gap.
        for (float dy : {-4.5f, 0.0f, 4.5f}) {
            auto* c = o->GetComponent<engine::Collider>();
            EXPECT_FALSE(c->Overlaps(spawn + Vector3{0, dy, 0}, 2.5f)) << o->name() << " stands in the spawn";
            // The bounds check also rejects a spot enclosed by an object whose surface is more
            // than 2.5 away from the sphere's centre.
            EXPECT_FALSE(c->bounds().Contains(spawn + Vector3{0, dy, 0})) << o->name() << " stands in the spawn";
        }
    }
}

// Stair ramps are laid over treads whose surroundings climb at 22 to 53 degrees; the rooms'
// stairs must be found that way: sampled from above on a 2.5-unit grid, the gradient over
// ±5 units between the treads' heights.
TEST_P(RoomTest, StairsClimbAtARampableGradientToARaisedSurface) {
    int flights = 0;
    for (const auto& [o, def] : objects) {
        if (def->kind != Kind::Stairs) continue;
        ++flights;
        // The first part's height and depth stand for every tread of the flight. A rise of 4 over
        // a run of 5, for example, gives about 38.7 degrees, inside the range.
        const float rise = def->parts[0].size.y;
        const float run = def->parts[0].size.z;
        const float deg = std::atan2(rise, run) * 180.0f / std::numbers::pi_v<float>;
        EXPECT_GE(deg, 22.0f) << o->name();
        EXPECT_LE(deg, 53.0f) << o->name();
        EXPECT_NEAR(rise, 4.0f, 0.6f) << o->name() << " risers should be about 4";

        const Bounds b = o->GetComponent<engine::MeshRenderer>()->bounds();
        int stairCells = 0;
        // Samples start one unit in from the bounds, which keeps them off the flight's outer
        // edges.
        for (float x = b.min().x + 1.0f; x < b.max().x - 1.0f; x += 2.5f)
            for (float z = b.min().z + 1.0f; z < b.max().z - 1.0f; z += 2.5f) {
                float h = 0, hx0 = 0, hx1 = 0, hz0 = 0, hz1 = 0;
                if (!SurfaceAt(x, z, h, true)) continue;
                // All four neighbours are needed for a gradient, so a cell with no surface on one
                // side is skipped and does not count towards the eight.
                if (!SurfaceAt(x - 5, z, hx0) || !SurfaceAt(x + 5, z, hx1) || !SurfaceAt(x, z - 5, hz0) ||
                    !SurfaceAt(x, z + 5, hz1))
                    continue;
                // Opposite samples are 10 units apart, hence the division. A height difference of
                // 8 along z and none along x gives 0.8, or about 38.7 degrees. The limits on the
                // next line are the tangents of 22 and 53 degrees, so no angle has to be computed.
                const float g = std::hypot((hx1 - hx0) / 10.0f, (hz1 - hz0) / 10.0f);
                stairCells += g >= 0.40402624f && g <= 1.3270448f;
            }
        EXPECT_GE(stairCells, 8) << o->name();

        // Past the top step the floor goes on at the top step's height: a raised surface
        // wide enough to stand on.
        const float top = rise * static_cast<float>(def->parts.size());
        // With risers of 4, two treads reach only 8 and fail, while three reach 12 and pass.
        EXPECT_GE(top, 10.0f) << o->name();
        for (float across : {-2.5f, 0.0f, 2.5f}) {
            // Local space has the flight starting at z = 0 and climbing along +z, so run times the
            // number of parts is its far end, and the sample lies 3 units past it. TransformPoint
            // then applies the way the stairs are turned in the room.
            const Vector3 beyond = o->transform()->TransformPoint({across, 0.0f, run * def->parts.size() + 3.0f});
            float h = 0;
            ASSERT_TRUE(SurfaceAt(beyond.x, beyond.z, h)) << o->name();
            EXPECT_NEAR(h, floorY + top, 0.75f) << o->name() << " top landing";
        }
    }
    // Without this, a room with no stairs would pass, since the loop would check nothing.
    EXPECT_GE(flights, 1);
}

// Hiders take the colour of the surface a ray meets, read from the material's texture at the
// hit's texture coordinate: those colours must differ across the room.
TEST_P(RoomTest, SurfaceColoursAtRayHitsVaryAcrossTheRoom) {
    std::vector<Color> seen;
    const Vector3 eye = room.def.spawn.position;
    // 48 headings, 7.5 degrees apart, at three tilts make 144 rays. The tilts of 0, 0.35 and 0.8
    // look level, about 19 and about 39 degrees down, so walls, furniture and floor can all be
    // met.
    for (int i = 0; i < 48; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / 48.0f;
        for (float down : {0.0f, 0.35f, 0.8f}) {
            engine::RaycastHit hit;
            const Vector3 dir = Vector3{std::sin(a), -down, std::cos(a)}.normalized();
            if (!engine::Physics::Raycast(eye, dir, hit, 200.0f)) continue;
            Color c;
            if (ColourAt(hit, c)) seen.push_back(c);
        }
    }
    // Misses and hits without a readable colour were skipped above; at least 100 of the 144 rays
    // must have given a colour for the next checks to mean anything.
    ASSERT_GE(seen.size(), 100u);
    std::set<std::tuple<int, int, int>> distinct;
    float spread = 0.0f;
    for (const Color& c : seen) {
        // Rounds each channel down to an eighth, so near-equal shades count once: 0.55 and 0.60
        // both become 4.
        distinct.insert({static_cast<int>(c.r * 8), static_cast<int>(c.g * 8), static_cast<int>(c.b * 8)});
        for (const Color& d : seen)
            spread = std::max(
                spread, std::sqrt((c.r - d.r) * (c.r - d.r) + (c.g - d.g) * (c.g - d.g) + (c.b - d.b) * (c.b - d.b)));
    }
    // The two limits complement each other: ten bins rule out a room of only two contrasting
    // colours, and the spread rules out ten close shades of one colour.
    EXPECT_GE(distinct.size(), 10u);
    EXPECT_GE(spread, 0.5f);
}

// The map name becomes part of the test's name, so it may hold only letters, digits and
// underscores, and no two maps may share one.
INSTANTIATE_TEST_SUITE_P(Maps, RoomTest, ::testing::ValuesIn(maps::kRoomMaps),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
