/*
 * Keeps a material's property values in one map under canonical names, so an alias and its main
 * name reach the same entry. Setters go through Set; typed getters go through Find, which tries
 * the map and then a table of built-in defaults, and each getter has a fallback for a missing or
 * mismatched value. A texture's tiling and offset share one vector stored under its name plus
 * "_ST", so changing either half reads the vector, edits it and writes it back.
 */
#include "engine/render/Material.h"

namespace engine {

namespace {

// Old and new names of the main properties name the same value.
std::string_view Canonical(std::string_view name) {
    // The result is either a literal or the caller's own view, so it lives no longer than the text
    // behind `name`.
    if (name == "_Color") return "_BaseColor";
    if (name == "_MainTex") return "_BaseMap";
    if (name == "_MainTex_ST") return "_BaseMap_ST";
    return name;
}

// Returns pointers to function-local statics, which stay valid after the call as Find's callers
// need. Expects a canonical name: "_Color" itself would match nothing here.
const Material::Value* Default(std::string_view name) {
    static const Material::Value white = Color::white;
    static const Material::Value black = Color::black;
    static const Material::Value tiling = Vector4(1.0f, 1.0f, 0.0f, 0.0f);
    static const Material::Value zero = 0.0f;
    static const Material::Value half = 0.5f;
    if (name == "_BaseColor") return &white;
    if (name == "_EmissionColor") return &black;
    // Matches by suffix, so "_DetailMap_ST" also starts at scale (1, 1) and offset (0, 0).
    if (name.size() > 3 && name.substr(name.size() - 3) == "_ST") return &tiling;
    if (name == "_Smoothness" || name == "_Cutoff") return &half;
    if (name == "_Metallic") return &zero;
    return nullptr;
}

std::string StName(std::string_view texture) { return std::string(Canonical(texture)) + "_ST"; }

template <class T>
const T* As(const Material::Value* v) {
    // A null pointer and a value of another type both give null, so getters handle the two with
    // one test.
    return v ? std::get_if<T>(v) : nullptr;
}

std::shared_ptr<Material> Create(const char* shader, const Color& color, std::string name) {
    auto m = std::make_shared<Material>(Shader::Find(shader));
    m->SetName(std::move(name));
    m->SetColor(color);
    return m;
}

} // namespace

Material::Material(std::shared_ptr<Shader> shader) : shader_(shader ? std::move(shader) : Shader::Find("Lit")) {}

void Material::SetShader(std::shared_ptr<Shader> shader) {
    if (shader) shader_ = std::move(shader);
}

bool Material::HasProperty(std::string_view name) const {
    return shader_->HasProperty(name) || values_.count(Canonical(name)) > 0;
}

const Material::Value* Material::Find(std::string_view name) const {
    const std::string_view key = Canonical(name);
    // The pointer refers into the map, so a later Set on the same name changes what it points at.
    if (auto it = values_.find(key); it != values_.end()) return &it->second;
    return Default(key);
}

Color Material::GetColor(std::string_view name) const {
    const Value* v = Find(name);
    if (auto* c = As<Color>(v)) return *c;
    // Colours and vectors convert both ways: (0.2, 0.4, 0.6, 1) stored by SetVector reads here as
    // r 0.2, g 0.4, b 0.6, a 1.
    if (auto* q = As<Vector4>(v)) return {q->x, q->y, q->z, q->w};
    return Color::clear;
}

float Material::GetFloat(std::string_view name) const {
    const float* f = As<float>(Find(name));
    return f ? *f : 0.0f;
}

Vector4 Material::GetVector(std::string_view name) const {
    const Value* v = Find(name);
    if (auto* q = As<Vector4>(v)) return *q;
    if (auto* c = As<Color>(v)) return {c->r, c->g, c->b, c->a};
    return Vector4::zero;
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
    const std::shared_ptr<Texture>* t = As<std::shared_ptr<Texture>>(Find(name));
    return t ? *t : nullptr;
}

// Replaces the old value whatever its type: after SetFloat on a name that held a colour, GetColor
// falls back to clear.
void Material::Set(std::string_view name, Value value) { values_[std::string(Canonical(name))] = std::move(value); }

Vector2 Material::GetTextureScale(std::string_view name) const {
    const Vector4 st = GetVector(StName(name));
    return {st.x, st.y};
}

void Material::SetTextureScale(std::string_view name, const Vector2& scale) {
    // Starting from the current vector keeps the offset: (1, 1, 0.5, 0) with scale (2, 3) becomes
    // (2, 3, 0.5, 0).
    Vector4 st = GetVector(StName(name));
    st.x = scale.x;
    st.y = scale.y;
    SetVector(StName(name), st);
}

Vector2 Material::GetTextureOffset(std::string_view name) const {
    const Vector4 st = GetVector(StName(name));
    return {st.z, st.w};
}

void Material::SetTextureOffset(std::string_view name, const Vector2& offset) {
    Vector4 st = GetVector(StName(name));
    st.z = offset.x;
    st.w = offset.y;
    SetVector(StName(name), st);
}

void Material::DisableKeyword(std::string_view keyword) {
    if (auto it = keywords_.find(keyword); it != keywords_.end()) keywords_.erase(it);
}

bool Material::IsKeywordEnabled(std::string_view keyword) const { return keywords_.count(keyword) > 0; }

void Material::CopyPropertiesFrom(const Material& other) {
    values_ = other.values_;
    keywords_ = other.keywords_;
    // A queue of -1 is copied as such, so this material then follows its own shader's queue, not
    // the other's.
    renderQueue_ = other.renderQueue_;
}

std::shared_ptr<Material> Material::CreateLit(const Color& color, std::string name) {
    return Create("Lit", color, std::move(name));
}

std::shared_ptr<Material> Material::CreateUnlit(const Color& color, std::string name) {
    return Create("Unlit", color, std::move(name));
}

} // namespace engine
