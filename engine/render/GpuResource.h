#pragma once
// The device-side copy of a resource (buffers, textures, framebuffers). Resources hold it
// through a shared pointer that copies of the resource never share; the device makes it
// on first use and remakes it when the resource's version moves on.

#include <cstdint>

namespace engine {

class GpuResource {
public:
    virtual ~GpuResource() = default;
    // The device that made it: a device never uses another device's copy.
    const void* owner = nullptr;
    // The resource version this copy was made from.
    uint64_t version = 0;
};

} // namespace engine
