#pragma once
// Random: one seedable source for the whole game, so a seeded run repeats exactly.

#include <cstdint>

namespace engine {

// A stream of its own (PCG32): a component that draws from one repeats its draws whatever else
// draws from the shared source, and however its work is spread over frames.
class RandomStream {
public:
    explicit RandomStream(uint64_t seed = 0) { Seed(seed); }
    void Seed(uint64_t seed);
    uint32_t NextU32();
    // Uniform in [0, 1].
    float value();
    // Uniform in [min, max] (order of the bounds does not matter).
    float Range(float min, float max) { return min + (max - min) * value(); }
    // Uniform in [min, max) (max exclusive); min when max <= min.
    int Range(int min, int max);

private:
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
};

// The shared source.
class Random {
public:
    static void InitState(uint64_t seed);
    // Uniform in [0, 1].
    static float value();
    // Uniform in [min, max] (order of the bounds does not matter).
    static float Range(float min, float max);
    // Uniform in [min, max) (max exclusive); min when max <= min.
    static int Range(int min, int max);
    // Raw 32 random bits.
    static uint32_t NextU32();
};

} // namespace engine
