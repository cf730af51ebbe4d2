/*
 * Serialises keyframe sequences, animation controllers and animation tracks in two binary formats,
 * the object stream through write and M3G through writeM3G. Each method writes the ObjectRecord
 * part first and then its own fields. The order and width of the calls are the format itself, so
 * moving one breaks the files. Helpers hold the runs of fields that both formats share.
 */
#include "ModelWriter/AnimationRecords.h"

#include <cmath>

namespace {

/// The duration, the valid range and the two counts, alike in both formats.
void writeExtent(ByteWriter& out, const KeyframeSequenceRecord& sequence) {
    // Values left unset follow from the keyframes. Three keyframes at 0, 500 and 1000 with three
    // values each give duration 1000, last valid index 2, and counts 3 and 3. Without keyframes
    // the last valid index is -1. The width is taken from the first keyframe, so the others need
    // as many values.
    const auto& keyframes = sequence.keyframes;
    const int32_t lastTime = keyframes.empty() ? 0 : keyframes.back().time;
    const size_t width = keyframes.empty() ? 0 : keyframes.front().values.size();
    out.s32(sequence.duration.value_or(lastTime)).s32(sequence.validFirst);
    out.s32(sequence.validLast.value_or(static_cast<int32_t>(keyframes.size()) - 1));
    out.u32(sequence.componentCount.value_or(static_cast<uint32_t>(width))).count(keyframes);
}

// The copy is resized and the record stays as it was: missing tangents become 0, which is level,
// and surplus ones are dropped.
void writeTangents(ByteWriter& out, std::vector<float> tangents, size_t count) {
    tangents.resize(count);
    out.floats(tangents);
}

void writeQuantised(ByteWriter& out, const KeyframeSequenceRecord& sequence,
                    const std::vector<float>& values) {
    for (size_t i = 0; i < values.size(); ++i) {
        // With bias -1 and scale 2, the value 0 has place 0.5 and is stored as the byte 128.
        // Values must lie between bias and bias + scale, and no scale may be 0; at() throws if a
        // component has no bias or scale.
        const float place = (values[i] - sequence.bias.at(i)) / sequence.scale.at(i);
        if (sequence.encoding == KeyframeSequenceRecord::kBytes) {
            out.u8(static_cast<uint32_t>(std::lround(place * UINT8_MAX)));
        } else {
            out.u16(static_cast<uint32_t>(std::lround(place * UINT16_MAX)));
        }
    }
}

void writeTiming(ByteWriter& out, const AnimationControllerRecord& controller) {
    out.f32(controller.speed).f32(controller.weight);
    out.s32(controller.activeStart).s32(controller.activeEnd);
    out.f32(controller.referenceSequenceTime).s32(controller.referenceWorldTime);
}

} // namespace

void KeyframeSequenceRecord::write(ByteWriter& out, StreamVersion version) const {
    ObjectRecord::write(out, version);
    out.s32(interpolation).s32(repeatMode);
    writeExtent(out, *this);
    // The frame rate and the tangents exist only for kCubic, so a reader must know the
    // interpolation, written earlier, to find the keyframes.
    if (interpolation == kCubic) {
        out.s32(frameRate);
    }
    for (const Keyframe& keyframe : keyframes) {
        out.s32(keyframe.time).floats(keyframe.values);
        if (interpolation == kCubic) {
            writeTangents(out, keyframe.inTangents, keyframe.values.size());
            writeTangents(out, keyframe.outTangents, keyframe.values.size());
        }
    }
}

void KeyframeSequenceRecord::writeM3G(ByteWriter& out) const {
    ObjectRecord::writeM3G(out);
    out.u8(interpolation).u8(repeatMode).u8(encoding);
    writeExtent(out, *this);
    const bool quantised = encoding == kBytes || encoding == kShorts;
    if (quantised) {
        // These precede the keyframes because the stored integers mean nothing without them.
        out.floats(bias).floats(scale);
    }
    for (const Keyframe& keyframe : keyframes) {
        out.s32(keyframe.time);
        if (quantised) {
            writeQuantised(out, *this, keyframe.values);
        } else {
            out.floats(keyframe.values);
        }
    }
}

void AnimationControllerRecord::write(ByteWriter& out, StreamVersion version) const {
    ObjectRecord::write(out, version);
    writeTiming(out, *this);
}

void AnimationControllerRecord::writeM3G(ByteWriter& out) const {
    ObjectRecord::writeM3G(out);
    writeTiming(out, *this);
}

void AnimationTrackRecord::write(ByteWriter& out, StreamVersion version) const {
    ObjectRecord::write(out, version);
    out.u32(sequence).u32(controller).s32(property);
}

void AnimationTrackRecord::writeM3G(ByteWriter& out) const {
    ObjectRecord::writeM3G(out);
    // References pass through m3gIndex here, while the object stream takes the record indexes as
    // they are.
    out.u32(m3gIndex(sequence)).u32(m3gIndex(controller)).s32(property);
}
