/*
 * Holds triangle strips, either over an array of 16-bit indices or over consecutive vertices from
 * a first index, and checks, draws or expands them into single triangles. Lengths from callers and
 * records pass through setStrips, which compares them with the current indices, so the indices
 * must be installed first. The first index and the index span describe the reach into the vertex
 * buffer, which draw tests before anything goes to the visitor. The triangle count is a cache that
 * setStrips clears and countTriangles fills.
 */
#include "Geometry/VyrnTriangleStripArray.h"

#include <algorithm>

#include "Core/VyrnLog.h"
#include "Geometry/VyrnVertexBuffer.h"
#include "IO/VyrnLoader.h"
#include "IO/VyrnMyLoader.h"
#include "Render/VyrnVisitor.h"

namespace {

// How an M3G record stores its indices. Explicit encodings have the top bit set, and the low bits
// give the width: 129 is 128 + 1, explicit with 8-bit values.
enum M3GEncoding : uint8_t {
    kImplicit32 = 0,
    kImplicit8 = 1,
    kImplicit16 = 2,
    kExplicit32 = 128,
    kExplicit8 = 129,
    kExplicit16 = 130,
};

// Only the 32-bit implicit encoding needs this limit; an 8-bit or 16-bit first index cannot exceed
// it.
constexpr uint32_t kLargestFirstIndex = 65535;

// Each vertex after the second adds a triangle, so a strip of 5 has 3. Shorter strips are caught
// first, because length - 2 would wrap around in unsigned arithmetic.
uint32_t trianglesOf(uint32_t length) {
    return length > 2 ? length - 2 : 0;
}

} // namespace

VyrnTriangleStripArray::VyrnTriangleStripArray() {
    setType(Object3DType::kTriangleStripArray, "TRIANGLE_STRIP_ARRAY");
}

VyrnTriangleStripArray::VyrnTriangleStripArray(uint32_t first, const uint32_t* lengths,
                                               uint32_t stripCount)
    : VyrnTriangleStripArray() {
    initImplicit(first, lengths, stripCount);
}

VyrnTriangleStripArray::VyrnTriangleStripArray(const uint32_t* indices, uint32_t indexCount,
                                               const uint32_t* lengths, uint32_t stripCount)
    : VyrnTriangleStripArray() {
    initExplicit(indices, indexCount, lengths, stripCount);
}

// Both arrays are copied into temporaries before either is installed, so when memory runs out the
// copy has no strips instead of strips that do not match its indices.
VyrnTriangleStripArray::VyrnTriangleStripArray(const VyrnTriangleStripArray& source)
    : mBufferObject(source.mBufferObject) {
    setType(Object3DType::kTriangleStripArray, "TRIANGLE_STRIP_ARRAY");
    mUsesBufferObject = source.mUsesBufferObject;
    mEncoding = source.mEncoding;
    // The copy keeps the indices too, so that it can be drawn from them as its source is.
    VyrnBuffer<uint16_t> indices;
    VyrnBuffer<uint32_t> lengths;
    const bool copied =
        indices.assign(source.getExplicitIndices(), source.getExplicitIndexCount()) &&
        lengths.assign(source.mLengths);
    if (!copied) {
        return;
    }
    useOwnedIndices(std::move(indices));
    setFirstIndex(source.getFirstIndex());
    setIndexSpan(source.getIndexSpan());
    mLengths = std::move(lengths);
    mTotalLength = source.mTotalLength;
    mTrianglesBuilt = source.mTrianglesBuilt;
    mTriangleCount = source.mTriangleCount;
}

// Replaces the strips and discards the cached triangle count. On failure the old strips are
// dropped too, leaving an empty set. With explicit indices, lengths of 4 and 3 need at least 7 of
// them; more are allowed.
bool VyrnTriangleStripArray::setStrips(VyrnBuffer<uint32_t> lengths) {
    // Summed in 64 bits so that an overflow of the 32-bit range is seen, not wrapped into a small
    // total that would pass.
    uint64_t total = 0;
    for (uint32_t length : lengths) {
        total += length;
    }
    // Explicit strips never reach past their indices, and no strip past the 32-bit range.
    const bool fitsIndices = !getExplicitIndices() || total <= getExplicitIndexCount();
    if (total > UINT32_MAX || !fitsIndices) {
        mLengths.reset();
        mTotalLength = 0;
        return false;
    }
    mLengths = std::move(lengths);
    mTotalLength = static_cast<uint32_t>(total);
    mTrianglesBuilt = false;
    mTriangleCount = 0;
    return true;
}

// A null length array counts as no strips and succeeds.
bool VyrnTriangleStripArray::initStrips(const uint32_t* lengths, uint32_t stripCount) {
    VyrnBuffer<uint32_t> copy;
    return copy.assign(lengths, lengths ? stripCount : 0) && setStrips(std::move(copy));
}

bool VyrnTriangleStripArray::initImplicit(uint32_t first, const uint32_t* lengths,
                                          uint32_t stripCount) {
    // Indices from an earlier use must go before the strips are set, or setStrips would measure
    // the new lengths against them.
    useOwnedIndices({});
    setFirstIndex(first);
    mBufferObject.reset();
    mUsesBufferObject = true;
    if (!initStrips(lengths, stripCount)) {
        // With this span, fits refuses every vertex count for any strips that are still present,
        // because the 64-bit sum exceeds every 32-bit count.
        setIndexSpan(UINT32_MAX);
        return false;
    }
    // The strips use consecutive vertices, so the last one lies total - 1 after the first. For an
    // empty total this wraps around, which does no harm because fits answers before it reads the
    // span.
    setIndexSpan(mTotalLength - 1);
    return true;
}

// A failed allocation returns before anything has changed. Null indices are taken as an empty
// array.
bool VyrnTriangleStripArray::initExplicit(const uint32_t* indices, uint32_t indexCount,
                                          const uint32_t* lengths, uint32_t stripCount) {
    VyrnBuffer<uint16_t> stored;
    if (!stored.allocate(indices ? indexCount : 0)) {
        return false;
    }
    // Starts from the old span when indices were already present, so calling this again can widen
    // the range but not narrow it.
    uint32_t span = getExplicitIndices() ? getIndexSpan() : 0;
    for (uint32_t i = 0; i < stored.size(); ++i) {
        // Stored in 16 bits, while the span keeps the full value. An index of 70000 is stored as
        // 4464, but the span of 70000 still makes checkRange refuse a vertex buffer that is too
        // small for it.
        stored[i] = static_cast<uint16_t>(indices[i]);
        span = std::max(span, indices[i]);
    }
    useOwnedIndices(std::move(stored));
    setIndexSpan(span);
    mBufferObject.reset();
    mUsesBufferObject = true;
    return initStrips(lengths, stripCount);
}

bool VyrnTriangleStripArray::set(const uint16_t* indices, uint32_t indexCount,
                                 VyrnBuffer<uint32_t> lengths) {
    // Read before the indices are exchanged, so that the range ends up as the wider of the old and
    // the new one.
    const uint32_t span = getIndexSpan();
    useBorrowedIndices(indices, indexCount);
    setIndexSpan(std::max(span, getIndexSpan()));
    const bool built = mTrianglesBuilt;
    const uint32_t triangles = mTriangleCount;
    const bool stored = setStrips(std::move(lengths));
    mTrianglesBuilt = built;
    mTriangleCount = triangles;
    return stored;
}

// The strips fit when the last vertex they can reach exists. With first index 10 and 5 consecutive
// vertices the span is 4, the last vertex is 14, and the buffer needs at least 15. Strips without
// any vertices fit every buffer.
bool VyrnTriangleStripArray::fits(uint32_t vertexCount) const {
    if (mTotalLength == 0) {
        return true;
    }
    // The sum is widened to 64 bits because a span near the 32-bit limit would wrap around and
    // appear to fit.
    return vertexCount > getFirstIndex() &&
           vertexCount > uint64_t{getFirstIndex()} + getIndexSpan();
}

bool VyrnTriangleStripArray::checkRange(uint32_t vertexCount) const {
    if (fits(vertexCount)) {
        return true;
    }
    // The two errors tell apart strips that start beyond the vertices from strips that start
    // inside and run out.
    return vyrnFail(vertexCount <= getFirstIndex() ? kErrStripBeyondVertices
                                                   : kErrIndexBeyondVertices);
}

void VyrnTriangleStripArray::draw(VyrnVisitor* visitor, VyrnVertexBuffer* buffer,
                                  VyrnAppearanceBase* appearance, VyrnTransform* transform) {
    // The range is checked before the first call on the visitor, so strips that reach too far
    // change no rendering state.
    if (!visitor || !buffer || !checkRange(buffer->getDrawableVertexCount())) {
        return;
    }
    visitor->preRender(transform, buffer);
    visitor->drawTriangleStripArray(this, buffer, appearance);
}

void VyrnTriangleStripArray::countTriangles() {
    uint32_t triangles = 0;
    for (uint32_t length : mLengths) {
        triangles += trianglesOf(length);
    }
    mTriangleCount = triangles;
}

// Expands the strips into separate triangles and returns the number of indices, three per
// triangle. Without `write` or an output array it only counts, which lets a caller ask for the
// size first and then supply an array of that size.
uint32_t VyrnTriangleStripArray::createIndices(uint32_t first, int32_t* out, bool write) {
    countTriangles();
    const uint32_t total = 3 * mTriangleCount;
    if (!write || !out) {
        return total;
    }
    const uint16_t* indices = getExplicitIndices();
    const auto vertexAt = [&](uint32_t position) {
        return indices ? int32_t{indices[position]} : static_cast<int32_t>(first + position);
    };
    uint32_t written = 0;
    uint32_t start = 0;
    for (uint32_t length : mLengths) {
        // Written as m + 2 < length so that strips shorter than 3 produce nothing without an
        // unsigned wrap.
        for (uint32_t m = 0; m + 2 < length; ++m) {
            const uint32_t a = start + m;
            const bool odd = (m & 1) != 0;
            // Winding alternates along a strip, so every second triangle has its first two corners
            // swapped to face the same way as the others. Implicit vertices 0 to 3 give (0,1,2)
            // and (2,1,3).
            out[written++] = vertexAt(odd ? a + 1 : a);
            out[written++] = vertexAt(odd ? a : a + 1);
            out[written++] = vertexAt(a + 2);
        }
        // Also done for strips too short for a triangle, since their vertices still take up room
        // in the sequence.
        start += length;
    }
    vyrnCheck(written == total, "VyrnTriangleStripArray", __LINE__, "numTotalInx==triangleIndex");
    mTriangleCount = written / 3;
    return total;
}

uint32_t VyrnTriangleStripArray::getIndexCount() {
    return createIndices(getFirstIndex(), nullptr, false);
}

void VyrnTriangleStripArray::getIndices(int32_t* out) {
    createIndices(getFirstIndex(), out, true);
}

uint32_t VyrnTriangleStripArray::getNumTriangles() {
    if (!mTrianglesBuilt) {
        countTriangles();
    }
    return mTriangleCount;
}

void VyrnTriangleStripArray::buildTriangles(uint16_t** /*unused*/) {
    if (getExplicitIndices() && !mTrianglesBuilt) {
        countTriangles();
        mTrianglesBuilt = true;
    }
}

// The triangle is checked against the cached count, which setStrips resets to zero, so
// getNumTriangles or getIndexCount has to run before this can find anything. `out` needs room for
// four values.
bool VyrnTriangleStripArray::getTriangleIndexes(uint32_t triangle, int32_t* out) {
    if (triangle >= mTriangleCount) {
        return false;
    }
    if (getExplicitIndices()) {
        buildTriangles(nullptr);
        return false;
    }
    uint32_t base = 0;
    for (uint32_t length : mLengths) {
        if (triangle < trianglesOf(length)) {
            // The corners are given in strip order without swapping; the fourth value is 1 where
            // the winding is reversed. For strips of 4 and 3 from vertex 0, triangle 2 is the
            // first of the second strip: 2 - 2 = 0 with base 4, giving 4, 5, 6 and 0.
            out[0] = static_cast<int32_t>(getFirstIndex() + base + triangle);
            out[1] = out[0] + 1;
            out[2] = out[0] + 2;
            out[3] = static_cast<int32_t>(triangle & 1);
            return true;
        }
        triangle -= trianglesOf(length);
        base += length;
    }
    return false;
}

// Joins explicit strips into one, so that they can be drawn as a single strip, by repeating
// indices at the seams; the triangles formed there have two equal corners and no area. Strips a b
// c and d e f become a b c c d d d e f: 6 indices, 2 for the seam and 1 for the odd length before
// it. If memory runs out, the strips stay as they were.
void VyrnTriangleStripArray::optimize() {
    const uint16_t* indices = getExplicitIndices();
    if (!indices || mLengths.size() <= 1) {
        return;
    }
    // Each strip after the first costs its last index, its first one, and one more for an odd
    // predecessor, which keeps every strip starting at an even place.
    uint64_t joinedLength = mTotalLength;
    for (uint32_t k = 1; k < mLengths.size(); ++k) {
        joinedLength += 2 + (mLengths[k - 1] & 1);
    }
    VyrnBuffer<uint16_t> joined;
    VyrnBuffer<uint32_t> lengths;
    if (joinedLength > UINT32_MAX || !joined.allocate(joinedLength) || !lengths.allocate(1)) {
        return;
    }
    uint32_t written = 0;
    uint32_t read = 0;
    for (uint32_t k = 0; k < mLengths.size(); ++k) {
        const uint32_t length = mLengths[k];
        // Empty strips get no seam. The length computed above still counts one for them, which
        // makes it an upper bound.
        if (k > 0 && written > 0 && length > 0) {
            const uint16_t firstOfStrip = indices[read];
            joined[written] = joined[written - 1];
            ++written;
            if (mLengths[k - 1] & 1) {
                joined[written++] = firstOfStrip;
            }
            joined[written++] = firstOfStrip;
        }
        std::copy(indices + read, indices + read + length, &joined[written]);
        written += length;
        read += length;
    }
    lengths[0] = written;
    const uint32_t span = getIndexSpan();
    // Trims the array to the part that was written. The old indices are still in use up to this
    // point, so a failure loses nothing.
    VyrnBuffer<uint16_t> exact;
    if (!exact.assign(joined.data(), written)) {
        return;
    }
    useOwnedIndices(std::move(exact));
    // The seams only repeat existing indices, so the earlier span still covers them all.
    setIndexSpan(span);
    mLengths = std::move(lengths);
    mTotalLength = written;
}

VyrnObject3D* VyrnTriangleStripArray::createDuplicate() {
    auto* duplicate = new VyrnTriangleStripArray(*this);
    if (duplicate) {
        duplicate->copy(this);
    }
    return duplicate;
}

// The indices are installed before the lengths are read, because setStrips checks the one against
// the other.
bool VyrnTriangleStripArray::loadMy(VyrnMyLoader* loader) {
    if (!VyrnObject3D::loadMy(loader)) {
        return false;
    }
    VyrnStreamIterator& stream = loader->stream();
    const uint32_t indexCount = stream.loadUInt32();
    if (!loader->ok() || !stream.require(indexCount, sizeof(uint16_t))) {
        return false;
    }
    const VyrnBuffer<uint8_t> bytes = stream.loadBuffer4(indexCount * sizeof(uint16_t));
    VyrnBuffer<uint16_t> indices;
    if (!loader->ok() || !indices.assign(bytes.data(), indexCount)) {
        // If the loader is still in order, the data arrived and it was the copy that failed, so
        // the error is about memory, not the data.
        return loader->fail(loader->ok() ? kErrOutOfMemory : kErrMalformedData);
    }
    useOwnedIndices(std::move(indices));
    VyrnBuffer<uint32_t> lengths = stream.loadUInt32Array();
    if (!loader->ok() || !setStrips(std::move(lengths))) {
        return loader->fail();
    }
    // Without explicit indices the strips run over consecutive vertices, and the span follows from
    // their total, as in initImplicit.
    if (!getExplicitIndices()) {
        setIndexSpan(mTotalLength - 1);
    }
    return loader->ok();
}

// Reads either a first index or an index array, as mEncoding demands, and installs both, so an
// implicit encoding clears the indices and an explicit one sets the first index to 0. Unknown
// encodings fail. If an index array cannot be allocated, this still returns true with no indices,
// and load catches that.
bool VyrnTriangleStripArray::readIndices(VyrnRecordReader& reader) {
    VyrnStreamIterator& stream = reader.stream();
    uint32_t first = 0;
    VyrnBuffer<uint16_t> indices;
    switch (mEncoding) {
        case kImplicit32:
            first = stream.loadUInt32();
            if (reader.ok() && first > kLargestFirstIndex) {
                return reader.fail(kErrFirstIndexTooLarge);
            }
            break;
        case kImplicit8: first = stream.loadUInt8(); break;
        case kImplicit16: first = stream.loadUInt16(); break;
        case kExplicit32: {
            const VyrnBuffer<int32_t> values = stream.loadInt32ArrayValid();
            if (reader.ok() && indices.allocate(values.size())) {
                std::transform(values.begin(), values.end(), indices.begin(),
                               [](int32_t value) { return static_cast<uint16_t>(value); });
            }
            break;
        }
        case kExplicit8: {
            const VyrnBuffer<uint8_t> values = stream.loadByteArray();
            if (reader.ok() && indices.allocate(values.size())) {
                std::copy(values.begin(), values.end(), indices.begin());
            }
            break;
        }
        case kExplicit16: indices = stream.loadUInt16Array(); break;
        default: return reader.fail();
    }
    if (!reader.ok()) {
        return false;
    }
    useOwnedIndices(std::move(indices));
    setFirstIndex(first);
    return true;
}

bool VyrnTriangleStripArray::load(VyrnLoader* loader) {
    if (!VyrnObject3D::load(loader)) {
        return false;
    }
    mEncoding = loader->stream().loadUInt8();
    if (!loader->ok() || !readIndices(*loader)) {
        return false;
    }
    // readIndices has rejected all values outside the enum, so a plain comparison is enough to
    // separate the two kinds.
    const bool isExplicit = mEncoding >= kExplicit32;
    // Without this test, a record whose indices could not be stored would be taken for implicit
    // strips from vertex 0.
    if (isExplicit && !getExplicitIndices()) {
        return loader->fail();
    }
    VyrnBuffer<uint32_t> lengths = loader->stream().loadUInt32ArrayValid();
    if (!loader->ok() || !setStrips(std::move(lengths))) {
        return loader->fail();
    }
    // Only explicit strips can be joined, as a seam has to repeat indices; implicit ones need
    // their span worked out from the total.
    if (isExplicit) {
        optimize();
    } else {
        setIndexSpan(mTotalLength - 1);
    }
    return loader->ok();
}
