#pragma once
// Texture: what materials, sprites and the 2D canvas sample. Texture2D keeps its pixels on the
// CPU; RenderTexture is drawn into by cameras and blits.

#include "engine/render/GpuResource.h"

#include <cstdint>
#include <memory>

namespace engine {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp, Mirror };

class Texture {
public:
    Texture() = default;
    // A copy carries the settings (and a Texture2D its pixels), never the device copy.
    Texture(const Texture& other)
        : filterMode(other.filterMode), wrapMode(other.wrapMode), width_(other.width_), height_(other.height_) {}
    Texture& operator=(const Texture&) = delete;
    virtual ~Texture() = default;

    int width() const { return width_; }
    int height() const { return height_; }
    // Mip levels held (1 without a mip chain).
    virtual int mipmapCount() const { return 1; }

    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;

    // Bumped when the content to upload changes (Texture2D::Apply).
    uint64_t version() const { return version_; }
    std::shared_ptr<GpuResource>& gpu() const { return gpu_; }

protected:
    void Touch() { ++version_; }

    int width_ = 0;
    int height_ = 0;

private:
    uint64_t version_ = 1;
    mutable std::shared_ptr<GpuResource> gpu_;
};

} // namespace engine
