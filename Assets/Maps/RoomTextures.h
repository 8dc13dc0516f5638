#pragma once
// RoomTextures: the procedural textures of room materials (wood grain, floor planks,
// wallpaper stripes, tiles, checker, fabric weave, polka dots, stars). Every texture tiles
// seamlessly, keeps its pixels on the CPU (colour sampling reads them) and is the same on
// every run for the same material.

#include "MapDef.h"

#include "engine/render/Texture2D.h"

#include <memory>
#include <vector>

namespace maps {

// Edge length of every pattern texture, in pixels.
inline constexpr int kPatternTextureSize = 128;

// Most threads a batch of pattern textures is painted on.
inline constexpr int kMaxPatternThreads = 4;

std::shared_ptr<engine::Texture2D> MakePatternTexture(const MaterialDef& material);

// The textures of `materials` in their order, painted on up to kMaxPatternThreads threads and
// uploaded on the calling thread; each is the same as MakePatternTexture of its material.
std::vector<std::shared_ptr<engine::Texture2D>> MakePatternTextures(const std::vector<const MaterialDef*>& materials);

} // namespace maps
