#pragma once
// GLWindow: an SDL window with a current GL context: desktop GL 3.3 core where it can be had,
// else OpenGL ES 3.0. Hidden windows serve offscreen rendering (SDL_VIDEODRIVER=offscreen).

#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

struct GLWindowDef {
    int width = 1280;
    int height = 720;
    bool visible = true;
    bool resizable = true;
    // Wait for the display's refresh at each swap.
    bool vsync = true;
    // Skip desktop GL and ask for OpenGL ES 3.0 at once, as a phone would (tests of the ES path).
    bool forceES = false;
    std::string title = "hideseek";
};

class GLWindow {
public:
    // Null with a reason in `error` when no window or context can be made.
    static std::unique_ptr<GLWindow> Create(const GLWindowDef& def, std::string& error);
    ~GLWindow();
    GLWindow(const GLWindow&) = delete;
    GLWindow& operator=(const GLWindow&) = delete;

    SDL_Window* window() const { return window_; }
    bool isES() const { return es_; }
    // Size of the drawable area in pixels.
    void DrawableSize(int& width, int& height) const;
    void Swap();
    void MakeCurrent();

private:
    GLWindow() = default;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool es_ = false;
};

} // namespace engine
