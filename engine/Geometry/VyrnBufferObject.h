#pragma once

#include <cstdint>

/// The name of a GL buffer object. Copies share the object, which is deleted through the active
/// visitor when the last of them lets go.
class VyrnBufferObject {
public:
    VyrnBufferObject() = default;
    VyrnBufferObject(const VyrnBufferObject& source);
    VyrnBufferObject& operator=(const VyrnBufferObject&) = delete;
    ~VyrnBufferObject() { reset(); }

    /// 0 when there is none.
    uint32_t getName() const { return mName; }

    /// Lets go of the present object and takes over the one named.
    void reset(uint32_t name = 0);

private:
    uint32_t mName = 0;
    /// All that share the object form a ring, so sharing needs no memory.
    mutable const VyrnBufferObject* mNext = this;
};
