/*
 * Manages one owned block of memory. allocate and readFile empty the buffer before filling it and
 * note the current memory unit, and reset makes that unit current again around the free, so a
 * buffer can be dropped while another unit is current.
 */
#include "Image/VyrnPixelBuffer.h"

#include <cstring>
#include <utility>

#include "Core/VyrnMemory.h"
#include "IO/VyrnFileHandeler.h"

VyrnPixelBuffer& VyrnPixelBuffer::operator=(VyrnPixelBuffer&& other) noexcept {
    if (this != &other) {
        reset();
        swap(other);
    }
    return *this;
}

bool VyrnPixelBuffer::allocate(uint64_t bytes) {
    reset();
    if (bytes == 0 || bytes > UINT32_MAX) {
        return false;
    }
    mData = static_cast<uint8_t*>(VyrnImageMalloc(bytes));
    if (!mData) {
        return false;
    }
    mSize = static_cast<uint32_t>(bytes);
    mUnit = currentMemoryUnit();
    return true;
}

bool VyrnPixelBuffer::readFile(const char* path) {
    reset();
    VyrnFileHandeler* files = VyrnFileHandeler::Instance();
    uint8_t* block = nullptr;
    uint32_t capacity = 0;
    int32_t size = 0;
    const bool read = files && files->readFileData(path, size, block, capacity) && size > 0 &&
                      static_cast<uint32_t>(size) <= capacity;
    if (!read) {
        // The read may have succeeded and only its size been refused, so a block may exist that
        // nothing owns yet.
        VyrnImageFree(block);
        return false;
    }
    mData = block;
    mSize = static_cast<uint32_t>(size);
    mUnit = currentMemoryUnit();
    return true;
}

bool VyrnPixelBuffer::keep(uint32_t offset, uint64_t bytes) {
    // The offset is tested first so that mSize - offset cannot wrap: with 100 bytes and offset 52,
    // up to 48 may be kept.
    if (bytes == 0 || offset > mSize || bytes > mSize - offset) {
        return false;
    }
    // The ranges overlap when bytes exceeds offset, which rules out memcpy.
    std::memmove(mData, mData + offset, bytes);
    mSize = static_cast<uint32_t>(bytes);
    return true;
}

void VyrnPixelBuffer::reset() {
    if (!mData) {
        return;
    }
    MemoryUnitScope unit(mUnit);
    VyrnImageFree(std::exchange(mData, nullptr));
    mSize = 0;
    mUnit = nullptr;
}

void VyrnPixelBuffer::swap(VyrnPixelBuffer& other) noexcept {
    std::swap(mData, other.mData);
    std::swap(mSize, other.mSize);
    std::swap(mUnit, other.mUnit);
}
