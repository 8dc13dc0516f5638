// The interface's share of a frame and the glyph atlas, on the null device (headless).
//   GameHud       UIModule::DrawCanvases once, in the game's hide round 10 s in (the HUD canvases and
//                 the seven bots' name tags): the per-frame cost of the interface in that state.
//   GameRound     a whole 45 s hide round (seed 1), stepped as `hideseek --headless --start-mode 2`
//                 steps it: maxFrameMs is the largest frame after the round's first second (and
//                 maxAtSec when), startMaxMs the largest in that second, atlasKiB the glyph atlas
//                 at the end.
//   AtlasFill     the glyphs a round asks for (the bots' names at every world-space size from 15 to
//                 512 pixels, the HUD's texts at theirs) into a new font: time per round's set,
//                 atlasKiB, atlasWidth and atlasHeight when done.
//   ChangingText  a HUD of twelve texts over a panel, one of which (a clock) changes every frame.
//   RasterName    one bot's name rasterised into a new font's atlas at a world-space pixel size.
//   EyedropDrag   one eyedropper drag event held on a wall of the game's hide round 2 s in: the
//                 magnifier's ray and render (argument 1; 0 with the magnifier off), the albedo ray
//                 and its texel read (albedo 1 when the pick read the wall's albedo, 0 when it fell
//                 back to the screen read).

#include "Assets/Scenes/Scenes.h"
#include "GameModeManager.h"
#include "HomeUI.h"
#include "VorliskPaint.h"
#include "tests/game/eyedrop/VorliskPaintEyedropAccess.h"

#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/AlphaTexture.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIModule.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace engine;

constexpr float kStartDelay = 0.5f; // as the command line's --start-mode waits
constexpr float kRoundSeconds = 45.0f;

// Boot, the game scene, and a hide round begun as --start-mode 2 begins it.
bool StartHideRound(testkit::Harness& h) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    scenes::RegisterAll();
    if (!SceneManager::LoadSceneNow("Boot")) return false;
    h.StepSeconds(kStartDelay);
    auto* home = Object::FindObjectOfType<HomeUI>();
    if (!home) return false;
    home->PlayAgainHide();
    h.Step();
    const auto* gmm = Object::FindObjectOfType<GameModeManager>();
    return gmm && gmm->RoundActive();
}

double AtlasKiB(const std::shared_ptr<Font>& font) {
    return static_cast<double>(font->atlas()->texels().size()) / 1024.0;
}

void BM_GameHud(benchmark::State& state) {
    testkit::Harness h;
    if (!StartHideRound(h)) {
        state.SkipWithError("the game scene did not start a round");
        return;
    }
    h.StepSeconds(10.0f);
    Canvas2D& canvas = Canvas2D::Current();
    for (auto _ : state) {
        canvas.Clear();
        UIModule::DrawCanvases();
    }
    state.counters["triangles"] = UIModule::Current().lastTriangleCount();
    canvas.Clear();
}
BENCHMARK(BM_GameHud)->Unit(benchmark::kMicrosecond);

void BM_EyedropDrag(benchmark::State& state) {
    testkit::Harness h;
    if (!StartHideRound(h)) {
        state.SkipWithError("the game scene did not start a round");
        return;
    }
    h.StepSeconds(2.0f);
    auto* paint = Object::FindObjectOfType<VorliskPaint>();
    Vector2 touch;
    if (!paint || !FindWallTouch(touch)) {
        state.SkipWithError("no wall in the round's view");
        return;
    }
    VorliskPaintEyedropAccess::SetMode(*paint, VorliskPaint::Mode::Eyedrop);
    paint->loupeEnabled = state.range(0) != 0;
    // A drag sliding back and forth over a few pixels of the wall.
    int i = 0;
    for (auto _ : state) {
        VorliskPaintEyedropAccess::EyedropAt(*paint, touch + Vector2(static_cast<float>(i % 8), 0.0f));
        ++i;
    }
    state.counters["albedo"] = VorliskPaintEyedropAccess::ReadPending(*paint) ? 0.0 : 1.0;
}
BENCHMARK(BM_EyedropDrag)->Arg(1)->Arg(0)->ArgName("loupe")->Unit(benchmark::kMicrosecond);

void BM_GameRound(benchmark::State& state) {
    for (auto _ : state) {
        testkit::Harness h(testkit::HarnessDef{1.0f / 60.0f, 1, {}, false});
        if (!StartHideRound(h)) {
            state.SkipWithError("the game scene did not start a round");
            return;
        }
        std::vector<double> frames;
        const int count = static_cast<int>(std::lround(kRoundSeconds / h.dt()));
        frames.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            h.Step();
            frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        // The round's first second builds the navigation mesh and places the bots.
        const auto settled = frames.begin() + static_cast<std::ptrdiff_t>(std::lround(1.0f / h.dt()));
        state.counters["startMaxMs"] = *std::max_element(frames.begin(), settled);
        const auto worst = std::max_element(settled, frames.end());
        state.counters["maxFrameMs"] = *worst;
        state.counters["maxAtSec"] = static_cast<double>(worst - frames.begin()) * h.dt();
        std::vector<double> sorted = frames;
        std::sort(sorted.begin(), sorted.end());
        state.counters["p99FrameMs"] = sorted[sorted.size() * 99 / 100];
        state.counters["p50FrameMs"] = sorted[sorted.size() / 2];
        if (std::shared_ptr<Font> font = Font::Default()) state.counters["atlasKiB"] = AtlasKiB(font);
    }
}
BENCHMARK(BM_GameRound)->Unit(benchmark::kMillisecond)->Iterations(1);

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The texts a hide round draws and the pixel sizes it draws them at: the bots' names on the
// world-space tags at every quarter-octave size a passing camera makes, the HUD at its own.
struct GlyphRequest {
    std::string text;
    FontStyle style;
    int pixels;
};

std::vector<GlyphRequest> RoundGlyphs() {
    std::vector<GlyphRequest> out;
    const char* names[] = {"Phantom", "Headhunter", "Ghost", "Fox", "TitanAce", "QuickSpoon", "EzClap", "MLG_Mike"};
    for (float px = 15.0f; px <= 512.0f; px *= std::exp2(0.25f))
        for (const char* n : names) out.push_back({n, FontStyle::Normal, static_cast<int>(std::lround(px))});
    out.push_back({"Hide now! Seekers come in 0123456789 s", FontStyle::Bold, 15});
    out.push_back({"START", FontStyle::Bold, 32});
    return out;
}

void BM_AtlasFill(benchmark::State& state) {
    testkit::Harness h;
    const std::string file = Resources::FindFile(Font::kDefaultPath, {".ttf"});
    const std::vector<uint8_t> regular = ReadFile(file);
    const std::vector<uint8_t> bold = ReadFile(Resources::FindFile(std::string(Font::kDefaultPath) + "-Bold", {".ttf"}));
    const std::vector<GlyphRequest> requests = RoundGlyphs();
    std::shared_ptr<Font> font;
    int glyphs = 0;
    for (auto _ : state) {
        font = Font::FromMemory("Bench", regular, bold);
        glyphs = 0;
        for (const GlyphRequest& r : requests)
            for (char c : r.text) {
                font->GetGlyph(static_cast<uint32_t>(c), r.style, r.pixels);
                ++glyphs;
            }
    }
    state.counters["glyphs"] = glyphs;
    state.counters["atlasWidth"] = font->atlas()->width();
    state.counters["atlasHeight"] = font->atlas()->height();
    state.counters["atlasKiB"] = AtlasKiB(font);
}
BENCHMARK(BM_AtlasFill)->Unit(benchmark::kMillisecond);

void BM_ChangingText(benchmark::State& state) {
    testkit::Harness h;
    Object* root = Object::Create("Hud");
    root->AddComponent<Canvas>();
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1920, 1080};
    Object* panel = Object::Create("Panel", root->transform());
    RectTransform::Of(panel)->Place({0.5f, 1}, {0, -20}, {1200, 600});
    panel->AddComponent<Image>()->color = Color(0, 0, 0, 0.4f);
    Text* clock = nullptr;
    for (int i = 0; i < 12; ++i) {
        Object* o = Object::Create("Line", panel->transform());
        RectTransform::Of(o)->Place({0, 1}, {20, -20.0f - 48.0f * i}, {1160, 46});
        auto* t = o->AddComponent<Text>();
        t->text = "Seekers come in " + std::to_string(i) + " s";
        t->fontSize = 36;
        t->fontStyle = i == 0 ? FontStyle::Bold : FontStyle::Normal;
        if (i == 0) clock = t;
    }
    h.Step();
    Canvas2D& canvas = Canvas2D::Current();
    int frame = 0;
    for (auto _ : state) {
        clock->text = std::to_string(45 - frame / 60 % 45) + " s";
        ++frame;
        canvas.Clear();
        UIModule::DrawCanvases();
    }
    canvas.Clear();
}
BENCHMARK(BM_ChangingText)->Unit(benchmark::kMicrosecond);

void BM_RasterName(benchmark::State& state) {
    testkit::Harness h;
    const std::vector<uint8_t> regular = ReadFile(Resources::FindFile(Font::kDefaultPath, {".ttf"}));
    const int pixels = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::shared_ptr<Font> font = Font::FromMemory("Bench", regular);
        font->atlas();
        state.ResumeTiming();
        for (char c : std::string_view("TitanAce")) font->GetGlyph(static_cast<uint32_t>(c), FontStyle::Normal, pixels);
    }
}
BENCHMARK(BM_RasterName)->Arg(46)->Arg(130)->Arg(260)->Arg(512)->Unit(benchmark::kMicrosecond);

} // namespace
