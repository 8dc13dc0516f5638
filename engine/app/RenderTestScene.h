#pragma once
// "RenderTest": a lit, shadowed scene of the renderer's own (floor, boxes, a sphere and a skinned
// column bending), for looking at the renderer and for its benchmark. `--scene RenderTest`.

namespace engine {

inline constexpr const char* kRenderTestScene = "RenderTest";

// Registers the scene (build index 99) once per World.
void RegisterRenderTestScene();
// Builds the scene's objects into the active scene: `columns` skinned columns and `boxes`
// boxes around the centre (the benchmark asks for more than the scene shows).
void BuildRenderTestObjects(int boxes, int columns);

} // namespace engine
