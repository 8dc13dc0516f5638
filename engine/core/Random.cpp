/*
 * Each draw steps a 64-bit state by a multiply and add and scrambles the old state into 32 bits,
 * from which value and the integer Range derive their results. The shared source is one stream
 * seeded with 0 until InitState is called, so its draws depend on the order of calls.
 */
#include "engine/core/Random.h"

namespace engine {

// PCG32 (O'Neill): small, fast and identical on every platform.
void RandomStream::Seed(uint64_t seed) {
    state_ = 0;
    inc_ = (seed << 1u) | 1u;
    NextU32();
    state_ += seed;
    NextU32();
}

uint32_t RandomStream::NextU32() {
    const uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    // The mask turns a left shift of 32, undefined for 32 bits, into 0 when rot is 0.
    return (xorshifted >> rot) | (xorshifted << ((~rot + 1u) & 31u));
}

float RandomStream::value() { return static_cast<float>(NextU32() >> 8) / static_cast<float>((1u << 24) - 1); }

int RandomStream::Range(int min, int max) {
    if (max <= min) return min;
    auto span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // The high word of draw * span is below span, so max is never returned: for 3..7, span is 4
    // and a draw of 0x80000000 gives 3 + 2 = 5.
    return static_cast<int>(min + static_cast<int64_t>((static_cast<uint64_t>(NextU32()) * span) >> 32));
}

namespace {

RandomStream& Rng() {
    static RandomStream rng{0};
    return rng;
}

} // namespace

void Random::InitState(uint64_t seed) { Rng().Seed(seed); }

uint32_t Random::NextU32() { return Rng().NextU32(); }

float Random::value() { return Rng().value(); }

float Random::Range(float min, float max) { return Rng().Range(min, max); }

int Random::Range(int min, int max) { return Rng().Range(min, max); }

} // namespace engine
