/*
 * Manages which materials a renderer shares and which are its own, and registers it with the
 * current RenderModule while enabled. owned_ runs parallel to materials_, so each change to the
 * slots must update both.
 */
#include "engine/render/Renderer.h"

#include "engine/render/RenderModule.h"

namespace engine {

namespace {
// Gives the functions that return a reference something lasting to refer to when there is no
// material.
const std::shared_ptr<Material> kNoMaterial;

std::shared_ptr<Material> CopyOf(const Material& m) {
    auto copy = std::make_shared<Material>(m);
    // The suffix is added once: a copy of "Wood (Instance)" keeps that name.
    if (m.name().find(" (Instance)") == std::string::npos) copy->SetName(m.name() + " (Instance)");
    return copy;
}
} // namespace

// No slot counts as owned in the copy, even where the source owned it, so its first material()
// call makes a new one. visibleFrame_ starts at -1: not yet seen.
Renderer::Renderer(const Renderer& other)
    : Component(other), shadowCastingMode(other.shadowCastingMode), receiveShadows(other.receiveShadows),
      sortingOrder(other.sortingOrder), materials_(other.materials_), owned_(other.materials_.size(), false) {}

Renderer::~Renderer() = default;

const std::shared_ptr<Material>& Renderer::sharedMaterial() const {
    return materials_.empty() ? kNoMaterial : materials_[0];
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty()) {
        materials_.push_back(std::move(material));
        owned_.push_back(false);
    } else {
        materials_[0] = std::move(material);
        owned_[0] = false;
    }
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
    owned_.assign(materials_.size(), false);
}

const std::shared_ptr<Material>& Renderer::material() {
    if (materials_.empty() || !materials_[0]) return kNoMaterial;
    if (!owned_[0]) {
        materials_[0] = CopyOf(*materials_[0]);
        owned_[0] = true;
    }
    return materials_[0];
}

const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
    for (size_t i = 0; i < materials_.size(); ++i)
        if (materials_[i] && !owned_[i]) {
            materials_[i] = CopyOf(*materials_[i]);
            owned_[i] = true;
        }
    return materials_;
}

void Renderer::SetMaterial(std::shared_ptr<Material> material) {
    SetSharedMaterial(std::move(material));
    // SetSharedMaterial has ensured that slot 0 exists. Marking it owned makes material() return
    // this very object instead of a copy.
    owned_[0] = true;
}

int Renderer::lastFrameRendered() { return RenderModule::Current().framesRendered(); }

void Renderer::OnEnable() { RenderModule::Current().Add(this); }
void Renderer::OnDisable() { RenderModule::Current().Remove(this); }

} // namespace engine
