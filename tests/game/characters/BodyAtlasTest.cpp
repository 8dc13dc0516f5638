// The body's uv0 atlas: every triangle has texture space of its own, so the body paint
// can stamp any point of the surface without it showing up elsewhere.

#include "Assets/Characters/BodyMesh.h"
#include "Assets/Characters/CharacterFactory.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/SkinnedMeshRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

using namespace engine;

namespace {

using Tri = std::array<Vector2, 3>;

// Twice the signed area of the triangle; the sign gives the winding. (0,0), (1,0), (0,1) gives 1
// for an area of 0.5.
float Cross(const Vector2& a, const Vector2& b, const Vector2& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Do the two triangles share area? Touching along an edge or at a corner does not count.
bool OverlapWithArea(const Tri& p, const Tri& q) {
    const float eps = 1e-7f;
    for (const Tri* t : {&p, &q}) {
        for (int e = 0; e < 3; ++e) {
            const Vector2 a = (*t)[e], b = (*t)[(e + 1) % 3];
            // Separating axis test: two triangles are apart exactly when their projections onto
            // the normal of one of their six edges do not overlap.
            const Vector2 axis{-(b.y - a.y), b.x - a.x};
            const float len = std::sqrt(axis.x * axis.x + axis.y * axis.y);
            // An edge of no length has no normal to project on, and dividing by len would fail.
            if (len < 1e-12f) continue;
            float pmin = 1e30f, pmax = -1e30f, qmin = 1e30f, qmax = -1e30f;
            for (const Vector2& v : p) {
                // Dividing by len keeps the projections in uv units, so eps means the same for
                // short and long edges.
                const float d = (v.x * axis.x + v.y * axis.y) / len;
                pmin = std::min(pmin, d);
                pmax = std::max(pmax, d);
            }
            for (const Vector2& v : q) {
                const float d = (v.x * axis.x + v.y * axis.y) / len;
                qmin = std::min(qmin, d);
                qmax = std::max(qmax, d);
            }
            // Touching counts as apart: if one triangle ends at 0.5 and the other starts at 0.5,
            // 0.5 <= 0.5 + eps holds and they share no area.
            if (pmax <= qmin + eps || qmax <= pmin + eps) return false; // a separating axis
        }
    }
    return true;
}

class BodyAtlasTest : public ::testing::TestWithParam<int> {
protected:
    // The indices match the values and names in INSTANTIATE_TEST_SUITE_P below; a new look needs
    // an entry in both, because any index other than 0 or 1 yields the bot.
    std::shared_ptr<Mesh> BodyOf(int which) {
        Object* o = which == 0   ? CharacterFactory::CreatePlayer()
                    : which == 1 ? CharacterFactory::CreatePlayer2()
                                 : CharacterFactory::CreateBotTemplate();
        return o->GetComponentInChildren<SkinnedMeshRenderer>(true)->sharedMesh();
    }
    // Built before each test body runs, so there is a world for the factories to create their
    // objects in.
    World world;
};

} // namespace

TEST_P(BodyAtlasTest, NoTwoTrianglesShareTextureSpace) {
    const auto mesh = BodyOf(GetParam());
    const auto& uv = mesh->uv();
    const auto tris = mesh->triangles();
    // An assert, not an expect: the loop below indexes uv by vertex number and would read out of
    // range if the sizes differed.
    ASSERT_EQ(uv.size(), mesh->vertices().size());
    const size_t n = tris.size() / 3;
    // Without a lower bound an empty mesh would pass, as the loops below would check nothing.
    EXPECT_GT(n, 500u);
    EXPECT_LT(n, 8000u);

    std::vector<Tri> t(n);
    std::vector<float> minX(n), maxX(n), minY(n), maxY(n);
    for (size_t i = 0; i < n; ++i) {
        for (int k = 0; k < 3; ++k) {
            const Vector2 p = uv[tris[3 * i + k]];
            ASSERT_GE(p.x, 0.0f);
            ASSERT_LE(p.x, 1.0f);
            ASSERT_GE(p.y, 0.0f);
            ASSERT_LE(p.y, 1.0f);
            t[i][k] = p;
        }
        // Every triangle owns some texture space.
        EXPECT_GT(std::fabs(Cross(t[i][0], t[i][1], t[i][2])), 1e-9f) << "triangle " << i;
        // The bounding boxes let the sweep below reject most pairs without the full overlap test.
        minX[i] = std::min({t[i][0].x, t[i][1].x, t[i][2].x});
        maxX[i] = std::max({t[i][0].x, t[i][1].x, t[i][2].x});
        minY[i] = std::min({t[i][0].y, t[i][1].y, t[i][2].y});
        maxY[i] = std::max({t[i][0].y, t[i][1].y, t[i][2].y});
    }

    // Every pair, swept along u so that pairs whose boxes cannot meet are skipped.
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return minX[a] < minX[b]; });
    int overlaps = 0;
    for (size_t oi = 0; oi < n; ++oi) {
        const size_t i = order[oi];
        for (size_t oj = oi + 1; oj < n; ++oj) {
            const size_t j = order[oj];
            // The order is by minX, so each later triangle starts at least as far right and can be
            // skipped too: if i ends at u 0.20, the first j starting at 0.20 or beyond ends the
            // search.
            if (minX[j] >= maxX[i]) break;
            // Nothing is sorted along v, so a miss here rules out this pair only.
            if (minY[j] >= maxY[i] || minY[i] >= maxY[j]) continue;
            if (OverlapWithArea(t[i], t[j])) {
                // Only the first four overlaps are printed; the count goes on and is checked at
                // the end.
                if (++overlaps < 5) ADD_FAILURE() << "triangles " << i << " and " << j << " overlap in uv";
            }
        }
    }
    EXPECT_EQ(overlaps, 0);
}

TEST_P(BodyAtlasTest, SkinWeightsAreWholeAndBonesExist) {
    const auto mesh = BodyOf(GetParam());
    const int bones = static_cast<int>(mesh->bindposes().size());
    EXPECT_EQ(bones, HumanoidRig::kBoneCount);
    ASSERT_EQ(mesh->boneWeights().size(), mesh->vertices().size());
    for (const BoneWeight& w : mesh->boneWeights()) {
        float sum = 0;
        for (int k = 0; k < 4; ++k) {
            // Slots with zero weight need a valid bone index as well.
            EXPECT_GE(w.boneIndex[k], 0);
            EXPECT_LT(w.boneIndex[k], bones);
            EXPECT_GE(w.weight[k], 0.0f);
            sum += w.weight[k];
        }
        // Weights that do not add up to one would scale the vertex as well as move it when the
        // bones are blended.
        EXPECT_NEAR(sum, 1.0f, 1e-5f);
    }
    // Unit normals on the side the triangles face (clockwise seen from outside).
    const auto& v = mesh->vertices();
    const auto& nrm = mesh->normals();
    ASSERT_EQ(nrm.size(), v.size());
    for (const Vector3& n : nrm) EXPECT_NEAR(n.magnitude(), 1.0f, 1e-3f);
    const auto tris = mesh->triangles();
    int backwards = 0;
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const int a = tris[i], b = tris[i + 1], c = tris[i + 2];
        const Vector3 face = Vector3::Cross(v[b] - v[a], v[c] - v[a]);
        // Slivers are skipped because their cross product is too short to give a reliable
        // direction. Summing the three vertex normals judges the triangle as a whole, so one
        // smoothed normal leaning away does not decide it.
        if (face.sqrMagnitude() > 1e-12f && Vector3::Dot(face, nrm[a] + nrm[b] + nrm[c]) <= 0) ++backwards;
    }
    EXPECT_EQ(backwards, 0);
}

// The generated names replace the plain index in the test names, so a failure shows which look it
// belongs to.
INSTANTIATE_TEST_SUITE_P(Looks, BodyAtlasTest, ::testing::Values(0, 1, 2), [](const auto& info) {
    return std::string(info.param == 0 ? "Player" : info.param == 1 ? "Player2" : "Bot");
});

// The islands cover 9.25 square units in all, so they must be shrunk to fit. Each rect is compared
// with the size at the same index, so the packer must return them in input order.
TEST(BodyMeshTest, PackedIslandsStayApartInsideTheUnitSquare) {
    const std::vector<Vector2> sizes = {{3, 1}, {1, 1}, {0.5f, 2}, {2, 2}, {1, 0.25f}};
    const float gutter = 0.01f;
    const auto rects = BodyMesh::PackIslands(sizes, gutter);
    ASSERT_EQ(rects.size(), sizes.size());
    for (size_t i = 0; i < rects.size(); ++i) {
        // The factor 0.99 leaves room for float rounding.
        EXPECT_GE(rects[i].xMin(), gutter * 0.99f);
        EXPECT_LE(rects[i].xMax(), 1.0f);
        EXPECT_LE(rects[i].yMax(), 1.0f);
        // Proportions kept.
        EXPECT_NEAR(rects[i].width / rects[i].height, sizes[i].x / sizes[i].y, 1e-3f);
        for (size_t j = i + 1; j < rects.size(); ++j) {
            // Growing one rect by nearly a gutter on each side turns the spacing rule into an
            // overlap check: with a gutter of 0.01, neighbours closer than 0.0099 on both axes
            // fail.
            Rect grown(rects[i].x - gutter * 0.99f, rects[i].y - gutter * 0.99f, rects[i].width + gutter * 1.98f,
                       rects[i].height + gutter * 1.98f);
            EXPECT_FALSE(grown.Overlaps(rects[j])) << i << " and " << j;
        }
    }
}
