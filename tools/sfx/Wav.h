#pragma once
// 16-bit PCM WAV writer.

#include <string>
#include <vector>

namespace sfx {

// `interleaved` samples in -1..1 (clamped), `channels` per frame. False when the file
// cannot be written.
bool WriteWav(const std::string& path, const std::vector<float>& interleaved, int channels, int rate);

} // namespace sfx
