#include "vexo_DefaultHashFunctor.h"

#include <cmath>

#include "vexo_String.h"

vexo_uint32 vexo_DefaultHashFunctor::operator()(const vexo_String& key) const {
    // The PJW hash: four bits in for each byte, and what reaches the top is folded back.
    constexpr int kShift = 4;
    constexpr int kFoldShift = 24;
    constexpr vexo_uint32 kHighBits = 0xF0000000;

    vexo_uint32 hash = 0;
    for (vexo_uint32 index = 0; index < key.size(); ++index) {
        hash = (hash << kShift) + static_cast<vexo_uint8>(key[index]);
        const vexo_uint32 high = hash & kHighBits;
        hash = (hash ^ (high >> kFoldShift)) & ~high;
    }
    return hash % mBucketCount;
}

vexo_uint32 vexo_DefaultHashFunctor::operator()(const void* key) const {
    constexpr double s_dHashMultiplier = 0.6180339887498949;

    // The low 32 bits of the address, so that 32- and 64-bit builds agree.
    const auto address = static_cast<vexo_uint32>(reinterpret_cast<uintptr_t>(key));
    const auto remainder = static_cast<double>(address % mBucketCount);
    return static_cast<vexo_uint32>(std::fmod(remainder * s_dHashMultiplier, 1.0) * mBucketCount);
}
