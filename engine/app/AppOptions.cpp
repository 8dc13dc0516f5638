#include "engine/app/AppOptions.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

bool ToFloat(const std::string& s, float& out) {
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return !s.empty() && end && *end == '\0';
}

bool ToInt(const std::string& s, long long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

} // namespace

bool AppOptions::Parse(int argc, const char* const* argv, AppOptions& o, std::string& error) {
    auto value = [&](int& i, std::string& out) {
        if (i + 1 >= argc) {
            error = std::string(argv[i]) + " needs a value";
            return false;
        }
        out = argv[++i];
        return true;
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i], v;
        long long n = 0;
        float f = 0.f;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--gl") {
            o.gl = true;
        } else if (a == "--dump-scene") {
            o.dumpScene = true;
        } else if (a == "--dt") {
            if (!value(i, v)) return false;
            if (!ToFloat(v, f) || f <= 0.f || f > 1.f) return error = "--dt takes seconds in (0, 1]", false;
            o.dt = f;
        } else if (a == "--seconds") {
            if (!value(i, v)) return false;
            if (!ToFloat(v, f) || f < 0.f) return error = "--seconds takes a number >= 0", false;
            o.seconds = f;
        } else if (a == "--frames") {
            if (!value(i, v)) return false;
            if (!ToInt(v, n) || n < 0) return error = "--frames takes a whole number >= 0", false;
            o.frames = static_cast<int>(n);
        } else if (a == "--seed") {
            if (!value(i, v)) return false;
            if (!ToInt(v, n) || n < 0) return error = "--seed takes a whole number >= 0", false;
            o.seed = static_cast<uint64_t>(n);
        } else if (a == "--data-dir") {
            if (!value(i, o.dataDir)) return false;
        } else if (a == "--log") {
            if (!value(i, o.logFile)) return false;
        } else if (a == "--script") {
            if (!value(i, o.script)) return false;
        } else if (a == "--scene") {
            if (!value(i, o.scene)) return false;
        } else if (a == "--size") {
            if (!value(i, v)) return false;
            size_t x = v.find('x');
            long long w = 0, h = 0;
            if (x == std::string::npos || !ToInt(v.substr(0, x), w) || !ToInt(v.substr(x + 1), h) || w < 64 ||
                h < 64 || w > 8192 || h > 8192)
                return error = "--size takes WxH, e.g. 1280x720", false;
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else if (a == "--screenshot") {
            ScreenshotRequest shot;
            if (!value(i, shot.file)) return false;
            o.screenshots.push_back(shot);
        } else if (a == "--at") {
            if (!value(i, v)) return false;
            if (!ToFloat(v, f) || f < 0.f) return error = "--at takes seconds >= 0", false;
            if (o.screenshots.empty()) return error = "--at follows a --screenshot FILE", false;
            o.screenshots.back().atSeconds = f;
        } else if (a.rfind("--", 0) == 0 && a.size() > 2) {
            std::string name = a.substr(2);
            if (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0)
                o.extra[name] = argv[++i];
            else
                o.extra[name] = "1";
        } else {
            error = "unknown argument \"" + a + "\"";
            return false;
        }
    }
    return true;
}

std::string AppOptions::Extra(const std::string& name, const std::string& fallback) const {
    auto it = extra.find(name);
    return it == extra.end() ? fallback : it->second;
}

int AppOptions::ExtraInt(const std::string& name, int fallback) const {
    long long n = 0;
    auto it = extra.find(name);
    return it != extra.end() && ToInt(it->second, n) ? static_cast<int>(n) : fallback;
}

} // namespace engine
