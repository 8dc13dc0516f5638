#pragma once
// Random: one seedable source for the whole game, so a seeded run repeats exactly.

#include <cstdint>

namespace engine {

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
