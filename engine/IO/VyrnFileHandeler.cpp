/*
 * Reads a file whole into the mPacked staging buffer, then inflates or copies it into a
 * destination that belongs to the handler or to the caller. readFileData goes through
 * VyrnReadBinaryFileFunc to the one instance's readVyrnFile, which calls readRaw and then unpack
 * or copyPlain. They share mPacked, so one read must finish before another begins. A buffer and
 * its capacity travel together as references, since grow replaces both.
 */
#include "IO/VyrnFileHandeler.h"

#include <algorithm>
#include <cstring>

#include "Core/VyrnError.h"
#include "Core/VyrnLog.h"
#include "IO/VyrnInflate.h"
#include "VyrnPorting.h"

namespace {

/// Spares a new buffer when the next file is only a little larger.
constexpr uint32_t kBufferSlack = 1000;
// With the slack added, a buffer size still fits int32_t, so the sum in grow cannot overflow.
constexpr uint32_t kLargestContents = INT32_MAX - kBufferSlack;

constexpr uint32_t kSizeWordBytes = 4;
constexpr uint8_t kZlibHeader[] = {0x78, 0x9C};

class InputFile {
public:
    explicit InputFile(const char* path) : mHandle(pVyrnPorting->openFile(path, kVyrnOpenRead)) {}
    ~InputFile() {
        if (mHandle) {
            pVyrnPorting->closeFile(mHandle);
        }
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    void* handle() const { return mHandle; }

private:
    void* mHandle;
};

bool failWithStatus(VyrnErrorCode status) {
    setStatus(status);
    return false;
}

bool isPacked(const uint8_t* data, uint32_t bytes) {
    return bytes >= kSizeWordBytes + sizeof(kZlibHeader) &&
           std::memcmp(data + kSizeWordBytes, kZlibHeader, sizeof(kZlibHeader)) == 0;
}

} // namespace

void VyrnFileHandeler::Destroy() {
    freeDataBuffer(mData);
    freeDataBuffer(mPacked);
    mDataCapacity = 0;
    mPackedCapacity = 0;
}

uint8_t* VyrnFileHandeler::readVyrnFile(const char* path, int32_t& size, uint32_t limit,
                                        uint8_t*& destination, uint32_t& capacity) {
    size = 0;
    const InputFile file(path);
    if (!file.handle()) {
        VYRN_LOG("\t===Vyrn2: Failed to Load file: %s\n", path);
        setStatus(kErrUnreadableFile);
        return nullptr;
    }

    const uint32_t fileSize = pVyrnPorting->fileSize(file.handle());
    const uint32_t bytes = limit > 0 ? std::min(limit, fileSize) : fileSize;
    // Set before reading, so it keeps the file's whole size under a limit and also after a later
    // failure; the returned pointer, not the size, tells success.
    size = static_cast<int32_t>(fileSize);
    if (!readRaw(file.handle(), bytes)) {
        return nullptr;
    }
    // The limit counts stored bytes: one that cuts a packed stream short makes unpack fail, and
    // fewer than 6 bytes are taken as plain.
    const bool delivered = isPacked(mPacked, bytes) ? unpack(bytes, size, destination, capacity)
                                                    : copyPlain(bytes, destination, capacity);
    if (!delivered) {
        return nullptr;
    }
    VYRN_LOG("\t===Vyrn Loading file %s size %d: unCompress: %d\t=== \n", path,
             static_cast<int32_t>(bytes), size);
    return destination;
}

uint8_t* VyrnFileHandeler::readFileData(const char* path, int32_t& size, uint32_t limit) {
    return VyrnReadBinaryFileFunc(path, size, limit, mData, mDataCapacity);
}

uint8_t* VyrnFileHandeler::readFileData(const char* path, int32_t& size, uint8_t*& destination,
                                        uint32_t& capacity, uint32_t limit) {
    return VyrnReadBinaryFileFunc(path, size, limit, destination, capacity);
}

// Overwrites the pointer, so an old block must be freed first, as grow does.
void VyrnFileHandeler::allocDataBuffer(uint8_t*& buffer, uint32_t bytes) {
    MemoryUnitScope unit(unitOf(buffer));
    buffer = static_cast<uint8_t*>(VyrnImageMalloc(bytes));
}

void VyrnFileHandeler::freeDataBuffer(uint8_t*& buffer) {
    MemoryUnitScope unit(unitOf(buffer));
    VyrnImageFree(buffer);
    buffer = nullptr;
}

bool VyrnFileHandeler::reallocCompressedDataBuffer(uint32_t bytes) {
    return grow(mPacked, mPackedCapacity, bytes);
}

bool VyrnFileHandeler::reallocDataBuffer(uint32_t bytes) {
    return grow(mData, mDataCapacity, bytes);
}

// Compares the address of the pointer variable, not its value, which works only while callers hand
// on mData and mPacked by reference. The engine's unit is current just long enough to be returned.
VyrnMemoryUnit* VyrnFileHandeler::unitOf(uint8_t* const& buffer) const {
    if (&buffer != &mData && &buffer != &mPacked) {
        return currentMemoryUnit();
    }
    EngineUnitScope engineUnit;
    return currentMemoryUnit();
}

// Discards the old contents, freeing them before the new block is requested. A first request for
// 5000 bytes gives a capacity of 6000; a later one for 6000 reuses it, and 6001 allocates 7001.
// After a failed allocation the buffer is null and the capacity 0.
bool VyrnFileHandeler::grow(uint8_t*& buffer, uint32_t& capacity, uint32_t bytes) {
    if (bytes > kLargestContents) {
        return false;
    }
    if (!buffer || capacity < bytes) {
        freeDataBuffer(buffer);
        allocDataBuffer(buffer, bytes + kBufferSlack);
        capacity = buffer ? bytes + kBufferSlack : 0;
    }
    return buffer != nullptr;
}

bool VyrnFileHandeler::readRaw(void* file, uint32_t bytes) {
    // An empty file counts as unreadable, as does a short read below.
    if (bytes == 0) {
        return failWithStatus(kErrUnreadableFile);
    }
    if (!reallocCompressedDataBuffer(bytes)) {
        return failWithStatus(kErrOutOfMemory);
    }
    return pVyrnPorting->read(file, mPacked, bytes) == bytes || failWithStatus(kErrUnreadableFile);
}

bool VyrnFileHandeler::unpack(uint32_t bytes, int32_t& size, uint8_t*& destination,
                              uint32_t& capacity) {
    uint32_t claimed = 0;
    std::memcpy(&claimed, mPacked, sizeof(claimed));
    const uint32_t streamBytes = bytes - kSizeWordBytes;
    const uint64_t possible = uint64_t{streamBytes} * kMaxInflateRatio;
    // Reserves no more than the stream could produce: 100 stream bytes that claim 1,000,000 get
    // room for 103,200, plus slack.
    const auto expected = static_cast<uint32_t>(std::min<uint64_t>(claimed, possible));
    if (claimed > kLargestContents || !grow(destination, capacity, expected)) {
        return failWithStatus(kErrOutOfMemory);
    }

    // The whole capacity is offered, slack included, so the size comes from what was produced and
    // not from the claim.
    uint32_t produced = capacity;
    if (vyrnUncompress(destination, produced, mPacked + kSizeWordBytes, streamBytes) != 0) {
        return failWithStatus(kErrBadCompression);
    }
    size = static_cast<int32_t>(produced);
    return true;
}

bool VyrnFileHandeler::copyPlain(uint32_t bytes, uint8_t*& destination, uint32_t& capacity) {
    if (!grow(destination, capacity, bytes)) {
        return failWithStatus(kErrOutOfMemory);
    }
    pVyrnPorting->memcpy(destination, mPacked, bytes);
    return true;
}

uint8_t* VyrnReadBinaryFileFunc(const char* path, int32_t& size, uint32_t limit,
                                uint8_t*& destination, uint32_t& capacity) {
    VyrnFileHandeler* handler = VyrnFileHandeler::Instance();
    if (!handler) {
        size = 0;
        setStatus(kErrUnreadableFile);
        return nullptr;
    }
    return handler->readVyrnFile(path, size, limit, destination, capacity);
}
