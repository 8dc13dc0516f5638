#pragma once
// Renderer: what makes an object visible. Holds the materials (one per sub-mesh), shadow
// flags and the world bounds. Enabled renderers on active objects are drawn by every camera
// whose culling mask has the object's layer.
//
// Materials: sharedMaterial() is the material as assigned, possibly shared with other
// renderers. material() makes a copy for this renderer on first use and assigns it, so later
// changes stay on this renderer; an Instantiate copy shares it until its own first use.

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/render/Material.h"

#include <memory>
#include <vector>

namespace engine {

class Mesh;

enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };

class Renderer : public Component {
public:
    Renderer() = default;
    Renderer(const Renderer& other);
    ~Renderer() override;

    // Slot 0; null when there is none.
    const std::shared_ptr<Material>& sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    // This renderer's own copy of slot 0 (made on first use); null when there is no material.
    const std::shared_ptr<Material>& material();
    // Own copies of every slot.
    const std::vector<std::shared_ptr<Material>>& materials();
    // Assigns slot 0 as this renderer's own.
    void SetMaterial(std::shared_ptr<Material> material);

    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;
    // Ties in the transparent queue: higher draws later.
    int sortingOrder = 0;

    // World-space box of what is drawn.
    virtual Bounds bounds() const = 0;
    // Seen by a camera in the last rendered frame.
    bool isVisible() const { return visibleFrame_ >= 0 && visibleFrame_ + 1 >= lastFrameRendered(); }

    // For the render pass: the mesh to draw and its object-to-world matrix, for this frame.
    // Null mesh: nothing to draw.
    struct DrawData {
        const Mesh* mesh = nullptr;
        Matrix4x4 localToWorld;
        // Replaces the material's main texture (sprites).
        const Texture* mainTexture = nullptr;
    };
    virtual DrawData GetDrawData(const Vector3& cameraPosition) = 0;
    void MarkVisible(int frame) { visibleFrame_ = frame; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static int lastFrameRendered();

    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<bool> owned_; // slot i is this renderer's own copy
    int visibleFrame_ = -1;
};

} // namespace engine
