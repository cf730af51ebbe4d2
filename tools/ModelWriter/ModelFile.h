#pragma once

#include "ModelWriter/AnimationRecords.h"
#include "ModelWriter/DeformerRecords.h"
#include "ModelWriter/GeometryRecords.h"
#include "ModelWriter/ShaderRecords.h"

/// A model or a clip in the engine's object stream. A record can only refer to those added before
/// it, so a tree is written from its leaves up:
///
///     ModelFile model;
///     MeshRecord ball = addGeometry(model, sphereShape(1), addFlatShader(model, {1, 0, 0, 1}));
///     ball.userId = 7;
///     GroupRecord pivot;
///     pivot.children = {model.add(ball)};
///     model.add(pivot);
///     model.save("ball.my");
class ModelFile {
public:
    explicit ModelFile(StreamVersion version = StreamVersion::kTwo) : mVersion(version) {}

    template <typename Record>
    RecordIndex add(const Record& record) {
        ByteWriter body;
        record.write(body, mVersion);
        return addRaw(Record::kClass, body.bytes());
    }

    RecordIndex addRaw(uint32_t classNumber, const Bytes& body);

    /// Adds what a clip needs to animate one property of the model object with that user id: the
    /// sequence, then a track on it. Returns the track.
    RecordIndex addTrack(uint32_t targetUserId, int32_t property,
                         const KeyframeSequenceRecord& sequence);

    /// The file's one `CurrentMeshRecord`, added on first use.
    RecordIndex currentMesh();

    StreamVersion version() const { return mVersion; }
    uint32_t recordCount() const { return mRecordCount; }

    Bytes bytes(Packing packing = Packing::kPlain) const;
    void save(const std::string& path, Packing packing = Packing::kPlain) const;

private:
    StreamVersion mVersion;
    ByteWriter mRecords;
    uint32_t mRecordCount = 0;
    RecordIndex mCurrentMesh = kNoRecord;
};
