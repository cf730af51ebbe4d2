#pragma once

#include "Geometry/VyrnBufferObject.h"
#include "Scene/VyrnObject3D.h"

class VyrnStreamIterator;
class VyrnVertexBuffer;

/// A fixed number of vertices, each of one to four signed bytes, signed 16-bit values or floats.
///
/// The vertex buffers that use an array observe it: writing refreshes what they derive from it, and
/// destroying it unbinds them.
class VyrnVertexArray : public VyrnObject3D {
public:
    /// The component types, which are also their sizes in bytes.
    static constexpr uint32_t kByte = 1;
    static constexpr uint32_t kShort = 2;
    static constexpr uint32_t kFloat = 4;

    static constexpr uint32_t kMaxComponents = 4;

    /// Null when the layout is invalid or memory runs out.
    static VyrnVertexArray* create(uint32_t vertexCount, uint32_t componentCount,
                                   uint32_t componentSize);

    VyrnVertexArray();
    /// Stays empty when init fails.
    VyrnVertexArray(uint32_t vertexCount, uint32_t componentCount, uint32_t componentSize);
    /// Shares the source's GL buffer object if it has one, and copies its data otherwise. Stays
    /// empty when memory runs out.
    VyrnVertexArray(const VyrnVertexArray& source);
    ~VyrnVertexArray() override;

    /// Fills a new array with zeros. False for an invalid layout and when memory runs out.
    bool init(uint32_t vertexCount, uint32_t componentCount, uint32_t componentSize);

    uint32_t getVertexCount() const { return mVertexCount; }
    uint32_t getComponentCount() const { return mComponentCount; }
    uint32_t getComponentType() const { return mComponentSize; }
    bool hasLayout(uint32_t componentCount, uint32_t componentSize) const {
        return mComponentCount == componentCount && mComponentSize == componentSize;
    }
    /// Null counts as compatible.
    bool isCompatible(const VyrnVertexArray* other) const;

    /// Null for an empty array, and once the data has moved into a GL buffer object.
    const void* getData() const { return mData.data(); }
    size_t getDataSize() const { return mVertexCount * vertexSize(); }
    /// The same by component type. Writing here tells no observer.
    template <typename T>
    T* getDataAs() {
        return reinterpret_cast<T*>(mData.data());
    }
    template <typename T>
    const T* getDataAs() const {
        return reinterpret_cast<const T*>(mData.data());
    }

    /// Copy whole vertices as they are stored. False for a range beyond the data.
    bool get(uint32_t first, uint32_t count, void* dst) const;
    bool set(uint32_t first, uint32_t count, const void* src, bool notify);
    void setZero();

    /// Writes four unscaled floats; what the array lacks reads as (0, 0, 0, 1).
    void getValue(uint32_t vertex, float* out) const;
    /// Stores one float per component, truncated and saturated for an integer array. Tells no
    /// observer; a vertex beyond the data is ignored.
    void setValue(uint32_t vertex, const float* values);

    /// Keeps the high byte of each component of a 16-bit array.
    void transformToByte();
    /// Turns an integer array into floats, with one bias per component.
    void transformToFixed(float scale, const float* bias);
    /// Appends a component to each vertex of an array of at most three.
    void addComponent(int8_t value);

    /// A buffer is listed once for each time it is added. False for null and when memory runs out.
    bool addColorObserver(VyrnVertexBuffer* buffer) { return add(mColorUsers, buffer); }
    bool addPositionObserver(VyrnVertexBuffer* buffer) { return add(mPositionUsers, buffer); }
    bool addNormalsObserver(VyrnVertexBuffer* buffer) { return add(mNormalUsers, buffer); }
    bool addTextureCoordsObserver(VyrnVertexBuffer* buffer) { return add(mTexCoordUsers, buffer); }
    void removeColorObserver(VyrnVertexBuffer* buffer) { mColorUsers.remove(buffer); }
    void removePositionObserver(VyrnVertexBuffer* buffer) { mPositionUsers.remove(buffer); }
    void removeNormalsObserver(VyrnVertexBuffer* buffer) { mNormalUsers.remove(buffer); }
    void removeTexCoordsObserver(VyrnVertexBuffer* buffer) { mTexCoordUsers.remove(buffer); }
    void updateObservers(uint32_t first, uint32_t end, bool notify);

    /// Whether the renderer may move the data into a GL buffer object.
    bool usesBufferObject() const { return mUsesBufferObject; }
    void setUsesBufferObject(bool uses) { mUsesBufferObject = uses; }
    uint32_t getBufferObject() const { return mBufferObject.getName(); }
    /// Takes over the buffer object that the data was uploaded to, and frees the data unless the
    /// loader's options keep it.
    void setBufferObject(uint32_t name);

    bool loadMy(VyrnMyLoader* loader) override;
    bool load(VyrnLoader* loader) override;
    VyrnObject3D* createDuplicate() override;

private:
    using Observers = VyrnStl_Vector<VyrnVertexBuffer*>;

    static bool isValidLayout(uint32_t componentCount, uint32_t componentSize);
    void initEmpty();
    static bool add(Observers& observers, VyrnVertexBuffer* buffer) {
        return buffer && observers.push_back(buffer);
    }

    size_t vertexSize() const { return size_t{mComponentCount} * mComponentSize; }
    bool holds(uint32_t first, uint32_t count) const;
    void takeData(VyrnVertexArray& converted);
    bool readData(VyrnStreamIterator& stream, uint32_t vertexCount, uint32_t componentCount,
                  uint32_t componentSize);

    uint32_t mVertexCount = 0;
    uint32_t mComponentCount = 0;
    uint32_t mComponentSize = 0;
    bool mUsesBufferObject = true;
    bool mReleasesClientData = true;
    VyrnBufferObject mBufferObject;
    VyrnBuffer<uint8_t> mData;
    Observers mColorUsers;
    Observers mPositionUsers;
    Observers mNormalUsers;
    Observers mTexCoordUsers;
};
