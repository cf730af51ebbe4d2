/*
 * Reads values, strings and arrays one after another from a block of memory. The functions here
 * check a size against the bytes left before they move the position; when it does not fit, the
 * position stays, a flag is set and an error code is recorded. A caller can therefore read a whole
 * record and ask once at the end whether it went well. The block is not copied, so it must stay in
 * place while it is read. The float readers with Valid in their names also turn unacceptable
 * values into zero and fail the stream.
 */
#include "IO/VyrnStreamIterator.h"

#include <algorithm>
#include <cmath>

#include "Core/VyrnError.h"

namespace {

constexpr uint32_t kMatrixElements = 16;
constexpr uint32_t kWordSize = 4;

// Gives the next multiple at or above the size: 5 in words of 4 is (5 + 3) / 4 * 4 = 8, and 8
// stays 8. In 64 bits a length near the top of 32 bits does not wrap to a small one that would
// pass the bounds check.
uint64_t roundUp(uint64_t bytes, uint32_t multiple) {
    return (bytes + multiple - 1) / multiple * multiple;
}

// Accepts normal numbers and plain zero. Minus zero, denormals, infinities and NaN are refused.
bool isAcceptable(float value) {
    return std::isnormal(value) || (std::fpclassify(value) == FP_ZERO && !std::signbit(value));
}

bool isIdentity(const float* matrix) {
    for (uint32_t i = 0; i < kMatrixElements; ++i) {
        // Row equals column for elements 0, 5, 10 and 15, so the test holds for either storage
        // order.
        const bool onDiagonal = i / 4 == i % 4;
        if (matrix[i] != (onDiagonal ? 1.0F : 0.0F)) {
            return false;
        }
    }
    return true;
}

} // namespace

// The position is taken unchecked, unlike in setPosition, and must not exceed the length. The
// failure flag is left as it is.
void VyrnStreamIterator::setNewData(const uint8_t* data, uint32_t length, uint32_t position) {
    mData = data;
    mLength = length;
    mPosition = position;
}

bool VyrnStreamIterator::setPosition(uint32_t position) {
    // A position equal to the length is allowed and means the end of the data.
    if (position > mLength) {
        return fail(kErrPastEndOfData);
    }
    mPosition = position;
    return true;
}

bool VyrnStreamIterator::skip(uint64_t bytes) {
    if (!require(bytes)) {
        return false;
    }
    // The cast loses nothing, since require has just held the size to the bytes left.
    mPosition += static_cast<uint32_t>(bytes);
    return true;
}

bool VyrnStreamIterator::require(uint64_t count, uint32_t itemSize) {
    // The limit on the count keeps the product within 64 bits. Without it a count of 2^62 with
    // items of 4 bytes would wrap to 0 and pass.
    return (count <= UINT32_MAX && count * itemSize <= bytesLeft()) || fail(kErrPastEndOfData);
}

const uint8_t* VyrnStreamIterator::take(uint64_t bytes) {
    const uint32_t start = mPosition;
    return skip(bytes) ? mData + start : nullptr;
}

bool VyrnStreamIterator::fail(VyrnErrorCode code) {
    mFailed = true;
    return vyrnFail(code);
}

float VyrnStreamIterator::loadFloatValid() {
    float value = loadFloat();
    validate(&value, 1);
    return value;
}

RGBACols VyrnStreamIterator::loadRGBACols() {
    // The fields follow the order in the file, colour before alpha. In the result alpha takes the
    // top eight bits, so an alpha of 255 adds 0xFF000000.
    struct Stored {
        RGBCols colour;
        uint8_t alpha;
    };
    const auto stored = loadPlain<Stored>();
    return uint32_t{stored.alpha} << 24 | stored.colour.packed();
}

Vector3D VyrnStreamIterator::loadVector3DValid() {
    // Zeroed first, because loadMATValid leaves its destination untouched when too few bytes are
    // left.
    float values[3] = {};
    loadMATValid(3, values);
    return {values[0], values[1], values[2]};
}

uint32_t VyrnStreamIterator::loadString(uint32_t& start, uint32_t& end, char* destination,
                                        uint32_t capacity) {
    return copyString(1, start, end, destination, capacity);
}

uint32_t VyrnStreamIterator::loadString4(uint32_t& start, uint32_t& end, char* destination,
                                         uint32_t capacity) {
    return copyString(kWordSize, start, end, destination, capacity);
}

VyrnBuffer<uint8_t> VyrnStreamIterator::loadBuffer4(uint32_t bytes) {
    const uint64_t padded = roundUp(bytes, kWordSize);
    // Checks the padded size before the buffer is made, so a block with its padding cut off fails
    // as a whole. For 5 bytes the stream moves by 8 and the buffer holds 5.
    if (!require(padded)) {
        return {};
    }
    VyrnBuffer<uint8_t> buffer = loadBuffer(bytes);
    skip(padded - bytes);
    return buffer;
}

bool VyrnStreamIterator::loadBuffer4NoMalloc(uint32_t bytes, void* destination, uint32_t capacity) {
    // The padding is not copied, so the destination needs room only for the bytes themselves.
    if (bytes > capacity) {
        return fail(kErrPastEndOfData);
    }
    const uint8_t* source = getDataPosition();
    if (!skip(roundUp(bytes, kWordSize))) {
        return false;
    }
    std::copy_n(source, bytes, static_cast<uint8_t*>(destination));
    return true;
}

// Copies byte by byte, as the source need not be aligned for floats. The bytes are not reordered,
// so the file's byte order has to be the machine's.
bool VyrnStreamIterator::copyWords(uint32_t count, float* destination) {
    const uint8_t* source = take(uint64_t{count} * sizeof(float));
    if (source) {
        std::copy_n(source, count * sizeof(float), reinterpret_cast<uint8_t*>(destination));
    }
    return source != nullptr;
}

void VyrnStreamIterator::loadMAT(uint32_t count, float* destination) {
    copyWords(count, destination);
}

void VyrnStreamIterator::loadMATValid(uint32_t count, float* destination) {
    if (copyWords(count, destination)) {
        validate(destination, count);
    }
}

// The result tells whether the matrix is the identity, not whether the read succeeded. A short
// read gives false too, so ask the stream about failure.
bool VyrnStreamIterator::loadMatrix(float* destination) {
    return copyWords(kMatrixElements, destination) && isIdentity(destination);
}

bool VyrnStreamIterator::loadMatrixValid(float* destination) {
    if (!copyWords(kMatrixElements, destination)) {
        return false;
    }
    // Runs before the comparison, so a bad element off the diagonal counts as zero. The result can
    // then be true although the stream has failed.
    validate(destination, kMatrixElements);
    return isIdentity(destination);
}

VyrnBuffer<float> VyrnStreamIterator::loadVec(uint32_t count, uint32_t components) {
    return loadArray<float>(uint64_t{count} * components);
}

VyrnBuffer<float> VyrnStreamIterator::loadVecValid(uint32_t count, uint32_t components) {
    VyrnBuffer<float> values = loadVec(count, components);
    validate(values.data(), values.size());
    return values;
}

VyrnBuffer<int32_t> VyrnStreamIterator::loadIVec(uint32_t count, uint32_t components) {
    return loadArray<int32_t>(uint64_t{count} * components);
}

// Every bit pattern is a usable integer, so there is nothing to check beyond the size.
VyrnBuffer<int32_t> VyrnStreamIterator::loadIVecValid(uint32_t count, uint32_t components) {
    return loadIVec(count, components);
}

VyrnImageBuffer VyrnStreamIterator::loadByteImageArray() {
    return loadArray<uint8_t, VyrnImageBuffer>(loadUInt32());
}

uint32_t VyrnStreamIterator::loadDummyByteArray() {
    const uint32_t count = loadUInt32();
    skip(count);
    return count;
}

void VyrnStreamIterator::advance() {
    // Stops one short of the array's size, which keeps its last byte as the terminator.
    if (mIndentDepth + 1 < sizeof(mIndent)) {
        mIndent[mIndentDepth++] = '\t';
    }
}

void VyrnStreamIterator::reduce() {
    if (mIndentDepth > 0) {
        mIndent[--mIndentDepth] = '\0';
    }
}

// A negative count reads as zero: a stored -1 would otherwise turn into 4294967295.
uint32_t VyrnStreamIterator::loadSignedCount() {
    return static_cast<uint32_t>(std::max(loadInt32(), 0));
}

// Gives a pointer into the data, not a copy. Without a zero byte the length is all that is left,
// one more does not fit, and the result is "" on a failed stream. At an alignment of 4, "abc"
// takes 4 bytes and "abcd" takes 8.
const char* VyrnStreamIterator::takeString(uint32_t alignment) {
    const uint8_t* text = getDataPosition();
    const auto length = static_cast<uint64_t>(std::find(text, text + bytesLeft(), 0) - text);
    return skip(roundUp(length + 1, alignment)) ? reinterpret_cast<const char*>(text) : "";
}

uint32_t VyrnStreamIterator::copyString(uint32_t alignment, uint32_t& start, uint32_t& end,
                                        char* destination, uint32_t capacity) {
    start = mPosition;
    const char* text = takeString(alignment);
    auto length = static_cast<uint32_t>(std::strlen(text));
    // The terminator needs a place too, so "abc" fits a capacity of 4 but not of 3. A string that
    // is too long puts the position back, which makes start and end equal, and leaves an empty
    // string if there is room for one. A null destination only measures and passes the string.
    if (destination && length >= capacity) {
        fail(kErrPastEndOfData);
        mPosition = start;
        length = 0;
    }
    if (destination && capacity > 0) {
        *std::copy_n(text, length, destination) = '\0';
    }
    end = mPosition;
    return length;
}

void VyrnStreamIterator::validate(float* values, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        // The loop goes on after a bad value, so that none is left in the array for a caller that
        // uses it before checking.
        if (!isAcceptable(values[i])) {
            values[i] = 0;
            fail(kErrMalformedData);
        }
    }
}
