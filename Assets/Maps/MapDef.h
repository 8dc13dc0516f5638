#pragma once
// MapDef: one room as plain data, read from a map file (see README.md for the format) and
// turned into scene objects by BuildRoom. Lengths in world units (a character is about 14
// tall), angles in degrees, positions relative to the room's root.

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

#include <string>
#include <vector>

namespace maps {

// Procedural texture pattern of a material (RoomTextures.h draws them).
enum class Pattern { Plain, Wood, Planks, Stripes, Tiles, Checker, Fabric, Dots, Stars };

struct MaterialDef {
    std::string name;
    Pattern pattern = Pattern::Plain;
    // Pattern colours (1 to 6 in a file): base first, then accents. Missing accents are derived
    // from the base; no colours at all draw white.
    std::vector<engine::Color> colors;
    // World units covered by one repeat of the texture.
    float tile = 10.0f;
    // Glow added on top of the lit colour (lamp shades, window glass); black is none.
    engine::Color emission{0.0f, 0.0f, 0.0f, 1.0f};
    // 0 (matte) .. 1 (glossy).
    float smoothness = 0.15f;
};

enum class Shape { Box, Cylinder, Sphere };

// One primitive of an object, placed in the object's own space.
struct PartDef {
    Shape shape = Shape::Box;
    engine::Vector3 position; // centre
    engine::Vector3 euler;
    engine::Vector3 size{1, 1, 1}; // edge lengths of the part's own box
    // Box: radius of the rounded edges (0 = sharp), at most half the smallest edge.
    float round = 0.0f;
    // Cylinder: top radius as a fraction of the bottom one (1 = straight, < 1 = cone or shade).
    float taper = 1.0f;
    // Cylinder and sphere: segments around.
    int segments = 16;
    // Index into MapDef::materials.
    int material = 0;
};

// What an object is to the game; it decides the defaults of tag, collider and shadows, and
// which naming rules the object must follow.
enum class Kind { Floor, Wall, Roof, Door, Window, Trim, Stairs, Furniture, Rug, Prop };

enum class ColliderKind { None, Box, Mesh };

struct ObjectDef {
    std::string name;
    Kind kind = Kind::Prop;
    std::string tag;          // "Untagged" unless the kind or the file says otherwise
    engine::Vector3 position; // pivot
    engine::Vector3 euler;
    ColliderKind collider = ColliderKind::Mesh;
    bool castShadows = true;
    // Parts in the object's space; stairs are expanded into one box part per step.
    std::vector<PartDef> parts;
};

struct PoseDef {
    engine::Vector3 position;
    engine::Vector3 euler;
};

enum class LightKind { Directional, Point };

struct LightDef {
    std::string name;
    LightKind kind = LightKind::Point;
    engine::Vector3 position;
    engine::Vector3 euler;
    engine::Color color = engine::Color::white;
    float intensity = 1.0f;
    float range = 60.0f; // point lights
};

struct MapDef {
    std::string root;        // name of the room's root object ("Room", "Room2", ...)
    std::string displayName; // shown on the map button
    // The player's start: position at hip height (about 7 above the floor), Euler angles.
    PoseDef spawn;
    // Camera poses for looking at the room: a home shot and a high corner.
    PoseDef homeView;
    PoseDef cornerView;
    std::vector<MaterialDef> materials;
    std::vector<LightDef> lights;
    std::vector<ObjectDef> objects;
};

} // namespace maps
