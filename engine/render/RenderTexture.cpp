/*
 * Describes render targets and leaves their device storage to the current RenderModule's device.
 * The active target and the pool of temporaries are statics shared by the whole process, not by
 * one World. Both hold shared ownership, so a texture stays alive while it is active or pooled.
 * GetTemporary and ReleaseTemporary work as a pair on the pool's inUse flags.
 */
#include "engine/render/RenderTexture.h"

#include "engine/render/Device.h"
#include "engine/render/RenderModule.h"

#include <algorithm>

namespace engine {

namespace {

std::shared_ptr<RenderTexture>& Active() {
    static std::shared_ptr<RenderTexture> active;
    return active;
}

struct PoolEntry {
    std::shared_ptr<RenderTexture> texture;
    bool inUse = false;
};

std::vector<PoolEntry>& Pool() {
    static std::vector<PoolEntry> pool;
    return pool;
}

// A handful of free temporaries is kept for reuse; beyond that they are freed.
constexpr size_t kMaxFreeTemporaries = 8;

} // namespace

// Depth bits round up to a supported size and stop at 24: 8 becomes 16, 17 becomes 24, 32 becomes
// 24.
RenderTexture::RenderTexture(int width, int height, int depthBits, RenderTextureFormat format,
                             RenderTextureReadWrite readWrite)
    : depthBits_(depthBits <= 0 ? 0 : (depthBits <= 16 ? 16 : 24)), format_(format), readWrite_(readWrite) {
    width_ = std::clamp(width, 1, 8192);
    height_ = std::clamp(height, 1, 8192);
    filterMode = FilterMode::Bilinear;
    wrapMode = TextureWrapMode::Clamp;
}

// cpuPixels_ is left out, so a copy starts with no CPU content.
RenderTexture::RenderTexture(const RenderTexture& other)
    : Texture(other), antiAliasing(other.antiAliasing), depthBits_(other.depthBits_), format_(other.format_),
      readWrite_(other.readWrite_) {}

RenderTexture::~RenderTexture() = default;

bool RenderTexture::Create() {
    RenderModule::Current().device().CreateTarget(*this);
    return IsCreated();
}

// Size and format stay, so the same object can be created again.
void RenderTexture::Release() {
    gpu().reset();
    cpuPixels_.clear();
}

const std::shared_ptr<RenderTexture>& RenderTexture::active() { return Active(); }

void RenderTexture::SetActive(std::shared_ptr<RenderTexture> target) { Active() = std::move(target); }

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depthBits,
                                                           RenderTextureFormat format,
                                                           RenderTextureReadWrite readWrite) {
    // Applies the constructor's clamping to the request before comparing; asking for 8 depth bits
    // must match a pooled texture that stores 16.
    auto probe = RenderTexture(width, height, depthBits, format, readWrite);
    for (PoolEntry& e : Pool()) {
        const RenderTexture& t = *e.texture;
        if (!e.inUse && t.width() == probe.width() && t.height() == probe.height() && t.depth() == probe.depth() &&
            t.format() == format && t.readWrite() == readWrite) {
            e.inUse = true;
            // Undoes settings the previous user may have changed. The pixels are not cleared here,
            // so draw or clear before reading.
            e.texture->filterMode = FilterMode::Bilinear;
            e.texture->wrapMode = TextureWrapMode::Clamp;
            e.texture->antiAliasing = 1;
            return e.texture;
        }
    }
    auto t = std::make_shared<RenderTexture>(width, height, depthBits, format, readWrite);
    Pool().push_back({t, true});
    return t;
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
    auto& pool = Pool();
    size_t free = 0;
    for (const PoolEntry& e : pool) free += e.inUse ? 0 : 1;
    for (auto it = pool.begin(); it != pool.end(); ++it)
        if (it->texture == texture) {
            // `free` was counted before this release: with eight free already, the ninth leaves
            // the pool and lives on just as long as someone still holds it. A texture that is not
            // in the pool is ignored.
            if (free >= kMaxFreeTemporaries) pool.erase(it);
            else it->inUse = false;
            return;
        }
}

} // namespace engine
