/*
 * Copies textures through the current RenderModule's device and reads the screen back into memory.
 * A screenshot runs from ReadScreen through an alpha fix to WritePng, with rows kept bottom first
 * until the file is written.
 */
#include "engine/render/Graphics.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Screen.h"

#include <stb_image_write.h>

namespace engine {

void Graphics::Blit(const std::shared_ptr<Texture>& source, const std::shared_ptr<RenderTexture>& target) {
    if (!source) {
        Log::Warning("Graphics.Blit: no source texture");
        return;
    }
    RenderModule::Current().device().Blit(*source, target.get());
    // Reached only with a source; a missing one returns earlier and leaves the active target as it
    // was.
    RenderTexture::SetActive(target);
}

std::vector<Color32> ScreenCapture::ReadScreen(int& width, int& height) {
    width = Screen::width();
    height = Screen::height();
    std::vector<Color32> pixels(static_cast<size_t>(width) * height);
    RenderModule& rm = RenderModule::Current();
    // Pending canvas drawing has to reach the device first, or the read would miss it.
    rm.FlushCanvas();
    rm.device().ReadPixels(nullptr, RectInt{0, 0, width, height}, pixels.data());
    return pixels;
}

bool ScreenCapture::CaptureScreenshot(const std::string& path) {
    int w = 0, h = 0;
    std::vector<Color32> pixels = ReadScreen(w, h);
    // A picture of the screen is opaque whatever alpha the clear left behind.
    for (Color32& c : pixels) c.a = 255;
    return WritePng(path, w, h, pixels);
}

bool WritePng(const std::string& path, int width, int height, const std::vector<Color32>& pixels) {
    if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height) {
        Log::Error("WritePng: no pixels for '" + path + "'");
        return false;
    }
    // The flip setting is global in stb_image_write, so it is put back to 0 before the result is
    // checked, on failure as well. The stride is width * 4 because the rows are tightly packed.
    stbi_flip_vertically_on_write(1);
    const int ok = stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4);
    stbi_flip_vertically_on_write(0);
    if (!ok) {
        Log::Error("WritePng: cannot write '" + path + "'");
        return false;
    }
    return true;
}

} // namespace engine
