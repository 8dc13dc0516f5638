/*
 * Turns a text script into pointer and key input and screenshot requests as run time passes.
 * LoadText splits the text into commands and Update runs them in order, several in one call, until
 * a wait or a drag holds the queue. A drag outlives the command that began it: Run stores its
 * state and StepDrag moves it on at later Updates. Screenshot names collect until TakeScreenshots
 * hands them over. Paths become points through the installed resolver first, then through the
 * object's renderer and the main camera.
 */
#include "engine/app/ScriptRunner.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

// A function-local static is built on first use, so a resolver can be installed even during static
// initialisation; all runners share it.
ScriptRunner::PathResolver& Resolver() {
    static ScriptRunner::PathResolver resolver;
    return resolver;
}

// The whole word must be a number: "12px" parses as 12 but leaves p short of the end, so it fails.
bool ToFloat(const std::string& s, float& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool ToInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// An object by path: the first part names an active root-level object, the rest children.
Object* FindByPath(const std::string& path) {
    // For "UI/Home/Btn" the root is "UI" and "Home/Btn" is looked up below it; without a slash,
    // npos makes substr take the whole path.
    const size_t slash = path.find('/');
    Object* root = Object::Find(path.substr(0, slash));
    if (!root || slash == std::string::npos) return root;
    Transform* t = root->transform()->Find(path.substr(slash + 1));
    return t ? t->object() : nullptr;
}

bool ResolveByRenderer(const std::string& path, Vector2& point) {
    Object* o = FindByPath(path);
    Camera* cam = Camera::main();
    if (!o || !cam) return false;
    Renderer* r = o->GetComponentInChildren<Renderer>();
    const Vector3 world = r ? r->bounds().center : o->transform()->position();
    const Vector3 screen = cam->WorldToScreenPoint(world);
    if (screen.z <= 0.0f) return false;
    point = {screen.x, screen.y};
    return true;
}

} // namespace

void ScriptRunner::SetPathResolver(PathResolver resolver) { Resolver() = std::move(resolver); }

bool ScriptRunner::Load(const std::string& file, std::string& error) {
    std::error_code ec;
    // Checked before opening because a directory can open as a stream on Linux. ec is clear when
    // the path exists but is not a regular file, hence the second wording.
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "cannot read the script " + file + ": " + (ec ? ec.message() : std::string("not a file"));
        return false;
    }
    std::ifstream in(file);
    if (!in) {
        error = "cannot read the script " + file + ": " + std::strerror(errno);
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    LoadText(text.str());
    return true;
}

void ScriptRunner::LoadText(const std::string& text) {
    commands_.clear();
    next_ = 0;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // Cut before splitting, so a comment may follow a command. The line is still counted,
        // which keeps logged numbers equal to those in the script.
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        Command c;
        c.line = number;
        for (std::string w; words >> w;) c.words.push_back(w);
        if (!c.words.empty()) commands_.push_back(std::move(c));
    }
}

// Reads a point at `word` and moves `word` past it, by two for coordinates and by one for a path,
// so the caller finds the remaining arguments next. Two numbers in a row are taken as coordinates
// before a path is tried.
bool ScriptRunner::PointAt(const Command& c, size_t& word, Vector2& point) {
    float x = 0, y = 0;
    if (word + 1 < c.words.size() && ToFloat(c.words[word], x) && ToFloat(c.words[word + 1], y)) {
        point = {x, y};
        word += 2;
        return true;
    }
    if (word >= c.words.size()) return false;
    const std::string& path = c.words[word];
    const bool found = (Resolver() && Resolver()(path, point)) || ResolveByRenderer(path, point);
    if (!found) {
        Log::Warning("script line " + std::to_string(c.line) + ": cannot find \"" + path + "\" on screen; skipped");
        return false;
    }
    ++word;
    return true;
}

void ScriptRunner::Run(const Command& c, double now) {
    const std::string& verb = c.words[0];
    auto bad = [&] { Log::Error("script line " + std::to_string(c.line) + ": cannot read \"" + verb + "\"; skipped"); };
    auto optionalId = [&](size_t word, int& id) {
        id = 0;
        return word >= c.words.size() || ToInt(c.words[word], id);
    };
    if (verb == "wait") {
        float s = 0;
        if (c.words.size() != 2 || !ToFloat(c.words[1], s) || s < 0) return bad();
        waitUntil_ = now + s;
        return;
    }
    if (verb == "down" || verb == "move" || verb == "up") {
        float x = 0, y = 0;
        int id = 0;
        if (c.words.size() < 3 || c.words.size() > 4 || !ToFloat(c.words[1], x) || !ToFloat(c.words[2], y) ||
            !optionalId(3, id))
            return bad();
        if (verb == "down") Input::FeedPointerDown(id, {x, y});
        else if (verb == "move") Input::FeedPointerMove(id, {x, y});
        else Input::FeedPointerUp(id, {x, y});
        return;
    }
    if (verb == "tap") {
        size_t w = 1;
        Vector2 p;
        if (!PointAt(c, w, p)) return;
        int id = 0;
        if (c.words.size() > w + 1 || !optionalId(w, id)) return bad();
        Input::FeedPointerMove(id, p);
        Input::FeedPointerDown(id, p);
        Input::FeedPointerUp(id, p);
        return;
    }
    if (verb == "drag") {
        size_t w = 1;
        Vector2 p;
        if (!PointAt(c, w, p)) return;
        float dx = 0, dy = 0, s = 0;
        int id = 0;
        if (c.words.size() < w + 3 || c.words.size() > w + 4 || !ToFloat(c.words[w], dx) ||
            !ToFloat(c.words[w + 1], dy) || !ToFloat(c.words[w + 2], s) || s < 0 || !optionalId(w + 3, id))
            return bad();
        // Update runs no further commands while the drag is active, so the first StepDrag comes at
        // the next Update, even when s is 0.
        drag_ = {true, id, p, {dx, dy}, now, s};
        Input::FeedPointerMove(id, p);
        Input::FeedPointerDown(id, p);
        return;
    }
    if (verb == "key") {
        const Key k = c.words.size() == 2 ? KeyFromName(c.words[1]) : Key::None;
        if (k == Key::None) return bad();
        Input::FeedKey(k, true);
        Input::FeedKey(k, false);
        return;
    }
    if (verb == "screenshot") {
        if (c.words.size() != 2) return bad();
        screenshots_.push_back(c.words[1]);
        return;
    }
    bad();
}

void ScriptRunner::StepDrag(double now) {
    // Zero seconds would divide by zero, so such a drag counts as finished. For a drag from (100,
    // 200) by (50, 0) over 2 s begun at 3 s, an Update at 4 s gives k = 0.5 and the point (125,
    // 200); the first one at 5 s or later gives k = 1 and releases at (150, 200).
    const double t = drag_.seconds > 0 ? (now - drag_.start) / drag_.seconds : 1.0;
    const float k = static_cast<float>(t < 0 ? 0 : (t > 1 ? 1 : t));
    const Vector2 p = drag_.from + drag_.delta * k;
    Input::FeedPointerMove(drag_.id, p);
    if (k >= 1.0f) {
        Input::FeedPointerUp(drag_.id, p);
        drag_.active = false;
    }
}

void ScriptRunner::Update(double now) {
    now_ = now;
    if (drag_.active) {
        StepDrag(now);
        if (drag_.active) return;
    }
    while (next_ < commands_.size() && now >= waitUntil_ && !drag_.active) Run(commands_[next_++], now);
}

std::vector<std::string> ScriptRunner::TakeScreenshots() {
    std::vector<std::string> out;
    out.swap(screenshots_);
    return out;
}

} // namespace engine
