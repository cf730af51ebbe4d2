#pragma once

#include "Core/VyrnMemory.h"
#include "Scene/Object3DType.h"

class VyrnVisitor;

/// Something drawn flat on the screen: behind the world in a negative layer, else in front of it.
/// It is in the 2D overlay list for as long as it is visible.
class VyrnObject2D : public VyrnAllocated {
public:
    VyrnObject2D() = default;
    VyrnObject2D(const VyrnObject2D&) = delete;
    VyrnObject2D& operator=(const VyrnObject2D&) = delete;
    virtual ~VyrnObject2D() { setVisible(false); }

    virtual void draw(VyrnVisitor*) {}
    virtual bool operator<(const VyrnObject2D& other) const { return mLayer < other.mLayer; }
    virtual bool operator>(const VyrnObject2D& other) const { return other < *this; }

    int32_t getID() const { return mID; }
    void setID(int32_t id) { mID = id; }

    Object3DType getType() const { return mType; }
    const char* getTypeName() const { return mTypeName; }

    bool isVisible() const { return mVisible; }
    void setVisible(bool visible);

    int8_t getLayer() const { return mLayer; }
    void setLayer(int8_t layer);

protected:
    VyrnObject2D(Object3DType type, const char* typeName) : mType(type), mTypeName(typeName) {}

private:
    int32_t mID = 0;
    Object3DType mType = {};
    const char* mTypeName = "";
    bool mVisible = false;
    int8_t mLayer = 0;
};
