#pragma once

#include "Core/VyrnBuffer.h"
#include "Core/VyrnErrorCode.h"

struct Vector3D {
    float x = 0;
    float y = 0;
    float z = 0;
};

struct RGBCols {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;

    /// 0x00RRGGBB.
    uint32_t packed() const { return uint32_t{red} << 16 | uint32_t{green} << 8 | blue; }
};

/// 0xAARRGGBB.
using RGBACols = uint32_t;

/// A little-endian read cursor over bytes that it does not own.
///
/// No reader passes the end of the data: one that would records kErrPastEndOfData, stays where it
/// is, and gives zeros or an empty buffer. Readers named "Valid" also refuse floats that are -0.0,
/// denormal, infinite or NaN, which read as 0 and record kErrMalformedData. Either way the stream
/// is marked as failed, so a run of reads needs one check at its end.
class VyrnStreamIterator : public VyrnAllocated {
public:
    VyrnStreamIterator(const uint8_t* data, uint32_t length, uint32_t position = 0)
        : mData(data), mLength(length), mPosition(position) {}
    virtual ~VyrnStreamIterator() = default;

    /// Keeps the failure mark.
    void setNewData(const uint8_t* data, uint32_t length, uint32_t position);

    const uint8_t* getData() const { return mData; }
    const uint8_t* getDataPosition() const { return mData + mPosition; }
    uint32_t getLength() const { return mLength; }
    uint32_t getPosition() const { return mPosition; }
    uint32_t bytesLeft() const { return isEnd() ? 0 : mLength - mPosition; }
    bool isEnd() const { return mPosition >= mLength; }

    /// The length itself is allowed.
    bool setPosition(uint32_t position);
    bool skip(uint64_t bytes);

    /// Whether `count` items of at least `itemSize` bytes are left; fails the stream when not.
    /// Every count from a file passes here before anything is allocated or looped by it.
    bool require(uint64_t count, uint32_t itemSize = 1);

    /// Moves past the next bytes and gives their unaligned address, or null.
    const uint8_t* take(uint64_t bytes);

    /// Marks the stream, records the code and gives false.
    bool fail(VyrnErrorCode code);
    bool failed() const { return mFailed; }

    uint8_t loadUInt8() { return loadPlain<uint8_t>(); }
    int8_t loadInt8() { return loadPlain<int8_t>(); }
    uint16_t loadUInt16() { return loadPlain<uint16_t>(); }
    int16_t loadInt16() { return loadPlain<int16_t>(); }
    uint32_t loadUInt32() { return loadPlain<uint32_t>(); }
    int32_t loadInt32() { return loadPlain<int32_t>(); }
    float loadFloat() { return loadPlain<float>(); }
    float loadFloatValid();
    RGBCols loadRGBCols() { return loadPlain<RGBCols>(); }
    RGBACols loadRGBACols();
    Vector3D loadVector3D() { return loadPlain<Vector3D>(); }
    Vector3D loadVector3DValid();

    /// Reads a terminated text and returns its length. `start` and `end` receive the positions
    /// before and after it. The destination may be null; one that is too small fails the stream and
    /// is left empty.
    uint32_t loadString(uint32_t& start, uint32_t& end, char* destination, uint32_t capacity);
    /// The same for a text padded, with its terminator, to a multiple of 4 bytes.
    uint32_t loadString4(uint32_t& start, uint32_t& end, char* destination, uint32_t capacity);
    /// The text in place, good as long as the data is; "" on failure.
    const char* viewString() { return takeString(1); }
    const char* viewString4() { return takeString(4); }

    VyrnBuffer<uint8_t> loadBuffer(uint32_t bytes) { return loadArray<uint8_t>(bytes); }
    /// These two also skip the padding to a multiple of 4 bytes.
    VyrnBuffer<uint8_t> loadBuffer4(uint32_t bytes);
    bool loadBuffer4NoMalloc(uint32_t bytes, void* destination, uint32_t capacity);

    /// When fewer values are left, these leave the destination as it is.
    void loadMAT(uint32_t count, float* destination);
    void loadMATValid(uint32_t count, float* destination);
    /// Read 16 floats and tell whether they are the identity; false, reading nothing, when fewer
    /// are left.
    bool loadMatrix(float* destination);
    bool loadMatrixValid(float* destination);

    VyrnBuffer<float> loadVec(uint32_t count, uint32_t components);
    VyrnBuffer<float> loadVecValid(uint32_t count, uint32_t components);
    VyrnBuffer<int32_t> loadIVec(uint32_t count, uint32_t components);
    VyrnBuffer<int32_t> loadIVecValid(uint32_t count, uint32_t components);

    /// Arrays led by a 32-bit count. The "Valid" forms read it as signed: a negative count means an
    /// empty array, except to loadInt32ArrayValid, which fails.
    VyrnBuffer<uint16_t> loadUInt16Array() { return loadArray<uint16_t>(loadUInt32()); }
    VyrnBuffer<uint32_t> loadUInt32Array() { return loadArray<uint32_t>(loadUInt32()); }
    VyrnBuffer<uint32_t> loadUInt32ArrayValid() { return loadArray<uint32_t>(loadSignedCount()); }
    VyrnBuffer<int32_t> loadInt32ArrayValid() { return loadArray<int32_t>(loadUInt32()); }
    VyrnBuffer<uint8_t> loadByteArray() { return loadArray<uint8_t>(loadUInt32()); }
    VyrnBuffer<uint8_t> loadByteArrayValid() { return loadArray<uint8_t>(loadSignedCount()); }
    VyrnImageBuffer loadByteImageArray();
    /// Skips the array and returns its count.
    uint32_t loadDummyByteArray();

    /// The next `count` plain values. Running out of memory fails the stream too.
    template <typename T, typename Buffer = VyrnBuffer<T>>
    Buffer loadArray(uint64_t count) {
        Buffer values;
        if (require(count, sizeof(T)) && !values.assign(take(count * sizeof(T)), count)) {
            fail(kErrOutOfMemory);
        }
        return values;
    }

    /// Debug output, which this engine does not produce, and its indentation of at most 15 tabs.
    void write(const char*, ...) {}
    void writeSameLine(const char*, ...) {}
    void advance();
    void reduce();
    const char* getIndent() const { return mIndent; }

private:
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "values are copied as they are");

    template <typename T>
    T loadPlain() {
        T value{};
        if (const uint8_t* bytes = take(sizeof(T))) {
            std::memcpy(&value, bytes, sizeof(T));
        }
        return value;
    }

    /// False, copying nothing, when fewer words are left.
    bool copyWords(uint32_t count, float* destination);
    uint32_t loadSignedCount();
    const char* takeString(uint32_t alignment);
    uint32_t copyString(uint32_t alignment, uint32_t& start, uint32_t& end, char* destination,
                        uint32_t capacity);
    void validate(float* values, uint32_t count);

    const uint8_t* mData;
    uint32_t mLength;
    char mIndent[16] = {};
    uint32_t mIndentDepth = 0;
    uint32_t mPosition;
    bool mFailed = false;
};
