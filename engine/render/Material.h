#pragma once
// Material: a shader and its property values. Renderers share materials through shared
// pointers; Renderer::material() hands out a per-renderer copy made on first use.
//
// Properties of the built-in shaders (Shader.h):
//   "_BaseColor" (alias "_Color")      colour, white          main colour
//   "_BaseMap"   (alias "_MainTex")    texture, none (white)  main texture
//   "_BaseMap_ST" (alias "_MainTex_ST") vector (xy tiling, zw offset), (1, 1, 0, 0)
//   "_Metallic" 0, "_Smoothness" 0.5   floats (lit)
//   "_EmissionColor"                   colour, black; added when keyword "_EMISSION" is on (lit)
//   "_Cutoff" 0.5                      float
// The aliases name the same value. A property set on a material is kept whether or not its
// shader has it; HasProperty reports what the shader declares or what was set.

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class Material {
public:
    // Null shader: "Lit".
    explicit Material(std::shared_ptr<Shader> shader = nullptr);
    Material(const Material& other) = default;
    Material& operator=(const Material& other) = default;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    const std::shared_ptr<Shader>& shader() const { return shader_; }
    // Keeps the property values.
    void SetShader(std::shared_ptr<Shader> shader);

    // The shader's queue unless set; -1 resets to the shader's.
    int renderQueue() const { return renderQueue_ >= 0 ? renderQueue_ : shader_->renderQueue(); }
    void SetRenderQueue(int queue) { renderQueue_ = queue; }
    bool transparent() const { return renderQueue() >= 2500; }

    bool HasProperty(std::string_view name) const;

    // Getters return the value set, else the shader's default, else zero / black / null.
    Color GetColor(std::string_view name) const;
    void SetColor(std::string_view name, const Color& value) { Set(name, value); }
    float GetFloat(std::string_view name) const;
    void SetFloat(std::string_view name, float value) { Set(name, value); }
    int GetInt(std::string_view name) const { return static_cast<int>(GetFloat(name)); }
    void SetInt(std::string_view name, int value) { SetFloat(name, static_cast<float>(value)); }
    Vector4 GetVector(std::string_view name) const;
    void SetVector(std::string_view name, const Vector4& value) { Set(name, value); }
    std::shared_ptr<Texture> GetTexture(std::string_view name) const;
    void SetTexture(std::string_view name, std::shared_ptr<Texture> texture) { Set(name, std::move(texture)); }
    // Tiling and offset of a texture property: its "<name>_ST" vector.
    Vector2 GetTextureScale(std::string_view name) const;
    void SetTextureScale(std::string_view name, const Vector2& scale);
    Vector2 GetTextureOffset(std::string_view name) const;
    void SetTextureOffset(std::string_view name, const Vector2& offset);

    // Main colour and texture: "_BaseColor" and "_BaseMap".
    Color color() const { return GetColor("_BaseColor"); }
    void SetColor(const Color& value) { SetColor("_BaseColor", value); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_BaseMap"); }
    void SetMainTexture(std::shared_ptr<Texture> texture) { SetTexture("_BaseMap", std::move(texture)); }
    Vector2 mainTextureScale() const { return GetTextureScale("_BaseMap"); }
    void SetMainTextureScale(const Vector2& s) { SetTextureScale("_BaseMap", s); }
    Vector2 mainTextureOffset() const { return GetTextureOffset("_BaseMap"); }
    void SetMainTextureOffset(const Vector2& o) { SetTextureOffset("_BaseMap", o); }

    void EnableKeyword(std::string_view keyword) { keywords_.insert(std::string(keyword)); }
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;

    // Copies every property value and keyword of `other` (not its shader).
    void CopyPropertiesFrom(const Material& other);

    // Unit helpers: a lit or unlit material of one colour.
    static std::shared_ptr<Material> CreateLit(const Color& color, std::string name = "Lit");
    static std::shared_ptr<Material> CreateUnlit(const Color& color, std::string name = "Unlit");

    using Value = std::variant<float, Color, Vector4, std::shared_ptr<Texture>>;

private:
    const Value* Find(std::string_view name) const;
    void Set(std::string_view name, Value value);

    std::string name_ = "Material";
    std::shared_ptr<Shader> shader_;
    int renderQueue_ = -1;
    std::map<std::string, Value, std::less<>> values_;
    std::set<std::string, std::less<>> keywords_;
};

} // namespace engine
