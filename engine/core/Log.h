#pragma once
// Log: one line per event, thread-safe, UTF-8. Sinks receive each line; tests add a sink
// and read it back.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view line);
    static void Warning(std::string_view line);
    static void Error(std::string_view line);
    static void Write(LogLevel level, std::string_view line);

    // Returns a token for RemoveSink.
    static uint64_t AddSink(Sink sink);
    static void RemoveSink(uint64_t token);
    // Appends every line to `path` (empty closes it). False when the file cannot be opened.
    static bool SetFile(const std::string& path);
    // Echo to standard error (on by default).
    static void SetEcho(bool echo);
    // "Warning: " / "Error: " prefixes as written to the file and standard error.
    static std::string Format(LogLevel level, std::string_view line);
    // Outside text (a name or key read from a file) as it may stand inside one line: in double
    // quotes, quotes, backslashes and control characters escaped, cut after 40 bytes (on a
    // character boundary) with "...".
    static std::string Quote(std::string_view text);
};

} // namespace engine
