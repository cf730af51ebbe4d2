/*
 * Builds an object stream by appending records to one block and counting them; `bytes` puts the
 * header in front.
 */
#include "ModelWriter/ModelFile.h"

namespace {

constexpr size_t kReservedHeaderBytes = 3;
/// The id that the engine gives a placeholder at the head of a model; it names no real object.
constexpr uint32_t kCurrentMeshUserId = 0xFFAAFFBB;

} // namespace

RecordIndex ModelFile::addRaw(uint32_t classNumber, const Bytes& body) {
    // No length is stored, so a body that does not match its class also misplaces the records
    // after it.
    mRecords.u32(classNumber).raw(body);
    return mRecordCount++;
}

RecordIndex ModelFile::addTrack(uint32_t targetUserId, int32_t property,
                                const KeyframeSequenceRecord& sequence) {
    AnimationTrackRecord track;
    // The track carries the id of its target in place of one of its own.
    track.userId = targetUserId;
    track.property = property;
    // Must be added first, as the track needs its index: in an empty model the sequence gets 0 and
    // the track 1.
    track.sequence = add(sequence);
    return add(track);
}

RecordIndex ModelFile::currentMesh() {
    if (mCurrentMesh == kNoRecord) {
        CurrentMeshRecord placeholder;
        placeholder.userId = kCurrentMeshUserId;
        mCurrentMesh = add(placeholder);
    }
    return mCurrentMesh;
}

Bytes ModelFile::bytes(Packing packing) const {
    ByteWriter file;
    // Eight bytes in all: count, version, zeros.
    file.u32(mRecordCount).u8(static_cast<uint8_t>(mVersion)).zeros(kReservedHeaderBytes);
    file.raw(mRecords.bytes());
    return packing == Packing::kPacked ? packBytes(file.bytes()) : file.bytes();
}

void ModelFile::save(const std::string& path, Packing packing) const {
    saveBytes(path, bytes(packing));
}
