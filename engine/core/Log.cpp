/*
 * Turns each event into one line and hands it, under a single lock, to standard error, an optional
 * file and the registered sinks. Info, Warning and Error all go through Write, which adds the
 * level prefix for the stream and the file but gives sinks the raw line and its level. Sinks and
 * settings live in one process-wide state.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {

namespace {

struct LogState {
    std::recursive_mutex mutex; // a sink may log again
    std::vector<std::pair<uint64_t, Log::Sink>> sinks;
    uint64_t nextToken = 1;
    FILE* file = nullptr;
    bool echo = true;
};

LogState& State() {
    // Built on first use, so logging also works from other static initialisers.
    static LogState s;
    return s;
}

} // namespace

std::string Log::Format(LogLevel level, std::string_view line) {
    switch (level) {
    case LogLevel::Warning: return "Warning: " + std::string(line);
    case LogLevel::Error: return "Error: " + std::string(line);
    default: return std::string(line);
    }
}

std::string Log::Quote(std::string_view text) {
    constexpr size_t kMaxBytes = 40;
    static const char* hex = "0123456789ABCDEF";
    std::string out = "\"";
    size_t i = 0;
    // The limit counts input bytes, so escapes can make the result longer than 40.
    for (; i < text.size() && i < kMaxBytes; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            // Two hex digits, high half first: a newline (0x0A) becomes \x0A.
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) out += text[i++];
    // Bytes left over mean the text was cut; one of exactly 40 bytes gets no dots.
    if (i < text.size()) out += "...";
    return out + "\"";
}

void Log::Write(LogLevel level, std::string_view line) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.echo || s.file) {
        std::string text = Format(level, line);
        text += '\n';
        if (s.echo) std::fputs(text.c_str(), stderr);
        if (s.file) {
            std::fputs(text.c_str(), s.file);
            std::fflush(s.file);
        }
    }
    for (auto& [token, sink] : s.sinks) sink(level, line);
}

void Log::Info(std::string_view line) { Write(LogLevel::Info, line); }
void Log::Warning(std::string_view line) { Write(LogLevel::Warning, line); }
void Log::Error(std::string_view line) { Write(LogLevel::Error, line); }

uint64_t Log::AddSink(Sink sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.emplace_back(s.nextToken, std::move(sink));
    // Tokens count up from 1 and are not reused after a removal.
    return s.nextToken++;
}

void Log::RemoveSink(uint64_t token) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [&](const auto& p) { return p.first == token; });
}

bool Log::SetFile(const std::string& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    // When opening fails the previous file is already closed, so file output stays off.
    s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "w");
    return path.empty() || s.file != nullptr;
}

void Log::SetEcho(bool echo) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

} // namespace engine
