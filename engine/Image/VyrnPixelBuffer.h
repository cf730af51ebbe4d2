#pragma once

#include <cstdint>

class VyrnMemoryUnit;

/// An owned block of image memory. It remembers the unit that served it, because the pixels behind
/// a shared texture are dropped and replaced under whichever scene happens to be current.
class VyrnPixelBuffer {
public:
    VyrnPixelBuffer() = default;
    VyrnPixelBuffer(VyrnPixelBuffer&& other) noexcept { swap(other); }
    VyrnPixelBuffer& operator=(VyrnPixelBuffer&& other) noexcept;
    ~VyrnPixelBuffer() { reset(); }

    /// Both replace the contents with a block of the current unit, and leave the buffer empty when
    /// they fail. A file is read past the file handler's own buffer, which may hold a model.
    [[nodiscard]] bool allocate(uint64_t bytes);
    [[nodiscard]] bool readFile(const char* path);

    /// Keeps only these bytes, moved to the front. False when there are not that many.
    [[nodiscard]] bool keep(uint32_t offset, uint64_t bytes);

    void reset();

    uint8_t* data() const { return mData; }
    uint32_t size() const { return mSize; }
    /// The unit that the bytes came from, which frees them.
    VyrnMemoryUnit* unit() const { return mUnit; }

private:
    void swap(VyrnPixelBuffer& other) noexcept;

    uint8_t* mData = nullptr;
    uint32_t mSize = 0;
    VyrnMemoryUnit* mUnit = nullptr;
};
