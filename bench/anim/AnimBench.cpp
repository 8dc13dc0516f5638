// Animation and skinning of a match's eight characters, one frame per iteration.

#include "Assets/Characters/CharacterFactory.h"

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/SkinnedMeshRenderer.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kCharacters = 8;

// Each benchmark builds its own Match, so setup stays outside the timed loop and no poses carry
// over from another benchmark.
struct Match {
    World world;
    std::vector<Animator*> animators;
    std::vector<SkinnedMeshRenderer*> bodies;

    // The player and seven bots: some walking, some posed, three seekers with the gun layer up.
    Match() {
        Object* bot = CharacterFactory::CreateBotTemplate();
        for (int i = 0; i < kCharacters; ++i) {
            Object* c = i == 0 ? CharacterFactory::CreatePlayer() : Object::Instantiate(bot);
            c->SetActive(true);
            c->transform()->SetPosition({i * 12.0f, 7, 0});
            auto* a = c->GetComponent<Animator>();
            // Characters 0, 3 and 6 stand still and the rest walk. The branches below give 3 and 4
            // the poses 1 and 2, and 5 to 7 the gun layer.
            a->SetFloat("Speed", i % 3 == 0 ? 0.0f : 1.0f);
            if (i >= 5) a->SetLayerWeight(a->GetLayerIndex("Gun"), 1.0f);
            else if (i >= 3) a->SetInteger("Pose", i - 2);
            animators.push_back(a);
            bodies.push_back(c->GetComponentInChildren<SkinnedMeshRenderer>());
        }
        Animate(); // bind the skeletons
    }
    void Animate() {
        for (Animator* a : animators) a->Evaluate(kDt);
    }
    // Bounds make each body skin its current pose.
    float Skin() {
        // Summing one value from each body gives the caller a result to pass to DoNotOptimize, so
        // the work cannot be dropped as unused.
        float y = 0;
        for (SkinnedMeshRenderer* b : bodies) y += b->bounds().min().y;
        return y;
    }
};

void BM_Animate8(benchmark::State& state) {
    Match m;
    for (auto _ : state) m.Animate();
    // One item is one character in one frame, so the reported rate is characters per second.
    state.SetItemsProcessed(state.iterations() * kCharacters);
}

void BM_Skin8(benchmark::State& state) {
    Match m;
    for (auto _ : state) {
        // Animation is needed before each skinning pass but is kept out of the time.
        state.PauseTiming();
        m.Animate(); // a new pose to skin
        state.ResumeTiming();
        benchmark::DoNotOptimize(m.Skin());
    }
    state.SetItemsProcessed(state.iterations() * kCharacters);
    // Vertices of the first body alone, not the sum over all eight.
    state.counters["vertices"] = static_cast<double>(m.bodies[0]->sharedMesh()->vertexCount());
}

void BM_AnimateAndSkin8(benchmark::State& state) {
    Match m;
    // Both steps are timed here, with no pausing between them, as one combined frame.
    for (auto _ : state) {
        m.Animate();
        benchmark::DoNotOptimize(m.Skin());
    }
    state.SetItemsProcessed(state.iterations() * kCharacters);
}

} // namespace

BENCHMARK(BM_Animate8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Skin8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnimateAndSkin8)->Unit(benchmark::kMicrosecond);
