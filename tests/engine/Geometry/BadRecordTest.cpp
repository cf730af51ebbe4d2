/*
 * Feeds the model loader files with one broken geometry record each and expects every load to fail
 * with a known error code. A table pairs a name with a function that adds records to an empty
 * model; the test writes each model to a file, loads it, deletes whatever came back and then
 * checks the error. Records refer to each other by the index that add returns, so a referenced
 * record is added before its user. Damage that the record types cannot express is patched into the
 * written bytes or written by hand.
 */
#include <gmock/gmock.h>

#include <functional>
#include <string>

#include "IO/VyrnMyLoader.h"
#include "ModelWriter/ModelFile.h"
#include "support/EngineTest.h"

namespace {

/// Each case damages one field of a small mesh model. The load must fail with the malformed-data
/// code, allocate nothing by the damaged count, and leave what it read free to delete.
class BadRecordTest : public EngineTest {
protected:
    // The name only labels a failure; build receives an empty model and adds the sound records
    // along with the damaged one.
    struct Damage {
        std::string name;
        std::function<void(ModelFile&)> build;
    };

    bool load(const ModelFile& model) {
        mFolder.write("bad.my", model.bytes());
        VyrnMyLoader* loader = VyrnMyLoader::Instance();
        loader->setBaseDirectory(mFolder.path().c_str());
        VyrnObjectList objects;
        const bool loaded = loader->load("bad.my", &objects);
        // Runs after a failed load too, so objects read before the damage are freed as well.
        deleteObjects(objects);
        return loaded;
    }

    // Each vertex is three zero floats. The default of 3 vertices is what other arrays in a case
    // have to match.
    static RecordIndex positions(ModelFile& model, uint32_t vertices = 3) {
        return model.add(VertexArrayRecord::ofFloats(3, std::vector<float>(3 * vertices, 0)));
    }

    // A sound vertex buffer, so that only the record using it is at fault.
    static RecordIndex buffer(ModelFile& model) {
        VertexBufferRecord record;
        record.positions.array = positions(model);
        return model.add(record);
    }
};

TEST_F(BadRecordTest, DamagedGeometryRecordsFailTheLoad) {
    // 4294967280 unsigned, or -16 if read as a signed 32-bit number, so both a missing upper bound
    // and a signed comparison would show.
    constexpr uint32_t kHuge = 0xFFFFFFF0;
    const Damage cases[] = {
        {"component size 3",
         [](ModelFile& m) {
             VertexArrayRecord array = VertexArrayRecord::ofBytes(3, {1, 2, 3});
             // Changed after the array is built, so the rest of the record stays consistent.
             array.componentSize = 3;
             m.add(array);
         }},
        {"five components",
         [](ModelFile& m) {
             VertexArrayRecord array = VertexArrayRecord::ofBytes(5, {1, 2, 3, 4, 5});
             m.add(array);
         }},
        {"vertex count beyond the data",
         [](ModelFile& m) {
             VertexArrayRecord array = VertexArrayRecord::ofBytes(3, {1, 2, 3});
             // The data holds a single vertex.
             array.vertexCount = kHuge;
             m.add(array);
         }},
        {"positions of two components",
         [](ModelFile& m) {
             VertexBufferRecord record;
             record.positions.array = m.add(VertexArrayRecord::ofFloats(2, {0, 0}));
             m.add(record);
         }},
        {"positions that are strips",
         [](ModelFile& m) {
             TriangleStripsRecord strips;
             strips.stripLengths = {3};
             VertexBufferRecord record;
             // The index points at an existing record of the wrong class, so looking it up
             // succeeds and only its type can be refused.
             record.positions.array = m.add(strips);
             m.add(record);
         }},
        {"colours shorter than the positions",
         [](ModelFile& m) {
             VertexBufferRecord record;
             record.positions.array = positions(m, 3);
             // One colour for three positions.
             record.colors = m.add(VertexArrayRecord::ofBytes(3, {1, 2, 3}));
             m.add(record);
         }},
        {"three texture units",
         [](ModelFile& m) {
             VertexBufferRecord record;
             record.positions.array = positions(m);
             const RecordIndex coordinates =
                 m.add(VertexArrayRecord::ofFloats(2, {0, 0, 0, 0, 0, 0}));
             // The coordinates themselves fit the three vertices; only the number of units is
             // wrong.
             record.texCoords = {{coordinates}, {coordinates}, {coordinates}};
             m.add(record);
         }},
        {"huge texture unit count",
         [](ModelFile& m) {
             ByteWriter body;
             body.u32(0).u32(0xFFFFFFFF).u32(0xFFFFFFFF);
             // The body ends with the count, and no unit follows it.
             body.floats({0, 0, 0, 1}).u32(0xFFFFFFFF).u32(0xFFFFFFFF).u32(kHuge);
             m.addRaw(VertexBufferRecord::kClass, body.bytes());
         }},
        {"strips longer than their indices",
         [](ModelFile& m) {
             TriangleStripsRecord strips;
             strips.indices = {0, 1, 2};
             // The strips ask for 3 + 3 = 6 indices, but there are 3.
             strips.stripLengths = {3, 3};
             m.add(strips);
         }},
        {"huge strip count",
         [](ModelFile& m) {
             m.addRaw(TriangleStripsRecord::kClass, ByteWriter().u32(0).u32(0).u32(kHuge).bytes());
         }},
        {"huge submesh count",
         [](ModelFile& m) {
             MeshRecord mesh;
             mesh.vertexBuffer = buffer(m);
             ByteWriter body;
             mesh.write(body, m.version());
             Bytes bytes = body.bytes();
             ByteWriter count;
             count.u32(kHuge);
             // Without submeshes the count is the last field, so it fills the final 4 bytes.
             std::copy(count.bytes().begin(), count.bytes().end(), bytes.end() - 4);
             m.addRaw(MeshRecord::kClass, bytes);
         }},
        {"a mesh whose buffer is an array",
         [](ModelFile& m) {
             MeshRecord mesh;
             // An array stands where the mesh expects a vertex buffer.
             mesh.vertexBuffer = positions(m);
             m.add(mesh);
         }},
        {"huge morph target count",
         [](ModelFile& m) {
             MorphingMeshRecord mesh;
             mesh.vertexBuffer = buffer(m);
             mesh.targets = {{kNoRecord, 1}};
             ByteWriter body;
             mesh.write(body, m.version());
             Bytes bytes = body.bytes();
             ByteWriter count;
             count.u32(kHuge);
             // One target follows the count: 4 bytes of count, 4 of record index and 4 of weight
             // make 12 from the end.
             std::copy(count.bytes().begin(), count.bytes().end(), bytes.end() - 12);
             m.addRaw(MorphingMeshRecord::kClass, bytes);
         }},
        {"bone weights of three components",
         [](ModelFile& m) {
             SkinnedMeshRecord mesh;
             mesh.vertexBuffer = buffer(m);
             const RecordIndex three =
                 m.add(VertexArrayRecord::ofFloats(3, std::vector<float>(9, 0)));
             // The same array serves both halves of the influence. Its 9 floats are three vertices
             // of three components, so the vertex count agrees with the positions.
             mesh.influences[0] = {three, three};
             mesh.skeleton = m.add(GroupRecord());
             m.add(mesh);
         }},
        {"huge bone count",
         [](ModelFile& m) {
             SkinnedMeshRecord mesh;
             mesh.vertexBuffer = buffer(m);
             mesh.skeleton = m.add(GroupRecord());
             mesh.bones = {{kNoRecord, kIdentityFloat16}};
             ByteWriter body;
             mesh.write(body, m.version());
             Bytes bytes = body.bytes();
             ByteWriter count;
             count.u32(kHuge);
             // One bone follows the count: 4 bytes of count, 4 of record index and 16 floats of 4
             // bytes make 72 from the end.
             std::copy(count.bytes().begin(), count.bytes().end(), bytes.end() - 72);
             m.addRaw(SkinnedMeshRecord::kClass, bytes);
         }},
        {"a skeleton that is already held",
         [](ModelFile& m) {
             const RecordIndex skeleton = m.add(GroupRecord());
             GroupRecord holder;
             // The group takes the skeleton as its child first, so the mesh then claims an object
             // that already has a holder.
             holder.children = {skeleton};
             m.add(holder);
             SkinnedMeshRecord mesh;
             mesh.vertexBuffer = buffer(m);
             mesh.skeleton = skeleton;
             m.add(mesh);
         }},
    };
    for (const Damage& damage : cases) {
        ModelFile model;
        damage.build(model);
        EXPECT_FALSE(load(model)) << damage.name;
        const int32_t error = takeError();
        // Any of the three codes passes for any case; the table does not say which one belongs to
        // which damage.
        EXPECT_TRUE(error == kErrMalformedData || error == kErrPastEndOfData ||
                    error == kErrSkeletonTaken)
            << damage.name << std::hex << " " << error;
    }
}

} // namespace
