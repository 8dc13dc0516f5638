/*
 * Keeps an image as four-byte pixels in CPU memory, row 0 at the bottom, and reads, edits, decodes
 * and encodes it there. Pixel writes change only that array; Apply raises the version that marks
 * new content to upload, while Reinitialize and LoadImage raise it themselves. Most pixel access
 * first asks CheckReadable, which logs an error and makes the call do nothing once the texture has
 * been made unreadable. Reads outside the image wrap by the wrap mode, whereas writes outside it
 * are dropped.
 */
#include "engine/render/Texture2D.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/math/Mathf.h"
#include "engine/render/Device.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace engine {

namespace {

constexpr int kMaxSide = 8192;

int ClampSide(int v) { return std::clamp(v, 1, kMaxSide); }

// Maps any index into 0..n-1; n must be at least 1. The added n or period corrects C++'s negative
// remainders: Repeat with n = 4 takes -1 to 3.
int WrapIndex(int i, int n, TextureWrapMode mode) {
    switch (mode) {
    case TextureWrapMode::Clamp: return std::clamp(i, 0, n - 1);
    case TextureWrapMode::Mirror: {
        // Mirror runs forwards then backwards over 2n steps and repeats the edge pixel: with n =
        // 4, index 4 gives 8 - 1 - 4 = 3, and -1 becomes 7 and then 0.
        const int period = 2 * n;
        int m = ((i % period) + period) % period;
        return m < n ? m : period - 1 - m;
    }
    case TextureWrapMode::Repeat:
    default: return ((i % n) + n) % n;
    }
}

// Image resources are registered with the resource loader once per process.
const bool kLoadersRegistered = [] {
    // Runs during static initialisation; the bool exists only to give the registration something
    // to initialise.
    Resources::RegisterLoader<Texture2D>([](std::string_view p) { return Texture2D::LoadResource(p); });
    Resources::RegisterLoader<Sprite>([](std::string_view p) { return Sprite::LoadResource(p); });
    return true;
}();

} // namespace

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain) : format_(format), mipChain_(mipChain) {
    (void)kLoadersRegistered;
    // Sides are forced into 1..kMaxSide, so pixels_ is never empty and the wrapping never divides
    // by zero. The pixels start as transparent black.
    width_ = ClampSide(width);
    height_ = ClampSide(height);
    pixels_.assign(static_cast<size_t>(width_) * height_, Color32{0, 0, 0, 0});
}

Texture2D::~Texture2D() = default;

int Texture2D::mipmapCount() const {
    if (!mipChain_) return 1;
    int levels = 1;
    // Counts halvings of the longer side down to 1, rounding down: 256x64 gives 9 levels, and a
    // longer side of 5 gives 3 (5, 2, 1).
    for (int s = std::max(width_, height_); s > 1; s /= 2) ++levels;
    return levels;
}

int Texture2D::Index(int x, int y) const {
    return WrapIndex(y, height_, wrapMode) * width_ + WrapIndex(x, width_, wrapMode);
}

bool Texture2D::CheckReadable(const char* what) const {
    if (readable_) return true;
    Log::Error(std::string("Texture2D.") + what + ": the texture is not readable");
    return false;
}

Color Texture2D::GetPixel(int x, int y) const {
    if (!CheckReadable("GetPixel")) return Color::clear;
    return Color(pixels_[static_cast<size_t>(Index(x, y))]);
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
    if (!CheckReadable("GetPixelBilinear")) return Color::clear;
    // Pixel centres lie at half coordinates, hence the 0.5. At width 4, u = 0.5 gives fx = 1.5, an
    // even blend of columns 1 and 2; u = 0 gives -0.5 and blends column -1, found by the wrap
    // mode, with column 0.
    const float fx = u * width_ - 0.5f, fy = v * height_ - 0.5f;
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const float tx = fx - x0, ty = fy - y0;
    auto at = [&](int x, int y) { return Color(pixels_[static_cast<size_t>(Index(x, y))]); };
    const Color bottom = Color::LerpUnclamped(at(x0, y0), at(x0 + 1, y0), tx);
    const Color top = Color::LerpUnclamped(at(x0, y0 + 1), at(x0 + 1, y0 + 1), tx);
    return Color::LerpUnclamped(bottom, top, ty);
}

void Texture2D::SetPixel(int x, int y, const Color& color) { SetPixel32(x, y, Color32(color)); }

void Texture2D::SetPixel32(int x, int y, Color32 color) {
    if (!CheckReadable("SetPixel")) return;
    // The wrap mode is deliberately not applied here, so drawing past an edge does not reappear on
    // the other side.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(y) * width_ + x] = color;
}

std::vector<Color> Texture2D::GetPixels() const {
    std::vector<Color> out;
    if (!CheckReadable("GetPixels")) return out;
    out.reserve(pixels_.size());
    for (Color32 c : pixels_) out.emplace_back(c);
    return out;
}

void Texture2D::SetPixels32(std::span<const Color32> pixels) {
    if (!CheckReadable("SetPixels32")) return;
    // The count must match exactly; otherwise nothing is written.
    if (pixels.size() != pixels_.size()) {
        Log::Error("Texture2D.SetPixels32: " + std::to_string(pixels.size()) + " pixels for a " +
                   std::to_string(width_) + "x" + std::to_string(height_) + " texture");
        return;
    }
    std::copy(pixels.begin(), pixels.end(), pixels_.begin());
}

void Texture2D::SetPixels(std::span<const Color> pixels) {
    if (!CheckReadable("SetPixels")) return;
    if (pixels.size() != pixels_.size()) {
        Log::Error("Texture2D.SetPixels: " + std::to_string(pixels.size()) + " pixels for a " +
                   std::to_string(width_) + "x" + std::to_string(height_) + " texture");
        return;
    }
    for (size_t i = 0; i < pixels.size(); ++i) pixels_[i] = Color32(pixels[i]);
}

void Texture2D::SetPixels32(int x, int y, int blockWidth, int blockHeight, std::span<const Color32> pixels) {
    if (!CheckReadable("SetPixels32")) return;
    // The block may bring more pixels than it needs, but not fewer.
    if (blockWidth <= 0 || blockHeight <= 0 || pixels.size() < static_cast<size_t>(blockWidth) * blockHeight) {
        Log::Error("Texture2D.SetPixels32: the block does not match its pixels");
        return;
    }
    for (int by = 0; by < blockHeight; ++by)
        for (int bx = 0; bx < blockWidth; ++bx) {
            const int tx = x + bx, ty = y + by;
            // Skips just the pixels that fall outside. The source index still follows the full
            // block width, so the visible part stays aligned.
            if (tx < 0 || ty < 0 || tx >= width_ || ty >= height_) continue;
            pixels_[static_cast<size_t>(ty) * width_ + tx] = pixels[static_cast<size_t>(by) * blockWidth + bx];
        }
}

// The mipmap flag has no effect here. Making the texture unreadable only blocks later access
// through CheckReadable; the pixel array stays in memory.
void Texture2D::Apply(bool /*updateMipmaps*/, bool makeNoLongerReadable) {
    Touch();
    if (makeNoLongerReadable) readable_ = false;
}

// The old content is lost even when the size stays the same.
bool Texture2D::Reinitialize(int width, int height) {
    width_ = ClampSide(width);
    height_ = ClampSide(height);
    pixels_.assign(static_cast<size_t>(width_) * height_, Color32{0, 0, 0, 0});
    Touch();
    return true;
}

// Copies from the active render texture, or from the screen when there is none, into the CPU
// pixels. The version is not raised, so Apply is still needed for the result to count as new
// content.
void Texture2D::ReadPixels(const Rect& source, int destX, int destY, bool /*recalculateMipMaps*/) {
    if (!CheckReadable("ReadPixels")) return;
    const std::shared_ptr<RenderTexture>& target = RenderTexture::active();
    int srcW = 0, srcH = 0;
    if (target) {
        srcW = target->width();
        srcH = target->height();
    } else {
        srcW = Screen::width();
        srcH = Screen::height();
    }
    // Clip the source to the target and the destination to this texture.
    int sx = Mathf::RoundToInt(source.x), sy = Mathf::RoundToInt(source.y);
    int w = Mathf::RoundToInt(source.width), h = Mathf::RoundToInt(source.height);
    int dx = destX, dy = destY;
    // Trims one axis, moving source and destination together so that pixels keep their pairing.
    // With s = -3, d = 0, len = 10 it gives s = 0, d = 3, len = 7. A length of zero or less means
    // no overlap, which is tested below.
    auto clip = [](int& s, int& d, int& len, int srcMax, int dstMax) {
        if (s < 0) { d -= s; len += s; s = 0; }
        if (d < 0) { s -= d; len += d; d = 0; }
        len = std::min({len, srcMax - s, dstMax - d});
    };
    clip(sx, dx, w, srcW, width_);
    clip(sy, dy, h, srcH, height_);
    if (w <= 0 || h <= 0) {
        Log::Warning("Texture2D.ReadPixels: the rectangle lies outside the render target or the texture");
        return;
    }
    // The device fills tightly packed rows of w pixels, while rows here are width_ apart, so the
    // block is copied over row by row.
    std::vector<Color32> block(static_cast<size_t>(w) * h);
    RenderModule& rm = RenderModule::Current();
    if (!target) rm.FlushCanvas();
    rm.device().ReadPixels(target.get(), RectInt{sx, sy, w, h}, block.data());
    for (int row = 0; row < h; ++row)
        std::copy_n(block.begin() + static_cast<long>(row) * w, w,
                    pixels_.begin() + static_cast<long>(dy + row) * width_ + dx);
}

bool Texture2D::LoadImage(std::span<const uint8_t> bytes) {
    int w = 0, h = 0, channels = 0;
    // Image files store the top row first; flipping puts the bottom row at index 0. The setting
    // applies to the calling thread.
    stbi_set_flip_vertically_on_load_thread(1);
    // Asking for 4 channels gives RGBA whatever the file holds, which is what lets the bytes be
    // copied straight into pixels_.
    uint8_t* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!data) {
        Log::Error(std::string("Texture2D.LoadImage: ") + (stbi_failure_reason() ? stbi_failure_reason() : "unreadable"));
        return false;
    }
    // An oversized image is refused, not scaled down. As with a decoding failure, the texture
    // keeps its old size and pixels.
    if (w > kMaxSide || h > kMaxSide) {
        stbi_image_free(data);
        Log::Error("Texture2D.LoadImage: image larger than " + std::to_string(kMaxSide) + " pixels");
        return false;
    }
    width_ = w;
    height_ = h;
    pixels_.resize(static_cast<size_t>(w) * h);
    std::memcpy(pixels_.data(), data, pixels_.size() * 4);
    stbi_image_free(data);
    Touch();
    return true;
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
    std::vector<uint8_t> out;
    if (!CheckReadable("EncodeToPNG")) return out;
    // Undoes the flip made on loading, so the file has its top row first. The writer's flag is
    // global, so it is set back to 0 afterwards.
    stbi_flip_vertically_on_write(1);
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            // Appends each piece it is given to the result vector, passed through as the context
            // pointer.
            auto* v = static_cast<std::vector<uint8_t>*>(ctx);
            v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &out, width_, height_, 4, pixels_.data(), width_ * 4);
    stbi_flip_vertically_on_write(0);
    return out;
}

namespace {
std::shared_ptr<Texture2D> Solid(Color32 c) {
    auto t = std::make_shared<Texture2D>(4, 4, TextureFormat::RGBA32, false);
    // 16 pixels for the 4x4 texture, as SetPixels32 insists on an exact count.
    std::vector<Color32> px(16, c);
    t->SetPixels32(px);
    t->Apply(false);
    return t;
}
} // namespace

const std::shared_ptr<Texture2D>& Texture2D::whiteTexture() {
    // Created once, on the first call, and then shared, so writing to it would change it for every
    // user.
    static const std::shared_ptr<Texture2D> t = Solid({255, 255, 255, 255});
    return t;
}

const std::shared_ptr<Texture2D>& Texture2D::blackTexture() {
    static const std::shared_ptr<Texture2D> t = Solid({0, 0, 0, 255});
    return t;
}

std::shared_ptr<Texture2D> Texture2D::LoadResource(std::string_view path) {
    const std::string file = Resources::FindFile(path, {".png", ".jpg", ".jpeg", ".tga", ".bmp"});
    // A missing file returns null without a log entry, unlike a file that is found but cannot be
    // decoded.
    if (file.empty()) return nullptr;
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The 1x1 size is only a start; LoadImage replaces it with the image's own.
    auto t = std::make_shared<Texture2D>(1, 1);
    if (!t->LoadImage(bytes)) {
        Log::Error("Texture2D: cannot read image '" + file + "'");
        return nullptr;
    }
    t->Apply();
    return t;
}

} // namespace engine
