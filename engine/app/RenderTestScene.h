#pragma once
// "RenderTest": a lit, shadowed scene of the renderer's own (floor, boxes, a sphere and a skinned
// column bending), for looking at the renderer and for its benchmark. `--scene RenderTest`.

namespace engine {

inline constexpr const char* kRenderTestScene = "RenderTest";

// Registers the scene (build index 99) once per World.
void RegisterRenderTestScene();
// A room-sized variant for the benchmark, built into the active scene: the same camera, sun and
// floor, `boxes` boxes on rings around the centre and `columns` skinned columns, seen from higher up.
void BuildRenderBenchScene(int boxes, int columns);

} // namespace engine
