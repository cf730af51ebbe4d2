#pragma once

#include "Core/VyrnBuffer.h"

/// The declaration of a uniform or an attribute.
class VyrnShaderVariable : public VyrnAllocated {
public:
    enum Type : int32_t {
        kUnknown = -1,
        kFloat = 320,
        kBool = 321,
        kInt = 322,
        kVec2 = 323,
        kVec3 = 324,
        kVec4 = 325,
        kBVec2 = 326,
        kBVec3 = 327,
        kBVec4 = 328,
        kIVec2 = 329,
        kIVec3 = 330,
        kIVec4 = 331,
        kMat2 = 332,
        kMat3 = 333,
        kMat4 = 334,
        kMat3x4 = 335,
        kSampler2D = 336,
        kSamplerCube = 337,
    };

    /// How values of a type are kept: booleans as 32-bit integers, samplers as texture pointers.
    enum class Storage { kNone, kFloats, kMatrices, kIntegers, kBooleans, kTextures };

    /// Copies the name, which may be null.
    VyrnShaderVariable(const char* name, Type type, int32_t count);
    virtual ~VyrnShaderVariable() = default;

    const char* getName() const { return mName.data(); }
    Type getType() const { return mType; }
    /// The length of the array; 0 for a single value.
    int32_t getCount() const { return mCount; }
    /// 1 for a single value.
    uint32_t getElementCount() const { return elementsOf(mCount); }
    void redeclare(Type type, int32_t count) {
        mType = type;
        mCount = count;
    }

    /// "FLOAT", "SAMPLER_2D" and so on; "NOT SUPPORT" for an unknown type.
    const char* getTypeStr() const;

    /// Writes zeros, identity matrices or null textures. Gives the number of values for scalars and
    /// vectors, 0 for an array of samplers, and else the number of elements.
    int32_t setDefaultValue(void* buffer) const;

    static Storage storageOf(Type type);
    /// Values in one element; 0 for samplers and unknown types.
    static uint32_t valuesOf(Type type);
    static constexpr uint32_t elementsOf(int32_t count) {
        return count == 0 ? 1 : count < 0 ? 0 : count;
    }
    /// By its name in GLSL.
    static Type typeNamed(const char* name);

private:
    int32_t mCount;
    Type mType;
    VyrnBuffer<char> mName;
};
