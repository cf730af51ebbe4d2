/*
 * Keeps the components of a vertex array in one packed byte block, vertex after vertex, described
 * by a vertex count, a component count and a component size that doubles as the type.
 * Initialising, loading and converting set up block and layout together, and holds() then guards
 * the copying accessors. Conversions fill a temporary array and take its block over, while loaders
 * read into a local buffer first, so a failure leaves the old vertex data in place. Writes through
 * set() and setZero() are passed on to the vertex buffers listed under four roles, which refresh
 * what they derived. Once the block has been released to a GL buffer object, range checks fail and
 * conversions do nothing.
 */
#include "Geometry/VyrnVertexArray.h"

#include <algorithm>
#include <cmath>

#include "Core/VyrnNumeric.h"
#include "Geometry/VyrnVertexBuffer.h"
#include "IO/VyrnLoader.h"
#include "IO/VyrnMyLoader.h"

namespace {

/// The component sizes of an M3G record: 1 and 2 in every file; 3 (32-bit integers summed as
/// such when delta coded), 4 (floats) and 5 (16-bit) only in extended files.
constexpr uint8_t kM3GFloatIntegers = 3;
constexpr uint8_t kM3GFloats = 4;
constexpr uint8_t kM3GShorts = 5;

enum M3GEncoding : uint8_t { kRaw = 0, kDelta = 1 };

bool releasesClientData() {
    // The loader exists from installation on; an array made before that keeps the default.
    const VyrnMyLoader* loader = VyrnMyLoader::existing();
    return !loader || loader->releasesClientData();
}

// The index counts components, not bytes. Copying the bytes out avoids any demand on the alignment
// of the block.
template <typename T>
float readComponent(const uint8_t* data, size_t index) {
    T value;
    std::memcpy(&value, data + index * sizeof(T), sizeof(T));
    return static_cast<float>(value);
}

/// Adds each stored value to the same component of the previous vertex, wrapping at the width.
template <typename T>
void undoDelta(uint8_t* data, uint32_t vertexCount, uint32_t componentCount) {
    using Unsigned = std::make_unsigned_t<T>;
    // Vertex 0 is stored as it is, and the order must ascend because each step needs the finished
    // previous vertex. Stored bytes 100, 100, 100 become 100, 200, 44, which read as signed are
    // 100, -56, 44. The sum is unsigned because signed 32-bit overflow would be undefined.
    for (uint32_t v = 1; v < vertexCount; ++v) {
        for (uint32_t k = 0; k < componentCount; ++k) {
            Unsigned previous;
            Unsigned delta;
            uint8_t* at = data + (size_t{v} * componentCount + k) * sizeof(T);
            std::memcpy(&previous, at - size_t{componentCount} * sizeof(T), sizeof(T));
            std::memcpy(&delta, at, sizeof(T));
            const auto sum = static_cast<Unsigned>(previous + delta);
            std::memcpy(at, &sum, sizeof(T));
        }
    }
}

} // namespace

VyrnVertexArray* VyrnVertexArray::create(uint32_t vertexCount, uint32_t componentCount,
                                         uint32_t componentSize) {
    auto* array = new VyrnVertexArray;
    if (array && !array->init(vertexCount, componentCount, componentSize)) {
        delete array;
        return nullptr;
    }
    return array;
}

VyrnVertexArray::VyrnVertexArray() {
    initEmpty();
}

void VyrnVertexArray::initEmpty() {
    setType(Object3DType::kVertexArray, "VERTEX_ARRAY");
    // The option is read once here, so a later change of the loader's setting does not reach
    // arrays that already exist.
    mReleasesClientData = releasesClientData();
    mColorUsers.reserveFirstBlock();
    mPositionUsers.reserveFirstBlock();
    mNormalUsers.reserveFirstBlock();
    mTexCoordUsers.reserveFirstBlock();
}

VyrnVertexArray::VyrnVertexArray(uint32_t vertexCount, uint32_t componentCount,
                                 uint32_t componentSize)
    : VyrnVertexArray() {
    // The result is dropped; a failure shows as a vertex count of 0. Use create() where the caller
    // must tell failure apart.
    init(vertexCount, componentCount, componentSize);
}

VyrnVertexArray::VyrnVertexArray(const VyrnVertexArray& source)
    : mBufferObject(source.mBufferObject) {
    // Runs before the two flags are copied, since it would otherwise overwrite the source's
    // release setting with the loader's. The observer lists start empty: users of the source do
    // not observe the copy.
    initEmpty();
    mUsesBufferObject = source.mUsesBufferObject;
    mReleasesClientData = source.mReleasesClientData;
    // With a shared buffer object the client data is not copied, even if the source still has it,
    // so the copy has a layout but nothing to read. If the assignment fails, the layout stays at
    // zero to match the missing data.
    if (mBufferObject.getName() != 0 || mData.assign(source.mData)) {
        mVertexCount = source.mVertexCount;
        mComponentCount = source.mComponentCount;
        mComponentSize = source.mComponentSize;
    }
}

VyrnVertexArray::~VyrnVertexArray() {
    // Each buffer is told after its entries are gone, so that nothing it does reaches back here.
    Observers users[] = {std::move(mTexCoordUsers), std::move(mColorUsers),
                         std::move(mPositionUsers), std::move(mNormalUsers)};
    // A buffer listed under several roles, or several times in one, is told once per entry.
    for (Observers& list : users) {
        for (VyrnVertexBuffer* buffer : list) {
            buffer->forget(this);
        }
    }
}

bool VyrnVertexArray::isValidLayout(uint32_t componentCount, uint32_t componentSize) {
    const bool knownSize =
        componentSize == kByte || componentSize == kShort || componentSize == kFloat;
    return knownSize && componentCount >= 1 && componentCount <= kMaxComponents;
}

bool VyrnVertexArray::init(uint32_t vertexCount, uint32_t componentCount, uint32_t componentSize) {
    if (!isValidLayout(componentCount, componentSize)) {
        return false;
    }
    mVertexCount = vertexCount;
    mComponentCount = componentCount;
    mComponentSize = componentSize;
    // The contents live in the GL buffer, so this records the new layout alone and drops any
    // client data.
    if (mBufferObject.getName() != 0) {
        mData.reset();
        return true;
    }
    // The product is formed in 64 bits: 2^30 vertices of 16 bytes would come to 0 in 32 bits and
    // pass as a tiny request.
    if (!mData.allocateZeroed(uint64_t{vertexCount} * vertexSize())) {
        mVertexCount = 0;
        return false;
    }
    return true;
}

bool VyrnVertexArray::isCompatible(const VyrnVertexArray* other) const {
    return !other ||
           (other->mVertexCount == mVertexCount && other->mComponentCount == mComponentCount &&
            other->mComponentSize == mComponentSize);
}

bool VyrnVertexArray::holds(uint32_t first, uint32_t count) const {
    // Subtracting instead of adding keeps the test from wrapping. Of 10 vertices, first 8 and
    // count 3 fail because 3 > 2; first 1 and count 0xFFFFFFFF fail too, although their 32-bit sum
    // is 0. An empty range at the very end passes.
    return mData.data() && first <= mVertexCount && count <= mVertexCount - first;
}

bool VyrnVertexArray::get(uint32_t first, uint32_t count, void* dst) const {
    if (!holds(first, count)) {
        return false;
    }
    std::memcpy(dst, mData.data() + first * vertexSize(), count * vertexSize());
    return true;
}

bool VyrnVertexArray::set(uint32_t first, uint32_t count, const void* src, bool notify) {
    if (!holds(first, count)) {
        return false;
    }
    std::memcpy(mData.data() + first * vertexSize(), src, count * vertexSize());
    // The end is exclusive: writing 3 vertices from 4 on reports 4 to 7.
    updateObservers(first, first + count, notify);
    return true;
}

void VyrnVertexArray::setZero() {
    if (mData.data()) {
        // All bits zero mean 0 in each of the three component types, so the layout does not matter
        // here.
        std::memset(mData.data(), 0, mData.byteSize());
    }
    updateObservers(0, mVertexCount, true);
}

void VyrnVertexArray::getValue(uint32_t vertex, float* out) const {
    // The defaults go in first, so a vertex beyond the data still yields (0, 0, 0, 1) and a
    // two-component vertex yields (x, y, 0, 1).
    out[0] = out[1] = out[2] = 0.0f;
    out[3] = 1.0f;
    if (!holds(vertex, 1)) {
        return;
    }
    const size_t start = size_t{vertex} * mComponentCount;
    for (uint32_t k = 0; k < mComponentCount; ++k) {
        switch (mComponentSize) {
            case kByte: out[k] = readComponent<int8_t>(mData.data(), start + k); break;
            case kShort: out[k] = readComponent<int16_t>(mData.data(), start + k); break;
            default: out[k] = readComponent<float>(mData.data(), start + k); break;
        }
    }
}

void VyrnVertexArray::setValue(uint32_t vertex, const float* values) {
    if (!holds(vertex, 1)) {
        return;
    }
    uint8_t* at = mData.data() + vertex * vertexSize();
    for (uint32_t k = 0; k < mComponentCount; ++k) {
        if (mComponentSize == kByte) {
            // In a byte array 300 becomes 127 and -1.9 becomes -1.
            const int8_t value = saturate<int8_t>(values[k]);
            std::memcpy(at + k, &value, 1);
        } else if (mComponentSize == kShort) {
            const int16_t value = saturate<int16_t>(values[k]);
            std::memcpy(at + 2 * k, &value, 2);
        } else {
            std::memcpy(at + 4 * k, &values[k], 4);
        }
    }
}

// The vertex count is not taken because conversions keep it. Observers stay listed but are not
// told, so a caller whose buffers derive data from this array has to refresh them.
void VyrnVertexArray::takeData(VyrnVertexArray& converted) {
    mData = std::move(converted.mData);
    mComponentCount = converted.mComponentCount;
    mComponentSize = converted.mComponentSize;
}

void VyrnVertexArray::transformToByte() {
    if (mComponentSize != kShort || !mData.data()) {
        return;
    }
    VyrnVertexArray bytes;
    const uint32_t count = mVertexCount * mComponentCount;
    if (!bytes.init(mVertexCount, mComponentCount, kByte)) {
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        int16_t value;
        std::memcpy(&value, mData.data() + 2 * size_t{i}, 2);
        // The shift rounds downwards: 0x1234 gives 0x12, 255 gives 0 and -1 stays -1.
        bytes.mData[i] = static_cast<uint8_t>(static_cast<int8_t>(value >> 8));
    }
    takeData(bytes);
}

void VyrnVertexArray::transformToFixed(float scale, const float* bias) {
    if (mComponentSize == kFloat || !mData.data()) {
        return;
    }
    VyrnVertexArray floats;
    if (!floats.init(mVertexCount, mComponentCount, kFloat)) {
        return;
    }
    auto* out = floats.getDataAs<float>();
    for (uint32_t v = 0; v < mVertexCount; ++v) {
        for (uint32_t k = 0; k < mComponentCount; ++k) {
            const size_t i = size_t{v} * mComponentCount + k;
            const float value = mComponentSize == kByte ? readComponent<int8_t>(mData.data(), i)
                                                        : readComponent<int16_t>(mData.data(), i);
            // A raw 100 with scale 0.5 and bias 10 becomes 60. The bias needs one entry per
            // component; null adds nothing.
            out[i] = value * scale + (bias ? bias[k] : 0.0f);
        }
    }
    takeData(floats);
}

void VyrnVertexArray::addComponent(int8_t value) {
    if (mComponentCount >= kMaxComponents || !mData.data()) {
        return;
    }
    VyrnVertexArray wider;
    if (!wider.init(mVertexCount, mComponentCount + 1, mComponentSize)) {
        return;
    }
    // The new component holds the value in the array's own type; for bytes that is the byte.
    uint8_t added[kFloat];
    if (mComponentSize == kByte) {
        std::memcpy(added, &value, 1);
    } else if (mComponentSize == kShort) {
        const int16_t wide = value;
        std::memcpy(added, &wide, 2);
    } else {
        const float wide = value;
        std::memcpy(added, &wide, 4);
    }
    const size_t oldSize = vertexSize();
    for (uint32_t v = 0; v < mVertexCount; ++v) {
        // Source and target strides differ. For three 16-bit components, vertex 1 is read at byte
        // 6 and written at byte 8, with the added value at byte 14.
        uint8_t* to = wider.mData.data() + v * (oldSize + mComponentSize);
        std::memcpy(to, mData.data() + v * oldSize, oldSize);
        std::memcpy(to + oldSize, added, mComponentSize);
    }
    takeData(wider);
}

void VyrnVertexArray::updateObservers(uint32_t first, uint32_t end, bool notify) {
    if (!notify) {
        return;
    }
    for (VyrnVertexBuffer* buffer : mColorUsers) {
        buffer->updateRGBAColors(first, end);
    }
    for (VyrnVertexBuffer* buffer : mPositionUsers) {
        buffer->updateFixedPositions(first, end, true);
    }
    // Each unit that holds this array is refreshed, not unit 0 alone.
    for (VyrnVertexBuffer* buffer : mTexCoordUsers) {
        // The list does not say which unit uses the array, so the units are searched.
        for (uint32_t unit = 0; unit < buffer->getTexCoordsCount(); ++unit) {
            if (buffer->getTexCoords(unit) == this) {
                buffer->updateFixedTexCoords(unit, first, end);
            }
        }
    }
    for (VyrnVertexBuffer* buffer : mNormalUsers) {
        buffer->updateFixedNormals(first, end);
    }
}

void VyrnVertexArray::setBufferObject(uint32_t name) {
    mBufferObject.reset(name);
    // Name 0 keeps the client data, as no GL copy would replace it.
    if (name != 0 && mReleasesClientData) {
        mData.reset();
    }
}

bool VyrnVertexArray::readData(VyrnStreamIterator& stream, uint32_t vertexCount,
                               uint32_t componentCount, uint32_t componentSize) {
    // The layout is checked first, which bounds the size of a vertex to 16 bytes.
    if (!isValidLayout(componentCount, componentSize) ||
        !stream.require(vertexCount, componentCount * componentSize)) {
        return false;
    }
    VyrnBuffer<uint8_t> data = stream.loadBuffer4(vertexCount * componentCount * componentSize);
    if (stream.failed()) {
        return false;
    }
    mData = std::move(data);
    mVertexCount = vertexCount;
    mComponentCount = componentCount;
    mComponentSize = componentSize;
    return true;
}

bool VyrnVertexArray::loadMy(VyrnMyLoader* loader) {
    if (!VyrnObject3D::loadMy(loader)) {
        return false;
    }
    VyrnStreamIterator& stream = loader->stream();
    // The reading order is the record's: component size, component count, vertex count, then the
    // data.
    const uint32_t componentSize = stream.loadUInt32();
    const uint32_t componentCount = stream.loadUInt32();
    const uint32_t vertexCount = stream.loadUInt32();
    if (!loader->ok() || !readData(stream, vertexCount, componentCount, componentSize)) {
        return loader->fail();
    }
    return loader->ok();
}

bool VyrnVertexArray::load(VyrnLoader* loader) {
    if (!VyrnObject3D::load(loader)) {
        return false;
    }
    VyrnStreamIterator& stream = loader->stream();
    const uint8_t sizeCode = stream.loadUInt8();
    const uint8_t componentCount = stream.loadUInt8();
    const uint8_t encoding = stream.loadUInt8();
    const uint16_t vertexCount = stream.loadUInt16();
    // Outside version 2 files, codes above 2 are refused.
    const uint8_t largestSize = loader->isVersion2() ? kM3GShorts : kShort;
    if (!loader->ok() || sizeCode < kByte || sizeCode > largestSize || componentCount < 2 ||
        componentCount > kMaxComponents || encoding > kDelta || vertexCount == 0 ||
        (encoding == kDelta && sizeCode == kM3GFloats)) {
        return loader->fail();
    }
    uint32_t componentSize = sizeCode;
    // Code 3 also gets the float size, so its 32-bit values are kept bit for bit, without
    // conversion.
    if (sizeCode == kM3GFloatIntegers || sizeCode == kM3GFloats) {
        componentSize = kFloat;
    } else if (sizeCode == kM3GShorts) {
        componentSize = kShort;
    }
    // The data must end before the stream does.
    const uint64_t bytes = uint64_t{vertexCount} * componentCount * componentSize;
    // For 100 vertices of three 16-bit components, 600 bytes left are refused and 601 accepted.
    // The count has 16 bits, so the size is at most 1,048,560 and the narrowing below loses
    // nothing.
    if (bytes >= stream.bytesLeft()) {
        return loader->fail();
    }
    VyrnBuffer<uint8_t> data = stream.loadBuffer(static_cast<uint32_t>(bytes));
    if (!loader->ok()) {
        return false;
    }
    if (encoding == kDelta) {
        if (componentSize == kByte) {
            undoDelta<int8_t>(data.data(), vertexCount, componentCount);
        } else if (componentSize == kShort) {
            undoDelta<int16_t>(data.data(), vertexCount, componentCount);
        } else {
            // Delta-coded floats were refused above, so four-byte components here come from code 3
            // and are summed as integers.
            undoDelta<int32_t>(data.data(), vertexCount, componentCount);
        }
    }
    mData = std::move(data);
    mVertexCount = vertexCount;
    mComponentCount = componentCount;
    mComponentSize = componentSize;
    return loader->ok();
}

VyrnObject3D* VyrnVertexArray::createDuplicate() {
    auto* duplicate = new VyrnVertexArray;
    if (!duplicate) {
        return nullptr;
    }
    // An empty array has a 0 by 0 layout, which init refuses; that still gives an empty duplicate.
    // Failure with a valid layout means memory ran out.
    if (!duplicate->init(mVertexCount, mComponentCount, mComponentSize) &&
        isValidLayout(mComponentCount, mComponentSize)) {
        delete duplicate;
        return nullptr;
    }
    duplicate->copy(this);
    if (mData.data()) {
        std::memcpy(duplicate->mData.data(), mData.data(), mData.byteSize());
    }
    return duplicate;
}
