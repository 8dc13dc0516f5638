#pragma once
// RenderTexture: a colour (RGBA8) target with an optional depth buffer that cameras and blits
// draw into. Pixels are read back with Texture2D::ReadPixels while it is the active target.
// On the null device the colour lives on the CPU: clears, blits and reads still work.

#include "engine/math/Color.h"
#include "engine/render/Texture.h"

#include <memory>
#include <vector>

namespace engine {

enum class RenderTextureFormat { ARGB32, Default };
enum class RenderTextureReadWrite { Default, sRGB, Linear };

class RenderTexture : public Texture {
public:
    // depthBits: 0 (none), 16 or 24. Sizes below 1 become 1; longest side 8192.
    RenderTexture(int width, int height, int depthBits = 24, RenderTextureFormat format = RenderTextureFormat::ARGB32,
                  RenderTextureReadWrite readWrite = RenderTextureReadWrite::Default);
    RenderTexture(const RenderTexture& other);
    ~RenderTexture() override;

    int depth() const { return depthBits_; }
    RenderTextureFormat format() const { return format_; }
    // Recorded only: pixels are stored bytes either way.
    RenderTextureReadWrite readWrite() const { return readWrite_; }
    // MSAA samples (1, 2, 4 or 8) of the colour; reads and sampling see the resolved image.
    int antiAliasing = 1;

    // The device copy is made at first use; Create makes it now. Release frees it (the next
    // use makes it again, cleared).
    bool Create();
    void Release();
    bool IsCreated() const { return static_cast<bool>(gpu()); }

    // Target of ReadPixels and of cameras without a target texture; null: the screen.
    static const std::shared_ptr<RenderTexture>& active();
    static void SetActive(std::shared_ptr<RenderTexture> target);

    // A pooled texture of that description; hand it back with ReleaseTemporary.
    static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depthBits = 0,
                                                       RenderTextureFormat format = RenderTextureFormat::ARGB32,
                                                       RenderTextureReadWrite readWrite = RenderTextureReadWrite::Default);
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);

    // Colour on the CPU, rows from the bottom: the content on the null device.
    std::vector<Color32>& cpuPixels() { return cpuPixels_; }
    const std::vector<Color32>& cpuPixels() const { return cpuPixels_; }

private:
    int depthBits_;
    RenderTextureFormat format_;
    RenderTextureReadWrite readWrite_;
    std::vector<Color32> cpuPixels_;
};

} // namespace engine
