#pragma once

#include "Geometry/VyrnBufferObject.h"
#include "Geometry/VyrnIndexBuffer.h"

class VyrnRecordReader;

/// Triangle strips that follow one another in the index sequence. The strips never reach beyond
/// the explicit indices: whatever would set such strips fails and leaves none. A strip shorter than
/// three has no triangle.
class VyrnTriangleStripArray : public VyrnIndexBuffer {
public:
    VyrnTriangleStripArray();
    VyrnTriangleStripArray(uint32_t first, const uint32_t* lengths, uint32_t stripCount);
    VyrnTriangleStripArray(const uint32_t* indices, uint32_t indexCount, const uint32_t* lengths,
                           uint32_t stripCount);
    /// Shares the source's GL element buffer and copies everything else.
    VyrnTriangleStripArray(const VyrnTriangleStripArray& source);

    bool initImplicit(uint32_t first, const uint32_t* lengths, uint32_t stripCount);
    /// Stores the low 16 bits of each index.
    bool initExplicit(const uint32_t* indices, uint32_t indexCount, const uint32_t* lengths,
                      uint32_t stripCount);
    /// Borrows the indices.
    bool set(const uint16_t* indices, uint32_t indexCount, VyrnBuffer<uint32_t> lengths);

    uint32_t getStripCount() const { return mLengths.size(); }
    const uint32_t* getStrips() const { return mLengths.data(); }
    uint32_t getStripLength(uint32_t strip) const { return mLengths[strip]; }
    uint32_t getTotalLength() const { return mTotalLength; }
    /// How an M3G file stored the indices.
    uint32_t getEncoding() const { return mEncoding; }

    /// Whether every vertex used lies below `vertexCount`.
    bool fits(uint32_t vertexCount) const;
    /// The same, recording kErrStripBeyondVertices or kErrIndexBeyondVertices. Every draw needs it.
    bool checkRange(uint32_t vertexCount) const;

    void draw(VyrnVisitor* visitor, VyrnVertexBuffer* buffer, VyrnAppearanceBase* appearance,
              VyrnTransform* transform) override;
    uint32_t getIndexCount() override;
    void getIndices(int32_t* out) override;

    /// Counts the triangles and returns three times their number. With `write`, also lists them in
    /// one winding; implicit strips then start at vertex `first`.
    uint32_t createIndices(uint32_t first, int32_t* out, bool write);
    uint32_t getNumTriangles();
    void buildTriangles(uint16_t** unused);

    /// Writes the three vertices of a triangle of implicit strips, and a fourth value that is 1
    /// when the first two must be swapped. False for explicit strips, and until the triangles have
    /// been counted.
    virtual bool getTriangleIndexes(uint32_t triangle, int32_t* out);

    /// Joins explicit strips into one by degenerate triangles.
    void optimize();

    /// Whether the renderer may copy the explicit indices into a GL element buffer.
    bool usesBufferObject() const { return mUsesBufferObject; }
    void setUsesBufferObject(bool uses) { mUsesBufferObject = uses; }
    uint32_t getBufferObject() const { return mBufferObject.getName(); }
    /// Takes the buffer object over.
    void setBufferObject(uint32_t name) { mBufferObject.reset(name); }
    size_t getDataSize() const { return mTotalLength * sizeof(uint16_t); }

    bool loadMy(VyrnMyLoader* loader) override;
    bool load(VyrnLoader* loader) override;
    VyrnObject3D* createDuplicate() override;

private:
    bool initStrips(const uint32_t* lengths, uint32_t stripCount);
    bool setStrips(VyrnBuffer<uint32_t> lengths);
    void countTriangles();
    bool readIndices(VyrnRecordReader& reader);

    VyrnBuffer<uint32_t> mLengths;
    uint32_t mTotalLength = 0;
    uint32_t mEncoding = 0;
    bool mTrianglesBuilt = false;
    uint32_t mTriangleCount = 0;
    bool mUsesBufferObject = true;
    VyrnBufferObject mBufferObject;
};
