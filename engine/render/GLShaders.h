#pragma once
// GLSL of the GL device, written once for GLSL 3.30 core and GLSL ES 3.00 (the version line and
// precision are put in front when compiling).

namespace engine::glsl {

extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kUnlitFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kFullscreenVertex;
extern const char* const kBlitFragment;
extern const char* const kSkyFragment;
extern const char* const kCanvasVertex;
extern const char* const kCanvasFragment;

} // namespace engine::glsl
