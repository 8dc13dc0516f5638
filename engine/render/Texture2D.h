#pragma once
// Texture2D: RGBA8 pixels on the CPU, uploaded by Apply. Row 0 is the bottom row, as texture
// coordinates count (v = 0 at the bottom). Pixels are stored bytes: no sRGB conversion
// anywhere (sampling, blits and reads return what was stored).

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

// Every format is held as RGBA8; the others only tell how the data was meant.
enum class TextureFormat { RGBA32, ARGB32, RGB24, Alpha8 };

class Texture2D : public Texture {
public:
    // Sizes below 1 become 1; the pixels start transparent black. Longest side 8192.
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = true);
    Texture2D(const Texture2D& other) = default;
    ~Texture2D() override;

    TextureFormat format() const { return format_; }
    bool mipChain() const { return mipChain_; }
    int mipmapCount() const override;
    // False after Apply(…, makeNoLongerReadable = true); the pixel calls then log and do nothing.
    bool isReadable() const { return readable_; }

    // Coordinates outside the texture follow the wrap mode.
    Color GetPixel(int x, int y) const;
    // Bilinear read at texture coordinate (u, v), wrap mode applied.
    Color GetPixelBilinear(float u, float v) const;
    // Outside the texture: ignored.
    void SetPixel(int x, int y, const Color& color);
    void SetPixel32(int x, int y, Color32 color);

    // Row-major from the bottom row, width × height entries.
    const std::vector<Color32>& GetPixels32() const { return pixels_; }
    std::vector<Color> GetPixels() const;
    // Wrong lengths are refused with a log line.
    void SetPixels32(std::span<const Color32> pixels);
    void SetPixels(std::span<const Color> pixels);
    // A block of blockWidth × blockHeight pixels with its lower-left corner at (x, y); parts
    // outside the texture are clipped.
    void SetPixels32(int x, int y, int blockWidth, int blockHeight, std::span<const Color32> pixels);
    // Direct access to the pixels; call Apply after writing.
    Color32* data() { return pixels_.data(); }

    // Marks the pixels for upload. The device uploads at most once per frame, at first use,
    // whatever the number of Apply calls.
    void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
    // New size (pixels cleared to transparent black).
    bool Reinitialize(int width, int height);

    // Copies the pixels of `source` in the active render target (RenderTexture::active(), or
    // the screen when none) to (destX, destY) of this texture. Rows count from the bottom on
    // both sides. Parts outside either side are clipped. Needs Apply to reach the device.
    void ReadPixels(const Rect& source, int destX, int destY, bool recalculateMipMaps = true);

    // PNG, JPEG, BMP or TGA bytes; on failure the texture is unchanged and false returned.
    bool LoadImage(std::span<const uint8_t> bytes);
    std::vector<uint8_t> EncodeToPNG() const;

    // Shared 4 × 4 opaque white and black textures.
    static const std::shared_ptr<Texture2D>& whiteTexture();
    static const std::shared_ptr<Texture2D>& blackTexture();
    // Image file under the resource folders ("Sprites/Loupe" → .png/.jpg/.tga), or null.
    static std::shared_ptr<Texture2D> LoadResource(std::string_view path);

private:
    int Index(int x, int y) const; // wrap mode applied
    bool CheckReadable(const char* what) const;

    TextureFormat format_;
    bool mipChain_;
    bool readable_ = true;
    std::vector<Color32> pixels_;
};

} // namespace engine
