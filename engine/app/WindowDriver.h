#pragma once
// The window driver: an SDL window with the GL renderer (or, with --headless --gl, a hidden
// offscreen one stepped at the fixed dt), the platform's input, pause on minimise or focus loss
// (F9 toggles it too) and the screenshots the App asks for. A window needs a display: without
// one it refuses to open rather than draw into nothing. It also registers the built-in
// "RenderTest" scene.

#include "engine/app/AppOptions.h"
#include "engine/app/FrameDriver.h"

#include <memory>

namespace engine {

std::unique_ptr<FrameDriver> MakeWindowDriver(const AppOptions& options);

} // namespace engine
