/*
 * Answers what a uniform's or attribute's type means: its two names, how many values an element
 * has, how they are stored and what they start as. One table holds these facts, and the static
 * lookups and `setDefaultValue` read it through `infoOf`, so that they agree on a type.
 * `typeNamed` goes the other way and searches the table by GLSL name. Nothing here changes after
 * start-up except the variables themselves.
 */
#include "Shader/VyrnShaderVariable.h"

#include <cstring>
#include <iterator>

#include "Math/VyrnTransform.h"

namespace {

struct TypeInfo {
    VyrnShaderVariable::Type type;
    const char* glslName;
    const char* upperName;
    uint32_t values;
    VyrnShaderVariable::Storage storage;
};

using Storage = VyrnShaderVariable::Storage;

// Indexed by type minus `kFloat`, so the rows must keep the order of the enum without gaps:
// `kMat3` is 333, which is row 13. A type added to the enum needs its row at the same place.
constexpr TypeInfo kTypes[] = {
    {VyrnShaderVariable::kFloat, "float", "FLOAT", 1, Storage::kFloats},
    {VyrnShaderVariable::kBool, "bool", "BOOL", 1, Storage::kBooleans},
    {VyrnShaderVariable::kInt, "int", "INT", 1, Storage::kIntegers},
    {VyrnShaderVariable::kVec2, "vec2", "VEC2", 2, Storage::kFloats},
    {VyrnShaderVariable::kVec3, "vec3", "VEC3", 3, Storage::kFloats},
    {VyrnShaderVariable::kVec4, "vec4", "VEC4", 4, Storage::kFloats},
    {VyrnShaderVariable::kBVec2, "bvec2", "BVEC2", 2, Storage::kBooleans},
    {VyrnShaderVariable::kBVec3, "bvec3", "BVEC3", 3, Storage::kBooleans},
    {VyrnShaderVariable::kBVec4, "bvec4", "BVEC4", 4, Storage::kBooleans},
    {VyrnShaderVariable::kIVec2, "ivec2", "IVEC2", 2, Storage::kIntegers},
    {VyrnShaderVariable::kIVec3, "ivec3", "IVEC3", 3, Storage::kIntegers},
    {VyrnShaderVariable::kIVec4, "ivec4", "IVEC4", 4, Storage::kIntegers},
    {VyrnShaderVariable::kMat2, "mat2", "MAT2", 4, Storage::kMatrices},
    {VyrnShaderVariable::kMat3, "mat3", "MAT3", 9, Storage::kMatrices},
    {VyrnShaderVariable::kMat4, "mat4", "MAT4", 16, Storage::kMatrices},
    {VyrnShaderVariable::kMat3x4, "mat3x4", "MAT3X4", 12, Storage::kMatrices},
    {VyrnShaderVariable::kSampler2D, "sampler2D", "SAMPLER_2D", 0, Storage::kTextures},
    {VyrnShaderVariable::kSamplerCube, "samplerCube", "SAMPLER_CUBE", 0, Storage::kTextures},
};

const TypeInfo* infoOf(VyrnShaderVariable::Type type) {
    // Unsigned, so that a type read from a file cannot overflow on the way.
    const uint32_t index = static_cast<uint32_t>(type) - VyrnShaderVariable::kFloat;
    // `kUnknown` wraps round to a huge index and so gives null, as does a type past the last row.
    return index < std::size(kTypes) ? &kTypes[index] : nullptr;
}

/// The matrix as its first values, row by row: the identity of each matrix type.
void writeIdentity(float* out, uint32_t values) {
    // 12 values are three rows of four, so mat3x4 shares the 4 columns of mat4 and gets its ones
    // at 0, 5 and 10; mat3 gets them at 0, 4 and 8.
    const uint32_t columns = values == 4 ? 2 : values == 9 ? 3 : 4;
    for (uint32_t i = 0; i < values; ++i) {
        out[i] = i / columns == i % columns ? 1.0f : 0.0f;
    }
}

} // namespace

VyrnShaderVariable::VyrnShaderVariable(const char* name, Type type, int32_t count)
    : mCount(count), mType(type) {
    // The length includes the terminator, because `getName` hands the buffer out as a C string.
    if (name) {
        (void)mName.assign(name, std::strlen(name) + 1);
    }
}

const char* VyrnShaderVariable::getTypeStr() const {
    const TypeInfo* info = infoOf(mType);
    return info ? info->upperName : "NOT SUPPORT";
}

int32_t VyrnShaderVariable::setDefaultValue(void* buffer) const {
    const uint32_t elements = getElementCount();
    const uint32_t values = valuesOf(mType);
    switch (storageOf(mType)) {
        case Storage::kFloats:
        case Storage::kIntegers:
        case Storage::kBooleans:
            // All-zero bits are 0.0f, 0 and false alike, so one fill serves the three storages. A
            // vec3 array of 2 needs room for 24 bytes and gives 6.
            std::memset(buffer, 0, sizeof(int32_t) * elements * values);
            return static_cast<int32_t>(elements * values);
        case Storage::kMatrices:
            for (uint32_t i = 0; i < elements; ++i) {
                writeIdentity(static_cast<float*>(buffer) + i * values, values);
            }
            return static_cast<int32_t>(elements);
        case Storage::kTextures:
            if (mCount <= 1) {
                return 1;
            }
            // Samplers are kept as pointers, so the size per element is not that of the 32-bit
            // values above.
            std::memset(buffer, 0, sizeof(void*) * elements);
            return 0;
        case Storage::kNone: break;
    }
    return static_cast<int32_t>(elements);
}

VyrnShaderVariable::Storage VyrnShaderVariable::storageOf(Type type) {
    const TypeInfo* info = infoOf(type);
    return info ? info->storage : Storage::kNone;
}

uint32_t VyrnShaderVariable::valuesOf(Type type) {
    const TypeInfo* info = infoOf(type);
    return info ? info->values : 0;
}

VyrnShaderVariable::Type VyrnShaderVariable::typeNamed(const char* name) {
    for (const TypeInfo& info : kTypes) {
        // The match is exact and case-sensitive; a null name matches no row and ends as
        // `kUnknown`.
        if (name && std::strcmp(name, info.glslName) == 0) {
            return info.type;
        }
    }
    return kUnknown;
}
