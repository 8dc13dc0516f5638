/*
 * Builds four shared shaders from two programs and two property lists, and maps familiar shader
 * names onto them. They are created together on the first Find and reused, so materials found
 * under different aliases can share one Shader object.
 */
#include "engine/render/Shader.h"

#include <algorithm>
#include <array>

namespace engine {

namespace {

// Both spellings of an aliased property are listed, such as "_BaseColor" and "_Color", because
// HasProperty compares names exactly and knows nothing of aliases.
const std::vector<std::string>& LitProperties() {
    static const std::vector<std::string> p{"_BaseColor", "_Color",    "_BaseMap",      "_MainTex",
                                            "_BaseMap_ST", "_MainTex_ST", "_Metallic", "_Smoothness",
                                            "_EmissionColor", "_Cutoff"};
    return p;
}

const std::vector<std::string>& UnlitProperties() {
    static const std::vector<std::string> p{"_BaseColor", "_Color", "_BaseMap", "_MainTex",
                                            "_BaseMap_ST", "_MainTex_ST", "_Cutoff"};
    return p;
}

// The transparent variants differ from their opaque partners in name and queue alone. Queue 3000
// is past the 2500 limit, so Shader::transparent() is true for them.
struct Builtins {
    std::shared_ptr<Shader> lit = std::make_shared<Shader>("Lit", ShaderProgram::Lit, RenderQueue::Geometry, LitProperties());
    std::shared_ptr<Shader> unlit =
        std::make_shared<Shader>("Unlit", ShaderProgram::Unlit, RenderQueue::Geometry, UnlitProperties());
    std::shared_ptr<Shader> unlitTransparent =
        std::make_shared<Shader>("Unlit/Transparent", ShaderProgram::Unlit, RenderQueue::Transparent, UnlitProperties());
    std::shared_ptr<Shader> litTransparent =
        std::make_shared<Shader>("Lit/Transparent", ShaderProgram::Lit, RenderQueue::Transparent, LitProperties());
};

const Builtins& Get() {
    static const Builtins b;
    return b;
}

} // namespace

Shader::Shader(std::string name, ShaderProgram program, int renderQueue, std::vector<std::string> properties)
    : name_(std::move(name)), program_(program), renderQueue_(renderQueue), properties_(std::move(properties)) {}

bool Shader::HasProperty(std::string_view name) const {
    return std::find(properties_.begin(), properties_.end(), name) != properties_.end();
}

// Matching is exact and case-sensitive. The result carries the built-in name, not the requested
// one: "Sprites/Default" returns the shader called "Unlit/Transparent". A new alias belongs in
// just one list, since the first list that contains it wins.
std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    const Builtins& b = Get();
    static const std::array<std::string_view, 7> lit{"Lit", "Standard", "Universal Render Pipeline/Lit",
                                                     "Universal Render Pipeline/Simple Lit", "Legacy Shaders/Diffuse",
                                                     "Diffuse", "Universal Render Pipeline/Baked Lit"};
    static const std::array<std::string_view, 4> unlit{"Unlit", "Universal Render Pipeline/Unlit", "Unlit/Color",
                                                       "Unlit/Texture"};
    static const std::array<std::string_view, 6> unlitTransparent{
        "Unlit/Transparent", "Sprites/Default", "UI/Default", "Universal Render Pipeline/Particles/Unlit",
        "Legacy Shaders/Particles/Alpha Blended", "Particles/Standard Unlit"};
    auto in = [&](const auto& names) { return std::find(names.begin(), names.end(), name) != names.end(); };
    if (in(lit)) return b.lit;
    if (in(unlit)) return b.unlit;
    if (in(unlitTransparent)) return b.unlitTransparent;
    if (name == "Lit/Transparent") return b.litTransparent;
    return nullptr;
}

} // namespace engine
