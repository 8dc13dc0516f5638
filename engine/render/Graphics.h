#pragma once
// Graphics: copies between textures and reads of the screen.

#include "engine/math/Color.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Graphics {
public:
    // Draws `source` over the whole of `target` (scaled to its size, bilinear), and makes
    // `target` the active render target. Null target: the screen. A pending Texture2D::Apply
    // is flushed first. Bytes are copied as stored (no sRGB conversion).
    static void Blit(const std::shared_ptr<Texture>& source, const std::shared_ptr<RenderTexture>& target);
};

class ScreenCapture {
public:
    // The screen as drawn so far this frame (3D and 2D), rows from the bottom. On the null
    // device: the main camera's clear colour (black without one).
    static std::vector<Color32> ReadScreen(int& width, int& height);
    // Writes the screen to a PNG file (top row first, as image files are); false on failure,
    // with a log line.
    static bool CaptureScreenshot(const std::string& path);
};

// PNG of `pixels` (rows from the bottom); false on failure, with a log line.
bool WritePng(const std::string& path, int width, int height, const std::vector<Color32>& pixels);

} // namespace engine
