#pragma once

#include <array>
#include <map>

#include "ModelWriter/ByteWriter.h"

/// The place of a record in its file, by which later records refer to it.
using RecordIndex = uint32_t;
constexpr RecordIndex kNoRecord = 0xFFFFFFFF;

using Float3 = std::array<float, 3>;
using Float4 = std::array<float, 4>;
/// Row by row.
using Float16 = std::array<float, 16>;
constexpr Float16 kIdentityFloat16 = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

/// The values are those of the version byte.
enum class StreamVersion : uint8_t { kOne = 0, kTwo = 1 };
enum class Packing { kPlain, kPacked };

/// What every record begins with.
///
/// Records are plain values: fill one in and hand it to `ModelFile::add`, which calls its `write`,
/// or to `M3GFile::add`, which calls its `writeM3G`. Nothing is checked, so a record can describe
/// an object that the engine must refuse. Colours are 0xAARRGGBB, angles degrees, times
/// milliseconds.
struct ObjectRecord {
    uint32_t userId = 0;

    // M3G only.
    std::vector<RecordIndex> animationTracks;
    std::map<uint32_t, Bytes> userParameters;

    void write(ByteWriter& out, StreamVersion version) const;
    void writeM3G(ByteWriter& out) const;
};

/// M3G spells a missing reference as index 0.
constexpr uint32_t m3gIndex(RecordIndex index) {
    return index == kNoRecord ? 0 : index;
}

/// A count, then the references.
void writeM3GIndices(ByteWriter& out, const std::vector<RecordIndex>& indices);
void writeM3GRgb(ByteWriter& out, uint32_t color);
void writeM3GRgba(ByteWriter& out, uint32_t color);
