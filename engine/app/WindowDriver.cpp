/*
 * Runs the engine in an SDL window with a GL renderer and feeds the platform's events to Input.
 * Open picks a video driver, creates the window and then the device; after that a frame is a
 * BeginFrame, which drains the events and sets dt, followed by an EndFrame, which takes the
 * screenshots and swaps. Offscreen runs fall back to a private X server when the first window
 * cannot be made. Screen holds the size that pointer positions are scaled to, so it is set in Open
 * and again when the window's size changes.
 */
#include "engine/app/WindowDriver.h"

#include "engine/app/RenderTestScene.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/GLDevice.h"
#include "engine/render/GLWindow.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Screen.h"

#include <SDL.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <thread>

namespace engine {

namespace {

// The three ranges map by offset, so A to Z, Digit0 to Digit9 and F1 to F12 must stay consecutive
// in Key: SDLK_c is 2 past SDLK_a and gives Key::A + 2. Keys not listed give None, which
// PumpEvents drops.
Key KeyOf(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Digit0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
    switch (k) {
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_TAB: return Key::Tab;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_LEFT: return Key::LeftArrow;
    case SDLK_RIGHT: return Key::RightArrow;
    case SDLK_UP: return Key::UpArrow;
    case SDLK_DOWN: return Key::DownArrow;
    case SDLK_LSHIFT: return Key::LeftShift;
    case SDLK_RSHIFT: return Key::RightShift;
    case SDLK_LCTRL: return Key::LeftCtrl;
    case SDLK_RCTRL: return Key::RightCtrl;
    case SDLK_LALT: return Key::LeftAlt;
    case SDLK_RALT: return Key::RightAlt;
    default: return Key::None;
    }
}

extern "C" char** environ;

std::string NoDisplay(const std::string& why) {
    return "no display to open the window on (" + why +
           "): run with --headless (add --gl for screenshots), or under xvfb-run";
}

// A display to connect to, or a video driver the user chose.
bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* v = std::getenv(name); v && *v) return true;
    return false;
}

bool IsOffscreenDriver(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// A private X server for offscreen runs where the offscreen video driver has no GL.
class XvfbServer {
public:
    ~XvfbServer() {
        // kill with -1 would signal every process the user may signal, so a server that never
        // started must stop here.
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    bool Start(int width, int height, std::string& error) {
        const char* binary = "/usr/bin/Xvfb";
        if (access(binary, X_OK) != 0) return error = "no offscreen GL and no Xvfb", false;
        // Takes the first display number from 99 up whose socket file does not exist: with X99 and
        // X100 present the name is ":101".
        int display = 99;
        while (display < 200 && access(("/tmp/.X11-unix/X" + std::to_string(display)).c_str(), F_OK) == 0) ++display;
        const std::string name = ":" + std::to_string(display);
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        const char* argv[] = {binary, name.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", nullptr};
        if (posix_spawn(&pid_, binary, nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
            // After a failed spawn pid_ may hold anything, and the destructor acts on it.
            pid_ = -1;
            return error = "cannot start Xvfb", false;
        }
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
        // The server creates its socket while starting; this polls for it up to 100 times, 50 ms
        // apart, about 5 s.
        for (int i = 0; i < 100 && access(socket.c_str(), F_OK) != 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (access(socket.c_str(), F_OK) != 0) return error = "Xvfb did not come up", false;
        // Both calls overwrite: Open may have set SDL_VIDEODRIVER to offscreen before, and the
        // second window attempt must go to this server.
        setenv("DISPLAY", name.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        return true;
    }

private:
    pid_t pid_ = -1;
};

class WindowDriver final : public FrameDriver {
public:
    explicit WindowDriver(const AppOptions& options) : options_(options) {}
    ~WindowDriver() override {
        // The GL device goes before its context.
        if (World* w = World::Current()) w->GetModule<RenderModule>().SetDevice(nullptr);
        window_.reset();
        // Last, because the window may be a client of this server.
        xvfb_.reset();
    }

    bool Open(std::string& error) override;
    bool BeginFrame(float& dt) override;
    bool EndFrame(const std::vector<std::string>& screenshots) override;

private:
    void PumpEvents();
    Vector2 ToPixels(float windowX, float windowY) const;
    int FingerId(SDL_FingerID finger, bool assign);
    void UpdateScreenSize();

    AppOptions options_;
    bool headless_ = false;
    std::unique_ptr<XvfbServer> xvfb_;
    std::unique_ptr<GLWindow> window_;
    bool quit_ = false;
    std::chrono::steady_clock::time_point last_;
    std::map<SDL_FingerID, int> fingers_;
};

bool WindowDriver::Open(std::string& error) {
    headless_ = options_.headless;
    GLWindowDef def;
    def.width = options_.width;
    def.height = options_.height;
    def.visible = !headless_;
    def.resizable = !headless_;
    def.vsync = !headless_;
    // Must be set before SDL's video starts, which is when SDL reads it; a driver the user chose
    // is kept.
    if (headless_ && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (!headless_ && !HasDisplay()) return error = NoDisplay("DISPLAY and WAYLAND_DISPLAY are unset"), false;
    window_ = GLWindow::Create(def, error);
    // SDL falls back to its offscreen driver when no display answers: a window there shows nothing.
    if (window_ && !headless_ && IsOffscreenDriver(SDL_GetCurrentVideoDriver())) {
        error = NoDisplay(std::string("SDL's video driver is ") + SDL_GetCurrentVideoDriver());
        window_.reset();
        return false;
    }
    if (!window_ && headless_) {
        Log::Warning("offscreen GL failed (" + error + "); trying a private Xvfb");
        // Drops the first failure's text, so that `error` ends up with the reason of the last
        // attempt.
        error.clear();
        xvfb_ = std::make_unique<XvfbServer>();
        if (xvfb_->Start(options_.width, options_.height, error)) window_ = GLWindow::Create(def, error);
    }
    if (!window_) return false;
    std::unique_ptr<Device> device = CreateGLDevice(error);
    if (!device) return false;
    Log::Info("renderer: " + device->description() + (window_->isES() ? " (ES)" : ""));
    RenderModule::Current().SetDevice(std::move(device));
    UpdateScreenSize();
    Input::SetMousePresent(!headless_);
    Input::SetTouchSupported(SDL_GetNumTouchDevices() > 0);
    RegisterRenderTestScene();
    // Read last, so that the first frame's dt leaves out the time spent on opening.
    last_ = std::chrono::steady_clock::now();
    return true;
}

void WindowDriver::UpdateScreenSize() {
    int w = 0, h = 0;
    window_->DrawableSize(w, h);
    // Offscreen runs use the requested size; a window that reports no drawable area falls back to
    // it too, so that zero does not reach Screen.
    if (headless_ || w <= 0 || h <= 0) {
        w = options_.width;
        h = options_.height;
    }
    Screen::SetSize(w, h);
    float dpi = 0.0f;
    // SDL returns 0 on success; on failure Screen keeps the dpi it had. The diagonal value is the
    // one used.
    if (!headless_ && SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_->window()), &dpi, nullptr, nullptr) == 0)
        Screen::SetDpi(dpi);
}

Vector2 WindowDriver::ToPixels(float windowX, float windowY) const {
    // Scales from window units to drawable pixels, which differ on high-density displays. In an
    // 800x600 window with a 1600x1200 drawable, (100, 50) becomes (200, 1200 - 100) = (200, 1100).
    // The floor of 1 avoids a division by zero.
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_->window(), &ww, &wh);
    const float sx = static_cast<float>(Screen::width()) / static_cast<float>(std::max(1, ww));
    const float sy = static_cast<float>(Screen::height()) / static_cast<float>(std::max(1, wh));
    // The window counts y down from the top; the game counts up from the bottom.
    return {windowX * sx, static_cast<float>(Screen::height()) - windowY * sy};
}

// Maps SDL's finger ids to small touch ids. With 0 and 2 in use, a new finger gets 1. Without
// `assign` an unknown finger gives -2, and the caller drops negative ids.
int WindowDriver::FingerId(SDL_FingerID finger, bool assign) {
    if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
    if (!assign) return -2;
    // The smallest id no live finger has, as a phone numbers its touches.
    int id = 0;
    while (std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& f) { return f.second == id; })) ++id;
    fingers_[finger] = id;
    return id;
}

void WindowDriver::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_FOCUS_LOST: Application::SetPaused(true); break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_FOCUS_GAINED: Application::SetPaused(false); break;
            case SDL_WINDOWEVENT_SIZE_CHANGED: UpdateScreenSize(); break;
            default: break;
            }
            break;
        case SDL_MOUSEMOTION:
            // SDL can also send touches as mouse events under this id; feeding them would count
            // one touch as both a finger and the mouse.
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                Input::FeedPointerMove(kMousePointerId, ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            const Vector2 p = ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            if (e.button.button == SDL_BUTTON_LEFT) {
                // Puts the pointer in place first, in case no motion event came before the button.
                Input::FeedPointerMove(kMousePointerId, p);
                if (down) Input::FeedPointerDown(kMousePointerId, p);
                else Input::FeedPointerUp(kMousePointerId, p);
            } else if (e.button.button == SDL_BUTTON_RIGHT) {
                // Input gets right as 1 and middle as 2, while SDL numbers middle 2 and right 3.
                Input::FeedMouseButton(1, down);
            } else if (e.button.button == SDL_BUTTON_MIDDLE) {
                Input::FeedMouseButton(2, down);
            }
            break;
        }
        case SDL_MOUSEWHEEL:
            if (e.wheel.which != SDL_TOUCH_MOUSEID)
                Input::FeedScroll({e.wheel.preciseX, e.wheel.preciseY});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            Input::SetTouchSupported(true);
            // SDL gives fingers as fractions from the top left: y = 0.25 on a screen 800 pixels
            // high becomes 600.
            const Vector2 p{e.tfinger.x * static_cast<float>(Screen::width()),
                            (1.0f - e.tfinger.y) * static_cast<float>(Screen::height())};
            // Only a press assigns an id, so moves and releases of a finger whose press was not
            // seen are ignored.
            const int id = FingerId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) break;
            if (e.type == SDL_FINGERDOWN) Input::FeedPointerDown(id, p);
            else if (e.type == SDL_FINGERMOTION) Input::FeedPointerMove(id, p);
            else {
                Input::FeedPointerUp(id, p);
                // Done after the release is fed, as this frees the id for the next finger.
                fingers_.erase(e.tfinger.fingerId);
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat would feed one held key as many presses.
            if (e.key.repeat) break;
            const Key k = KeyOf(e.key.keysym.sym);
            if (k == Key::None) break;
            Input::FeedKey(k, e.type == SDL_KEYDOWN);
            if (k == Key::F9 && e.type == SDL_KEYDOWN) Application::SetPaused(!Application::isPaused());
            break;
        }
        default: break;
        }
    }
}

bool WindowDriver::BeginFrame(float& dt) {
    PumpEvents();
    if (quit_) return false;
    if (headless_) {
        // A fixed step makes offscreen runs advance equally whatever the machine's speed.
        dt = options_.dt;
    } else {
        const auto now = std::chrono::steady_clock::now();
        dt = std::chrono::duration<float>(now - last_).count();
        last_ = now;
    }
    return true;
}

// Screenshots are taken before presenting, and also when drawFrames is off. One failed file turns
// the result false but does not stop the others.
bool WindowDriver::EndFrame(const std::vector<std::string>& screenshots) {
    bool written = true;
    for (const std::string& file : screenshots) {
        if (ScreenCapture::CaptureScreenshot(file)) Log::Info("screenshot " + file);
        else written = false;
    }
    // A frame that was not drawn has nothing new to show.
    if (!RenderModule::Current().drawFrames) return written;
    int w = 0, h = 0;
    window_->DrawableSize(w, h);
    RenderModule::Current().device().Present(w, h);
    window_->Swap();
    return written;
}

} // namespace

std::unique_ptr<FrameDriver> MakeWindowDriver(const AppOptions& options) {
    return std::make_unique<WindowDriver>(options);
}

} // namespace engine
