#pragma once
// StairRampBuilder: finds a room's staircases by sampling its surface heights on a grid and lays
// an invisible solid box ramp over each flight, so characters and the navigation mesh can take
// the stairs as a slope. Runs once per room: the ramps go under the room's child
// "AutoStairRamps", whose presence marks the room as done.
//
// Regions grow over the four edge neighbours of a cell. A flight is a region of stair cells with
// at least MinTreads tread levels, each no more than a character's step (CharacterClimb::kStep)
// above the one below: the edge of a table, a sofa or a bed (one ledge, or a rise no one steps)
// is none. A ramp's low end reaches down to the surface
// in front of the flight, so it starts on the floor (or the landing) the flight rises from.
//
// The ramps are for the seekers' navigation mesh only: the bake climbs less than a riser, so it
// needs the slope to join the treads, but a character on the ramp's face would stand up to two
// units above the tread below it. The controllers step a whole riser and walk the treads
// themselves, so the container stays inactive except while a mesh is baked (SetRampsSolid).
//
// Lengths are world units, angles degrees.

#include "Assets/Characters/CharacterClimb.h"

#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"

#include <vector>

namespace engine {
class Transform;
}

class StairRampBuilder {
public:
    // Child of the room that holds the ramps.
    static constexpr const char* ContainerName = "AutoStairRamps";
    // Spacing of the sampling grid.
    static constexpr float ScanStep = 2.5f;
    // Height above the floor the samples are cast from.
    static constexpr float PlayableRise = 32.0f;
    // Gradient range of a stair cell (compared as tangents).
    static constexpr float SlopeMinDeg = 22.0f;
    static constexpr float SlopeMaxDeg = 53.0f;
    // A sample tilted less than this from straight up is a flat tread.
    static constexpr float TreadFlatDeg = 18.0f;
    // Least height difference within a stair region.
    static constexpr float MinRise = 4.0f;
    // Steepest ramp built: no steeper than characters walk.
    static constexpr float MaxRampDeg = CharacterClimb::kSlope;
    // Least horizontal distance between a region's low and high ends.
    static constexpr float MinRun = 4.0f;
    // Least number of cells in a stair region.
    static constexpr int MinCells = 8;
    // Least number of tread levels in a flight; heights closer than TreadGap are one level.
    static constexpr int MinTreads = 3;
    static constexpr float TreadGap = 1.0f;
    // Least dot product between a region's seed direction and a joining cell's direction.
    static constexpr float DirMergeDot = 0.5f;
    // Ramp box thickness.
    static constexpr float Thickness = 2.0f;
    // How far the ramp's top face lies above the line between the region's end centres.
    static constexpr float SurfaceLift = 0.4f;
    // Extra length at each end and extra width at each side of a ramp.
    static constexpr float LengthMargin = 3.0f;
    static constexpr float WidthMargin = 2.5f;
    // Layer of the ramp objects (the default layer).
    static constexpr int RampLayer = 0;
    // Most cells along either side of the sampling grid (640 units at ScanStep); a larger
    // floor is sampled over this span around the room's centre.
    static constexpr int MaxGridSide = 256;

    // Builds the ramps of `room` unless it has them already. Does nothing for a missing room.
    static void EnsureRampsForRoom(engine::Transform* room);

    // Puts the ramps of `room` into the physics world (`solid`) or takes them out. Nothing for a
    // room without ramps.
    static void SetRampsSolid(engine::Transform* room, bool solid);

    // Whether `point` (a navigation mesh point) lies on a ramp's face rather than on the room:
    // more than OnRampRise above the room's surface straight below it. Call between bakes.
    static bool IsOnRamp(const engine::Transform* room, const engine::Vector3& point);
    static constexpr float OnRampRise = 1.0f;

    // Whether the sampled heights of a region make a flight: at least MinTreads levels, each
    // within a step of the one below.
    static bool IsFlight(std::vector<float> heights);

private:
    // Highest hit on the room straight below `origin`.
    static bool SampleSurface(const engine::Transform* roomTf, const engine::Vector3& origin, float& y,
                              float& normalAngle, bool& isExistingRamp);
    // The room's floor: the widest low, flat solid collider under it; else just above R's bottom.
    static void FindFloor(const engine::Transform* room, const engine::Bounds& rb, float& floorY,
                          engine::Bounds& floorBounds);
    static bool RoomRendererBounds(const engine::Transform* room, engine::Bounds& b);
};
