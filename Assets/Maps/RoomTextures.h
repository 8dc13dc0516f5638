#pragma once
// RoomTextures: the procedural textures of room materials (wood grain, floor planks,
// wallpaper stripes, tiles, checker, fabric weave, polka dots, stars). Every texture tiles
// seamlessly, keeps its pixels on the CPU (colour sampling reads them) and is the same on
// every run for the same material.

#include "MapDef.h"

#include "engine/render/Texture2D.h"

#include <memory>

namespace maps {

// Edge length of every pattern texture, in pixels.
inline constexpr int kPatternTextureSize = 128;

std::shared_ptr<engine::Texture2D> MakePatternTexture(const MaterialDef& material);

} // namespace maps
