/*
 * Paints a square, tiling texture for each material from its pattern, colours and name.
 * MakePatternTextures creates the textures, then Paint fills them pixel by pixel: PixelAt picks
 * the pattern function, which takes its colours from a Palette and its variation from lattice
 * noise. A pixel depends only on its material and coordinates, so textures can be painted on
 * several threads in any order. The workers must be joined before Apply runs on the finished
 * pixels.
 */
#include "RoomTextures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string_view>
#include <thread>

namespace maps {

using engine::Color;
using engine::Color32;

namespace {

constexpr int S = kPatternTextureSize;
constexpr float kPi = std::numbers::pi_v<float>;

// Seeds a material's noise from its name, so a texture comes out the same on every run and
// renaming a material changes its grain. The cast to uint8_t keeps bytes above 127 from being
// sign-extended where char is signed.
uint32_t HashName(std::string_view s) {
    uint32_t h = 2166136261u; // FNV-1a
    for (char c : s) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return h;
}

uint32_t Hash(int x, int y, uint32_t seed) {
    uint32_t h = seed ^ (static_cast<uint32_t>(x) * 0x8da6b343u) ^ (static_cast<uint32_t>(y) * 0xd8163841u);
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    // Folds the high bits into the low ones, since Rand keeps only the low 16.
    h ^= h >> 15;
    return h;
}

// 0..1 from a lattice point.
float Rand(int x, int y, uint32_t seed) {
    // Both ends can occur: 0xffff gives exactly 1, so callers that scale this to an index must
    // cope with the upper bound.
    return static_cast<float>(Hash(x, y, seed) & 0xffffu) / 65535.0f;
}

// Value noise in 0..1 with cx × cy lattice cells over the texture, wrapping at its edges so the
// texture tiles.
float Noise(float px, float py, int cx, int cy, uint32_t seed) {
    const float fx = px / S * static_cast<float>(cx);
    const float fy = py / S * static_cast<float>(cy);
    // Example with 128 pixels and cx = 8: px = 127 gives fx = 7.94, so the left corner is cell 7
    // and the right one wraps to cell 0, the same value that px = 0 starts from.
    const int x0 = static_cast<int>(std::floor(fx));
    const int y0 = static_cast<int>(std::floor(fy));
    float tx = fx - static_cast<float>(x0);
    float ty = fy - static_cast<float>(y0);
    // Eases the blend so that its slope is zero at lattice points; a plain linear blend would show
    // creases along the cell borders.
    tx = tx * tx * (3.0f - 2.0f * tx);
    ty = ty * ty * (3.0f - 2.0f * ty);
    // Wrapped once per axis: the four corners cost two divisions instead of sixteen.
    const int xa = ((x0 % cx) + cx) % cx, xb = xa + 1 == cx ? 0 : xa + 1;
    const int ya = ((y0 % cy) + cy) % cy, yb = ya + 1 == cy ? 0 : ya + 1;
    const float c00 = Rand(xa, ya, seed), c10 = Rand(xb, ya, seed);
    const float c01 = Rand(xa, yb, seed), c11 = Rand(xb, yb, seed);
    const float a = c00 + (c10 - c00) * tx;
    const float b = c01 + (c11 - c01) * tx;
    return a + (b - a) * ty;
}

Color Mix(const Color& a, const Color& b, float t) {
    return Color::LerpUnclamped(a, b, std::clamp(t, 0.0f, 1.0f));
}
// Scales brightness and leaves alpha alone. Nothing is clamped, so a factor above 1 can lift a
// channel past 1.
Color Shade(const Color& c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}
// Eased step from 0 at e0 to 1 at e1; the two must differ, as their distance is the divisor.
float Smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}
float Fract(float x) {
    return x - std::floor(x);
}

// Read access to a material's colours when the file may give too few. Indexing repeats the last
// colour, while Or takes the caller's fallback. It holds a reference, so the material must outlive
// it.
struct Palette {
    const MaterialDef& m;
    Color operator[](size_t i) const {
        return m.colors.empty() ? Color::white : m.colors[std::min(i, m.colors.size() - 1)];
    }
    // Accent i, or `fallback` when the file gives fewer colours.
    Color Or(size_t i, const Color& fallback) const { return i < m.colors.size() ? m.colors[i] : fallback; }
    size_t size() const { return m.colors.size(); }
};

// Grain lines running along u, with slow waviness and fine fibres.
Color WoodAt(float x, float y, const Color& light, const Color& dark, int rings, uint32_t seed) {
    const float wave = Noise(x, y, 3, 2, seed) * 0.8f + Noise(x, y, 8, 4, seed + 7) * 0.25f;
    // The sine below repeats for each whole step of t, so `rings` must be a whole number for the
    // grain to meet itself at the top and bottom edges.
    const float t = y / S * static_cast<float>(rings) + wave;
    const float ring = 0.5f + 0.5f * std::sin(2.0f * kPi * t);
    const float fibre = Noise(x, y, 64, 4, seed + 3);
    // Cubing narrows the dark lines: halfway up the wave (0.5) only 9% of the dark colour is mixed
    // in, at the peak 75%.
    Color c = Mix(light, dark, ring * ring * ring * 0.75f);
    return Shade(c, 0.94f + 0.1f * fibre);
}

Color Plain(const Palette& p, int x, int y, uint32_t seed) {
    const float n = Noise(x, y, 8, 8, seed) * 0.6f + Noise(x, y, 32, 32, seed + 1) * 0.4f;
    return Shade(p[0], 0.97f + 0.06f * n);
}

Color Wood(const Palette& p, int x, int y, uint32_t seed) {
    return WoodAt(static_cast<float>(x), static_cast<float>(y), p[0], p.Or(1, Shade(p[0], 0.72f)), 5, seed);
}

// Four rows of boards, two boards to a row with staggered joints, each board its own tone,
// a dark gap around every board.
Color Planks(const Palette& p, int x, int y, uint32_t seed) {
    constexpr int kBoard = S / 4;
    constexpr int kLength = S / 2;
    const int row = y / kBoard;
    const int inRow = y % kBoard;
    const int joint = static_cast<int>(Rand(row, 0, seed) * S);
    // Shifts the row by its joint and wraps it, so a board cut by the texture's edge continues on
    // the other side with the same `board` number and tone. The added S keeps the remainder from
    // going negative when x is left of the joint.
    const int along = ((x - joint) % S + S) % S;
    const int board = along / kLength;
    const Color dark = p.Or(1, Shade(p[0], 0.72f));
    if (inRow < 2 || along % kLength < 2) return Shade(dark, 0.55f);
    const float tone = 0.9f + 0.18f * Rand(row, 1 + board, seed);
    // Separate lattice columns (0 for the joint, 1 and 2 for tone, 5 and 6 for tint) keep the
    // draws independent. About two boards in five take the third colour.
    const Color tint = p.size() > 2 && Rand(row, 5 + board, seed) > 0.6f ? p[2] : p[0];
    // Tripling y packs the grain tighter across a board, and the row offset and seed stop
    // neighbouring rows from continuing each other's grain. The dark gaps hide the jumps between
    // rows.
    Color c = WoodAt(static_cast<float>(x), static_cast<float>(y) * 3.0f + row * 37.0f, tint, dark, 3, seed + row);
    c = Shade(c, tone);
    if (inRow == 2) c = Shade(c, 1.12f); // worn edge catching the light
    if (inRow == kBoard - 1) c = Shade(c, 0.88f);
    return c;
}

// Wallpaper: wide band, narrow band, optional pin line in the wide band.
Color Stripes(const Palette& p, int x, int y, uint32_t seed) {
    constexpr int kPeriod = S / 4;
    const int in = x % kPeriod;
    const Color narrow = p.Or(1, Mix(p[0], Color::white, 0.5f));
    // With 128 pixels the period is 32: 20 pixels of wide band, then 12 of narrow. The pin line at
    // 9 and 10 is the middle of the wide band.
    Color c = in < 20 ? p[0] : narrow;
    if (p.size() > 2 && (in == 9 || in == 10)) c = p[2];
    const float paper = Noise(x, y, 16, 32, seed);
    return Shade(c, 0.97f + 0.05f * paper);
}

// Square tiles with grout; a third colour makes every other tile that colour.
Color Tiles(const Palette& p, int x, int y, uint32_t seed) {
    constexpr int kTile = S / 4;
    const int tx = x / kTile, ty = y / kTile;
    const int ix = x % kTile, iy = y % kTile;
    const Color grout = p.Or(1, Mix(p[0], Color::white, 0.7f));
    if (ix < 2 || iy < 2) return grout;
    // Four tiles to a side is an even count, so the alternation carries on across the texture's
    // edges.
    Color c = (p.size() > 2 && (tx + ty) % 2 == 1) ? p[2] : p[0];
    c = Shade(c, 0.96f + 0.07f * Rand(tx, ty, seed));
    // Soft glaze: a little lighter toward the upper left of each tile.
    const float glaze = 1.0f - static_cast<float>(ix + (kTile - iy)) / (2.0f * kTile);
    return Shade(c, 0.97f + 0.06f * glaze);
}

Color Checker(const Palette& p, int x, int y, uint32_t seed) {
    constexpr int kCell = S / 2;
    const bool odd = ((x / kCell) + (y / kCell)) % 2 == 1;
    const Color c = odd ? p.Or(1, Mix(p[0], Color::white, 0.6f)) : p[0];
    return Shade(c, 0.97f + 0.05f * Noise(x, y, 16, 16, seed));
}

// Basket weave of 4-pixel threads; the second colour runs through as the weft.
Color Fabric(const Palette& p, int x, int y, uint32_t seed) {
    constexpr int kThread = 4;
    const bool warp = ((x / kThread) + (y / kThread)) % 2 == 0;
    // Each thread is shaded across its own width, so warp cells vary along x and weft cells along
    // y. The sine is 0.38 on the outer pixels and 0.92 on the inner two, which makes the thread
    // look round.
    const int across = warp ? x % kThread : y % kThread;
    const float round = std::sin((static_cast<float>(across) + 0.5f) / kThread * kPi);
    const Color weft = p.Or(1, Shade(p[0], 1.12f));
    Color c = warp ? p[0] : Mix(p[0], weft, 0.6f);
    c = Shade(c, 0.84f + 0.18f * round);
    return Shade(c, 0.95f + 0.08f * Noise(x, y, 8, 8, seed));
}

// Staggered grid of motifs, coloured in turn by the accents.
template <class Inside>
Color Motifs(const Palette& p, int x, int y, uint32_t seed, Inside inside) {
    constexpr int kCell = S / 4;
    const int row = y / kCell;
    const float shift = (row % 2) * kCell * 0.5f;
    const float fx = std::fmod(static_cast<float>(x) + 0.5f + shift, static_cast<float>(kCell));
    const float fy = std::fmod(static_cast<float>(y) + 0.5f, static_cast<float>(kCell));
    // The remainder matters in shifted rows: at x = 127 with a shift of 16 the column is 4, which
    // becomes 0, so a motif split by the texture's edge has one colour on both halves.
    const int col = static_cast<int>((static_cast<float>(x) + shift) / kCell) % 4;
    const float cover = inside(fx - kCell * 0.5f, fy - kCell * 0.5f);
    // Colour 0 is the background, so accents start at 1. The count stays at least 1 to avoid a
    // remainder by zero; with no accent given, Or then yields white.
    const size_t accents = p.size() > 1 ? p.size() - 1 : 1;
    const Color motif = p.Or(1 + static_cast<size_t>(row + col) % accents, Color::white);
    return Mix(Plain(p, x, y, seed), motif, cover);
}

Color Dots(const Palette& p, int x, int y, uint32_t seed) {
    // `inside` gets the offset from the cell's centre and returns coverage from 0 to 1. The dot is
    // solid to radius 5.5 and gone by 7, well within the 16 pixels of half a cell.
    return Motifs(p, x, y, seed,
                  [](float dx, float dy) { return 1.0f - Smooth(5.5f, 7.0f, std::sqrt(dx * dx + dy * dy)); });
}

Color Stars(const Palette& p, int x, int y, uint32_t seed) {
    return Motifs(p, x, y, seed, [](float dx, float dy) {
        const float r = std::sqrt(dx * dx + dy * dy);
        const float a = std::atan2(dx, dy);                                             // a point straight up
        const float k = std::fabs(Fract(a / (2.0f * kPi / 5.0f) + 0.5f) - 0.5f) * 2.0f; // 0 at a point, 1 between
        // The outline runs from radius 8.5 at a point to 3.6 in the notch between two, and is
        // softened by 0.8 pixels on either side.
        const float edge = 8.5f + (3.6f - 8.5f) * k;
        return 1.0f - Smooth(edge - 0.8f, edge + 0.8f, r);
    });
}

Color PixelAt(const MaterialDef& m, int x, int y, uint32_t seed) {
    const Palette p{m};
    switch (m.pattern) {
    case Pattern::Plain: return Plain(p, x, y, seed);
    case Pattern::Wood: return Wood(p, x, y, seed);
    case Pattern::Planks: return Planks(p, x, y, seed);
    case Pattern::Stripes: return Stripes(p, x, y, seed);
    case Pattern::Tiles: return Tiles(p, x, y, seed);
    case Pattern::Checker: return Checker(p, x, y, seed);
    case Pattern::Fabric: return Fabric(p, x, y, seed);
    case Pattern::Dots: return Dots(p, x, y, seed);
    case Pattern::Stars: return Stars(p, x, y, seed);
    }
    return p[0];
}

void Paint(const MaterialDef& material, Color32* px) {
    const uint32_t seed = HashName(material.name);
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            Color c = PixelAt(material, x, y, seed);
            // Forces the texture opaque, whatever alpha the material's colours carry.
            c.a = 1.0f;
            px[y * S + x] = Color32(c);
        }
}

} // namespace

std::shared_ptr<engine::Texture2D> MakePatternTexture(const MaterialDef& material) {
    // The pointer is needed only during the call, and a single material is painted on the calling
    // thread.
    return MakePatternTextures({&material}).front();
}

std::vector<std::shared_ptr<engine::Texture2D>> MakePatternTextures(const std::vector<const MaterialDef*>& materials) {
    std::vector<std::shared_ptr<engine::Texture2D>> textures;
    std::vector<Color32*> pixels;
    for (size_t i = 0; i < materials.size(); ++i) {
        auto tex = std::make_shared<engine::Texture2D>(S, S, engine::TextureFormat::RGBA32, true);
        tex->wrapMode = engine::TextureWrapMode::Repeat;
        tex->filterMode = engine::FilterMode::Trilinear;
        // Taken up front so that workers touch pixel memory only. Moving the shared pointer
        // afterwards leaves the texture where it is, so this address stays good.
        pixels.push_back(tex->data());
        textures.push_back(std::move(tex));
    }
    // Thread t paints every texture whose index is t modulo the thread count; each texture has
    // one painter, so the pixels are the same as on one thread.
    const int count = static_cast<int>(materials.size());
    // hardware_concurrency may return 0 and the list may be empty; the lower bound of 1 covers
    // both and keeps the stride in paintEvery from being zero.
    const int threads = std::clamp(std::min(static_cast<int>(std::thread::hardware_concurrency()), count), 1,
                                   kMaxPatternThreads);
    // With 5 materials and 4 threads, the calling thread paints 0 and 4 and the workers one each.
    // Locals are captured by reference, so the workers must be joined before this function
    // returns.
    auto paintEvery = [&](int first) {
        for (int i = first; i < count; i += threads) Paint(*materials[static_cast<size_t>(i)], pixels[static_cast<size_t>(i)]);
    };
    std::vector<std::thread> workers;
    for (int t = 1; t < threads; ++t) workers.emplace_back(paintEvery, t);
    paintEvery(0);
    for (std::thread& w : workers) w.join();
    for (auto& tex : textures) tex->Apply();
    return textures;
}

} // namespace maps
