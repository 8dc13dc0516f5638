#pragma once
// The device-side copy of a resource (buffers, textures, framebuffers). Resources hold it
// through a shared pointer that copies of the resource never share; the device makes it
// on first use and remakes it when the resource's version moves on.

#include <cstdint>

namespace engine {

class GpuResource {
public:
    // A fresh device id.
    static uint64_t NextOwnerId() {
        static uint64_t next = 0;
        return ++next;
    }

    virtual ~GpuResource() = default;
    // Id of the device that made it (never reused): a device never uses another device's copy.
    uint64_t owner = 0;
    // The resource version this copy was made from.
    uint64_t version = 0;
};

} // namespace engine
