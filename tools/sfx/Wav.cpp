/*
 * Writes a 44-byte RIFF header, then all samples from one buffer.
 */
#include "Wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace sfx {

namespace {

// Low byte first, as RIFF requires, whatever the host's byte order.
void Put16(std::ofstream& out, uint16_t v) {
    char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
    out.write(b, 2);
}

void Put32(std::ofstream& out, uint32_t v) {
    Put16(out, static_cast<uint16_t>(v & 0xffff));
    Put16(out, static_cast<uint16_t>(v >> 16));
}

} // namespace

bool WriteWav(const std::string& path, const std::vector<float>& interleaved, int channels, int rate) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    const auto bytes = static_cast<uint32_t>(interleaved.size() * 2);
    out.write("RIFF", 4);
    // Counts what follows this field: 4 bytes of WAVE, 24 of format chunk, 8 of data header, then
    // the samples.
    Put32(out, 36 + bytes);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);
    Put16(out, 1); // PCM
    Put16(out, static_cast<uint16_t>(channels));
    Put32(out, static_cast<uint32_t>(rate));
    Put32(out, static_cast<uint32_t>(rate * channels * 2));
    Put16(out, static_cast<uint16_t>(channels * 2));
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, bytes);
    std::vector<char> pcm(bytes);
    for (size_t i = 0; i < interleaved.size(); ++i) {
        // Clamping keeps the rounded value within 16 bits; -1 gives -32767, not -32768.
        auto v = static_cast<int16_t>(std::lround(std::clamp(interleaved[i], -1.f, 1.f) * 32767.f));
        pcm[2 * i] = static_cast<char>(v & 0xff);
        pcm[2 * i + 1] = static_cast<char>((v >> 8) & 0xff);
    }
    out.write(pcm.data(), static_cast<std::streamsize>(pcm.size()));
    // A failed write stays recorded in the stream, so one test covers the calls above.
    return static_cast<bool>(out);
}

} // namespace sfx
