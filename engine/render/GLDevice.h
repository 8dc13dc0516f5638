#pragma once
// The GL device: OpenGL 3.3 core or OpenGL ES 3.0 through libepoxy. Needs a current context
// (GLWindow). The 3D pass of the screen draws into an offscreen buffer at the render scale
// (with MSAA when asked), resolved into a full-size screen buffer that the 2D canvas draws
// over and screen reads read; Present copies that into the window.

#include "engine/render/Device.h"

#include <memory>
#include <string>

namespace engine {

// Null, with the reason in `error`, when the context lacks what the renderer needs.
std::unique_ptr<Device> CreateGLDevice(std::string& error);

} // namespace engine
