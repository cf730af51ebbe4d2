#pragma once

#include <type_traits>

#include "vexo_Types.h"

class vexo_String;

/// Maps a key to its bucket. Scenes can observe the order in which tables iterate, so these
/// functions give the same buckets on every target.
class vexo_DefaultHashFunctor {
public:
    explicit vexo_DefaultHashFunctor(vexo_uint32 bucketCount) : mBucketCount(bucketCount) {}

    vexo_uint32 operator()(const vexo_String& key) const;

    /// Pointers hash by address, also those that point at text.
    vexo_uint32 operator()(const void* key) const;

    /// Integers and enumerations hash by their low 32 bits.
    template <typename Key,
              typename = std::enable_if_t<std::is_integral_v<Key> || std::is_enum_v<Key>>>
    vexo_uint32 operator()(Key key) const {
        return static_cast<vexo_uint32>(key) * kIntegerMultiplier % mBucketCount;
    }

private:
    static constexpr vexo_uint32 kIntegerMultiplier = 69069;

    vexo_uint32 mBucketCount;
};
