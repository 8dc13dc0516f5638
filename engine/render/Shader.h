#pragma once
// Shader: one of the built-in programs, found by name. It tells the renderer how to draw and
// which properties a material of it has.
//
//   "Lit"                base colour × base map × vertex colour, one directional light with
//                        shadows, ambient, metallic/smoothness highlight, emission ("_EMISSION")
//   "Unlit"              base colour × base map × vertex colour
//   "Unlit/Transparent"  the same, alpha blended, in the transparent queue (sprites, trails,
//                        world-space text)
//   "Lit/Transparent"    the lit program, alpha blended, in the transparent queue
// Other names ("Standard", "Universal Render Pipeline/Lit", "Sprites/Default", ...) map onto
// these. Find returns null for an unknown name.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class ShaderProgram { Lit, Unlit };

// Render queues: opaque up to 2500 (exclusive), transparent from 2500, drawn far to near.
struct RenderQueue {
    static constexpr int Geometry = 2000;
    static constexpr int AlphaTest = 2450;
    static constexpr int Transparent = 3000;
    static constexpr int Overlay = 4000;
};

class Shader {
public:
    static std::shared_ptr<Shader> Find(std::string_view name);

    const std::string& name() const { return name_; }
    ShaderProgram program() const { return program_; }
    int renderQueue() const { return renderQueue_; }
    bool transparent() const { return renderQueue_ >= 2500; }
    // Properties a material of this shader has (aliases included).
    const std::vector<std::string>& properties() const { return properties_; }
    bool HasProperty(std::string_view name) const;

    Shader(std::string name, ShaderProgram program, int renderQueue, std::vector<std::string> properties);

private:
    std::string name_;
    ShaderProgram program_;
    int renderQueue_;
    std::vector<std::string> properties_;
};

} // namespace engine
