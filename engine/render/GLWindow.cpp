/*
 * Opens an SDL window together with a GL context, trying desktop GL first and OpenGL ES second.
 * Create runs TryContext once per profile, and each attempt makes its own window because SDL fixes
 * the GL attributes at window creation. On success the context is current on the calling thread,
 * and the GLWindow owns both handles until it is destroyed.
 */
#include "engine/render/GLWindow.h"

#include <SDL.h>

namespace engine {

namespace {

SDL_GLContext TryContext(SDL_Window*& window, const GLWindowDef& def, bool es) {
    // Clears what an earlier attempt set, so the ES try does not inherit desktop attributes.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= def.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (def.resizable) flags |= SDL_WINDOW_RESIZABLE;
    window = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, def.width, def.height, flags);
    if (!window) return nullptr;
    SDL_GLContext ctx = SDL_GL_CreateContext(window);
    if (!ctx) {
        // Leaves `window` null on failure, so the caller can pass the same pointer to the next
        // attempt.
        SDL_DestroyWindow(window);
        window = nullptr;
    }
    return ctx;
}

} // namespace

std::unique_ptr<GLWindow> GLWindow::Create(const GLWindowDef& def, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<GLWindow> w(new GLWindow());
    SDL_GLContext ctx = def.forceES ? nullptr : TryContext(w->window_, def, false);
    // Saved now because the ES attempt can overwrite SDL's error text, and the final message
    // reports both reasons.
    std::string coreError = ctx ? "" : (def.forceES ? "desktop GL skipped" : SDL_GetError());
    if (!ctx) {
        ctx = TryContext(w->window_, def, true);
        w->es_ = true;
    }
    if (!ctx) {
        error = "no GL 3.3 core or GLES 3.0 context (" + coreError + "; " + SDL_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    w->context_ = ctx;
    SDL_GL_MakeCurrent(w->window_, ctx);
    // The swap interval applies to the current context, so this must follow SDL_GL_MakeCurrent.
    SDL_GL_SetSwapInterval(def.vsync ? 1 : 0);
    return w;
}

// The context goes before the window it was created for.
GLWindow::~GLWindow() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GLWindow::DrawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(window_, &width, &height);
    // Falls back to the window size, which on a high-DPI display may be smaller than the pixel
    // size: 1280x720 against 2560x1440, for example.
    if (width <= 0 || height <= 0) SDL_GetWindowSize(window_, &width, &height);
}

void GLWindow::Swap() { SDL_GL_SwapWindow(window_); }

void GLWindow::MakeCurrent() { SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)); }

} // namespace engine
