#pragma once

#include "Core/VyrnSingleton.h"

/// Reads whole files, and inflates those that are packed: a 32-bit size, then a zlib stream that
/// begins 78 9C. A failed read gives null and leaves its reason in the status word; the last error
/// code is not touched.
class VyrnFileHandeler : public VyrnSingleton<VyrnFileHandeler> {
public:
    void Destroy() override;

    /// Reads at most `limit` bytes of the file (0 for all) into `destination`, which is image
    /// memory of the current unit, or null, and is replaced when its `capacity` is too small. The
    /// caller frees it, also after a failure. `size` receives the unpacked size, or a plain file's
    /// whole size even when the limit cut it.
    uint8_t* readVyrnFile(const char* path, int32_t& size, uint32_t limit, uint8_t*& destination,
                          uint32_t& capacity);

    /// Reads into the handler's own buffer, which the next such read overwrites.
    uint8_t* readFileData(const char* path, int32_t& size, uint32_t limit = 0);

    /// Reads into the caller's buffer, as readVyrnFile does.
    uint8_t* readFileData(const char* path, int32_t& size, uint8_t*& destination,
                          uint32_t& capacity, uint32_t limit = 0);

    /// Image memory: the engine's for the handler's own buffers, else the current unit's.
    void allocDataBuffer(uint8_t*& buffer, uint32_t bytes);
    void freeDataBuffer(uint8_t*& buffer);

    /// Make room in the handler's own buffers, which never shrink. The contents are not kept.
    bool reallocCompressedDataBuffer(uint32_t bytes);
    bool reallocDataBuffer(uint32_t bytes);

private:
    VyrnMemoryUnit* unitOf(uint8_t* const& buffer) const;
    bool grow(uint8_t*& buffer, uint32_t& capacity, uint32_t bytes);
    bool readRaw(void* file, uint32_t bytes);
    bool unpack(uint32_t bytes, int32_t& size, uint8_t*& destination, uint32_t& capacity);
    bool copyPlain(uint32_t bytes, uint8_t*& destination, uint32_t& capacity);

    uint8_t* mData = nullptr;
    uint8_t* mPacked = nullptr;
    uint32_t mDataCapacity = 0;
    uint32_t mPackedCapacity = 0;
};

/// VyrnFileHandeler::readVyrnFile of the one handler; an unreadable file while the engine is not
/// installed.
uint8_t* VyrnReadBinaryFileFunc(const char* path, int32_t& size, uint32_t limit,
                                uint8_t*& destination, uint32_t& capacity);
