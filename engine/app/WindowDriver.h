#pragma once
// The window driver: an SDL window with the GL renderer (or, with --headless --gl, a hidden
// offscreen one stepped at the fixed dt), the platform's input, pause on minimise or focus loss
// (F9 toggles it too), --screenshot FILE --at S captures and the --script runner.
// It also registers the built-in "RenderTest" scene.

#include "engine/app/AppOptions.h"
#include "engine/app/FrameDriver.h"

#include <memory>

namespace engine {

std::unique_ptr<FrameDriver> MakeWindowDriver(const AppOptions& options);

} // namespace engine
