#pragma once
// ScriptRunner: scripted input for tests and screenshots, one command a line ('#' starts a
// comment). Times are seconds of run time; pointer ids default to 0 (a touch; -1 is the mouse).
// Coordinates are screen pixels, origin bottom left.
//
//   wait S                         nothing happens for S seconds
//   down X Y [ID] / move X Y [ID] / up X Y [ID]
//   tap PATH [ID] | tap X Y [ID]   press and release (two frames) at a point
//   drag PATH DX DY S [ID] | drag X Y DX DY S [ID]
//                                  press, move by (DX, DY) evenly over S seconds, release
//   key NAME                       press and release a key (Key.h names)
//   screenshot FILE                the screen at the end of this frame, as PNG
//
// PATH names an object ("UI/HomeCanvas/ModeSelect/Btn1": a root object, then children). The
// interface installs a resolver that gives a rect's centre; without one (or when it declines)
// an object with a renderer resolves to its bounds' centre seen by the main camera. A line
// that cannot be read, or a path that cannot be resolved, is logged and skipped.

#include "engine/math/Vector2.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class ScriptRunner {
public:
    // Screen point of an object path; false when the path cannot be resolved.
    using PathResolver = std::function<bool(const std::string& path, Vector2& screenPoint)>;
    static void SetPathResolver(PathResolver resolver);

    // False (with the reason) when the file is missing, not a file or cannot be read.
    bool Load(const std::string& file, std::string& error);
    void LoadText(const std::string& text);

    // Runs the commands due by run time `now` (seconds); call before each frame.
    void Update(double now);
    // Screenshots asked for by commands run this frame; the caller writes them after the frame.
    std::vector<std::string> TakeScreenshots();
    // Every command run, the last drag released and the last wait over (as of the last Update).
    bool finished() const { return next_ >= commands_.size() && !drag_.active && now_ >= waitUntil_; }

private:
    struct Command {
        int line = 0;
        std::vector<std::string> words;
    };
    struct Drag {
        bool active = false;
        int id = 0;
        Vector2 from, delta;
        double start = 0, seconds = 0;
    };

    void Run(const Command& c, double now);
    bool PointAt(const Command& c, size_t& word, Vector2& point);
    void StepDrag(double now);

    std::vector<Command> commands_;
    size_t next_ = 0;
    double waitUntil_ = -1.0;
    double now_ = 0.0; // run time of the last Update (s)
    Drag drag_;
    std::vector<std::string> screenshots_;
};

} // namespace engine
