// The device of headless runs: nothing is drawn, but render targets keep CPU colour, so
// clears, blits and pixel reads behave as on a GPU as far as colour goes.

#include "engine/render/Canvas2D.h"
#include "engine/render/Device.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Makes the colour buffer on first use, filled with transparent black. A buffer of the right
// length keeps its contents, so callers can run this before each access.
void EnsurePixels(RenderTexture& t) {
    const size_t n = static_cast<size_t>(t.width()) * t.height();
    if (t.cpuPixels().size() != n) t.cpuPixels().assign(n, Color32{0, 0, 0, 0});
}

// Bilinear read of stored bytes with clamped edges; (u, v) in 0..1.
Color32 Sample(const std::vector<Color32>& px, int w, int h, float u, float v) {
    // Texel centres lie at half steps, hence the 0.5: with w = 4 and u = 0.5, fx is 1.5, an equal
    // mix of texels 1 and 2.
    const float fx = u * w - 0.5f, fy = v * h - 0.5f;
    // Floor, not a plain cast, because fx can be negative: at u = 0 it is -0.5, giving x0 = -1 and
    // tx = 0.5, and both neighbours then clamp to texel 0. A cast would give x0 = 0 and a negative
    // weight.
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const float tx = fx - x0, ty = fy - y0;
    auto at = [&](int x, int y) {
        return px[static_cast<size_t>(std::clamp(y, 0, h - 1)) * w + std::clamp(x, 0, w - 1)];
    };
    auto mix = [](float a, float b, float t) { return a + (b - a) * t; };
    const Color32 a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    // The member pointer picks the channel, so one lambda filters all four.
    auto ch = [&](uint8_t Color32::*m) {
        const float bottom = mix(a.*m, b.*m, tx), top = mix(c.*m, d.*m, tx);
        // Adding 0.5 before the cast rounds to nearest (99.6 becomes 100), and the clamp keeps
        // 255.5 within a byte.
        return static_cast<uint8_t>(std::clamp(mix(bottom, top, ty) + 0.5f, 0.0f, 255.0f));
    };
    return {ch(&Color32::r), ch(&Color32::g), ch(&Color32::b), ch(&Color32::a)};
}

// Render targets hold real pixels in cpuPixels, while the screen is reduced to the single colour
// screen_, which clears and blits without a target replace and ReadPixels returns for every pixel.
class NullDevice final : public Device {
public:
    bool isNull() const override { return true; }
    std::string description() const override { return "null device"; }

    void BeginFrame(int, int, float) override {}
    void EndScenePass() override {}
    void DrawCanvas(const Canvas2D&) override {}

    void DrawView(const View& view) override {
        const Color clear = ClearColorOf(view);
        const bool clears = view.clearFlags == CameraClearFlags::SolidColor || view.clearFlags == CameraClearFlags::Skybox;
        if (view.target) {
            RenderTexture& t = *view.target;
            EnsurePixels(t);
            if (!clears) return;
            const Color32 c(clear);
            const RectInt r = view.viewport;
            // The loops cover the overlap of viewport and target: y = -2 with height 5 clears rows
            // 0 to 2, and a viewport wholly outside writes nothing.
            for (int y = std::max(0, r.y); y < std::min(t.height(), r.y + r.height); ++y)
                for (int x = std::max(0, r.x); x < std::min(t.width(), r.x + r.width); ++x)
                    t.cpuPixels()[static_cast<size_t>(y) * t.width() + x] = c;
        } else if (clears) {
            // The screen has no pixel grid here, so the viewport plays no part and the clear
            // colour becomes the colour of the whole screen.
            screen_ = Color32(clear);
        }
        stats.drawCalls += static_cast<int>(view.opaque.size() + view.transparent.size());
        stats.shadowDrawCalls += static_cast<int>(view.shadowCasters.size());
    }

    void CreateTarget(RenderTexture& target) override { EnsurePixels(target); MarkCreated(target); }

    void Blit(const Texture& source, RenderTexture* target) override {
        const std::vector<Color32>* src = nullptr;
        // A texture of neither type leaves src null, which the code below treats as having no
        // pixels.
        if (auto* t2 = dynamic_cast<const Texture2D*>(&source)) src = &t2->GetPixels32();
        else if (auto* rt = dynamic_cast<const RenderTexture*>(&source)) src = &rt->cpuPixels();
        const int sw = source.width(), sh = source.height();
        if (!target) {
            // The screen takes the colour at the middle of the source; an empty source leaves it
            // as it was.
            if (src && !src->empty()) screen_ = Sample(*src, sw, sh, 0.5f, 0.5f);
            return;
        }
        EnsurePixels(*target);
        MarkCreated(*target);
        const int tw = target->width(), th = target->height();
        std::vector<Color32>& dst = target->cpuPixels();
        // Sample indexes by width and height, so a pixel count that doesn't match must not reach
        // it. Such a source, for example a render texture whose buffer was never filled, turns the
        // target transparent black.
        if (!src || src->size() != static_cast<size_t>(sw) * sh) {
            std::fill(dst.begin(), dst.end(), Color32{0, 0, 0, 0});
            return;
        }
        // Equal sizes copy the bytes exactly and skip the filter.
        if (sw == tw && sh == th) {
            dst = *src;
            return;
        }
        // Each destination texel samples at its centre. Shrinking width 4 to 2, x = 0 gives u =
        // 0.25 and fx = 0.5, the average of source texels 0 and 1.
        for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x)
                dst[static_cast<size_t>(y) * tw + x] =
                    Sample(*src, sw, sh, (x + 0.5f) / static_cast<float>(tw), (y + 0.5f) / static_cast<float>(th));
    }

    // `out` must have room for rect.width * rect.height entries. Rows are packed at the
    // rectangle's width, not the source's.
    void ReadPixels(RenderTexture* source, const RectInt& rect, Color32* out) override {
        if (!source) {
            std::fill(out, out + static_cast<size_t>(rect.width) * rect.height, screen_);
            return;
        }
        EnsurePixels(*source);
        for (int y = 0; y < rect.height; ++y)
            for (int x = 0; x < rect.width; ++x) {
                const int sx = rect.x + x, sy = rect.y + y;
                // Positions outside the source read as transparent black: with rect.x = -1 the
                // first output column is blank and the second is source column 0.
                out[static_cast<size_t>(y) * rect.width + x] =
                    (sx >= 0 && sy >= 0 && sx < source->width() && sy < source->height())
                        ? source->cpuPixels()[static_cast<size_t>(sy) * source->width() + sx]
                        : Color32{0, 0, 0, 0};
            }
    }

private:
    static Color ClearColorOf(const View& v) {
        // A sky clear becomes flat, using the horizon colour alone.
        return v.clearFlags == CameraClearFlags::Skybox ? v.horizonColor : v.clearColor;
    }
    void MarkCreated(RenderTexture& t) {
        // An existing handle is kept, so repeated calls allocate nothing; a new one is stamped
        // with this device's id.
        if (!t.gpu()) {
            t.gpu() = std::make_shared<GpuResource>();
            t.gpu()->owner = id_;
        }
    }

    const uint64_t id_ = GpuResource::NextOwnerId();
    // Opaque black until the first clear or blit to the screen.
    Color32 screen_{0, 0, 0, 255};
};

} // namespace

std::unique_ptr<Device> CreateNullDevice() { return std::make_unique<NullDevice>(); }

} // namespace engine
