#pragma once

#include "Scene/VyrnObject3D.h"

class VyrnAppearanceBase;
class VyrnTransform;
class VyrnVertexBuffer;
class VyrnVisitor;

/// Says which vertices of a vertex buffer form a submesh's triangles: either explicit 16-bit
/// indices, or consecutive vertices from a first index on.
class VyrnIndexBuffer : public VyrnObject3D {
public:
    virtual void draw(VyrnVisitor* visitor, VyrnVertexBuffer* buffer,
                      VyrnAppearanceBase* appearance, VyrnTransform* transform) = 0;

    /// The triangles as a plain list of three indices each: its length, and the list.
    virtual uint32_t getIndexCount() = 0;
    virtual void getIndices(int32_t* out) = 0;

    /// Null when the indices are implicit.
    const uint16_t* getExplicitIndices() const { return mIndices; }
    uint32_t getExplicitIndexCount() const { return mIndexCount; }
    /// 0 when the indices are explicit.
    uint32_t getFirstIndex() const { return mFirstIndex; }
    /// The largest vertex used, counted from the first index.
    uint32_t getIndexSpan() const { return mSpan; }

    /// The vertex at a position of the whole sequence, explicit or not.
    uint32_t getVertexAt(uint32_t position) const {
        return mIndices ? mIndices[position] : mFirstIndex + position;
    }

protected:
    VyrnIndexBuffer() = default;

    /// Each sets the span, except that no indices leave it to the subclass.
    void useOwnedIndices(VyrnBuffer<uint16_t> indices);
    void useBorrowedIndices(const uint16_t* indices, uint32_t count);

    void setFirstIndex(uint32_t first) { mFirstIndex = first; }
    void setIndexSpan(uint32_t span) { mSpan = span; }

private:
    const uint16_t* mIndices = nullptr;
    VyrnBuffer<uint16_t> mOwnedIndices;
    uint32_t mIndexCount = 0;
    uint32_t mFirstIndex = 0;
    uint32_t mSpan = 0;
};
