#pragma once
// BodyMesh: a skinned body made of rounded parts (torso, limbs, head, hats), each a closed
// surface of revolution around an axis, with one uv0 atlas in which every part owns its own
// rectangle. Within a rectangle u runs once around the part and v from one end to the other,
// so no two triangles share texture space: the body paint can stamp any point on its own texels.
//
// Units: the rig's pivot space (HumanoidRig). Skinning: each vertex follows at most two bones,
// cross-faded smoothly between the stations listed along its part's axis.

#include "Assets/Characters/HumanoidRig.h"

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A bone that fully owns the vertices `at` world units along the part's axis from its end `a`
// (negative: beyond `a`). Between two stations the weight cross-fades with a smooth step.
struct WeightStation {
    float at = 0;
    HumanoidRig::Bone bone = HumanoidRig::Hips;
};

// What the texture painter learns about one point of a part's surface (rest pose).
struct SurfacePoint {
    engine::Vector3 position;
    engine::Vector3 normal;
    float u = 0;     // 0..1 around the part, from its seam
    float v = 0;     // 0..1 from the pole at `a` to the pole at `b`
    float along = 0; // distance along the axis from `a` (negative on the cap beyond `a`)
};

struct BodyPartDef {
    std::string name;
    engine::Vector3 a, b;                           // axis ends; equal ends take `axisHint`
    engine::Vector3 axisHint = engine::Vector3::up; // axis direction of a part whose ends meet
    float radiusA = 1, radiusB = 1;                 // radius at each end (tapers linearly between)
    float capA = 1, capB = 1;                       // depth of each rounded end, as a share of its radius
    float bulge = 0;                                // extra radius at the middle of the axis, as a share
    engine::Vector3 side = engine::Vector3::back;   // where the seam (u = 0) runs; the first squash axis
    engine::Vector2 squash{1, 1};                   // cross-section scale along `side` and across it
    int segments = 12;                              // around
    int rings = 10;                                 // along, pole to pole
    float texelDensity = 1;                         // share of the atlas per unit of surface
    std::vector<WeightStation> weights;             // at least one, ordered by `at`
    std::function<engine::Color(const SurfacePoint&)> paint;
};

struct BodyMeshData {
    std::shared_ptr<engine::Mesh> mesh;         // skinned, bones in HumanoidRig order
    std::shared_ptr<engine::Texture2D> texture; // the parts painted into their atlas rectangles
    std::vector<engine::Rect> islands;          // per part, its atlas rectangle (uv units)
};

class BodyMesh {
public:
    // Gap kept around every atlas rectangle, in texels of the paint canvas (512): bilinear reads
    // never bleed into a neighbour.
    static constexpr float kGutterTexels = 3.0f;

    // Builds the mesh and paints a texture of textureSize × textureSize texels.
    static BodyMeshData Build(const std::string& name, const std::vector<BodyPartDef>& parts,
                              const RigProportions& rig, int textureSize);

    // Rest-pose point of a part's surface at (v along, phi around in radians), and its normal.
    static SurfacePoint Evaluate(const BodyPartDef& part, float v, float phi);

    // Places one rectangle of the given sizes (any units) per entry in the unit square with the
    // gutter between them, as large as they fit. Empty when nothing fits.
    static std::vector<engine::Rect> PackIslands(const std::vector<engine::Vector2>& sizes, float gutter);
};
