#include "engine/core/Random.h"

namespace engine {

namespace {

// PCG32 (O'Neill): small, fast and identical on every platform.
struct Pcg32 {
    uint64_t state = 0x853c49e6748fea9bULL;
    uint64_t inc = 0xda3e39cb94b95bdbULL;

    uint32_t Next() {
        uint64_t old = state;
        state = old * 6364136223846793005ULL + inc;
        auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        auto rot = static_cast<uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((~rot + 1u) & 31u));
    }
    void Seed(uint64_t seed) {
        state = 0;
        inc = (seed << 1u) | 1u;
        Next();
        state += seed;
        Next();
    }
};

Pcg32& Rng() {
    static Pcg32 rng;
    return rng;
}

} // namespace

void Random::InitState(uint64_t seed) { Rng().Seed(seed); }

uint32_t Random::NextU32() { return Rng().Next(); }

float Random::value() { return static_cast<float>(Rng().Next() >> 8) / static_cast<float>((1u << 24) - 1); }

float Random::Range(float min, float max) { return min + (max - min) * value(); }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    auto span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>((static_cast<uint64_t>(Rng().Next()) * span) >> 32));
}

} // namespace engine
