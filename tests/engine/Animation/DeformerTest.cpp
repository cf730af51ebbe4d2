/*
 * Builds small model files in memory, loads them through VyrnMyLoader and compares the 16-bit
 * positions that clusters and joint clusters leave in a mesh's deformed vertex buffer. Scene
 * writes the records, with one mesh under a raised root. The DeformerTest fixture loads that file,
 * keeps the root and the object list, and reads positions back. A typical test fills a cluster
 * record, calls finish(), then load(), then update() on the root, since update() is what runs the
 * deformation. Expected numbers are in stored units, so a move of 1 in the scene shows up as 2.
 * The final test needs no file and checks how constraints hand values from one group to others.
 */
#include "Animation/VyrnAnimatedProperty.h"
#include "Geometry/VyrnAnchor.h"
#include "Geometry/VyrnCluster.h"
#include "Geometry/VyrnConstraint.h"
#include "Geometry/VyrnGraphNode.h"
#include "Geometry/VyrnJointCluster.h"
#include "Geometry/VyrnMesh.h"
#include "Geometry/VyrnVertexArray.h"
#include "Geometry/VyrnVertexBuffer.h"
#include "IO/VyrnMyLoader.h"
#include "ModelWriter/ModelFile.h"
#include "support/EngineTest.h"

namespace {

// User ids let a test find an object again with doFind() after loading. Objects without one are
// reached by their record index in mObjects.
constexpr uint32_t kMeshId = 10;
constexpr uint32_t kDeformerId = 20;
/// Three times it overflows 16 bits.
constexpr int kFarVertex = 21846;
// Stored positions are multiplied by this to give mesh units, and results are divided by it again.
// A half is exact in binary, so it adds no rounding of its own.
constexpr float kScale = 0.5f;
/// About z, exactly, so that truncated results do not hang on rounding.
constexpr Float4 kHalfTurn = {0, 0, 1, 0};

/// Vertex i lies at (4i, 4i + 2, 4i + 4) in stored units; the far vertex at (1, 2, 3).
std::vector<int> storedPositions(int vertexCount) {
    // Vertex 1 is (4, 6, 8) and vertex 2 is (8, 10, 12), the two that most tests move. The three
    // coordinates differ, so swapped axes would show.
    std::vector<int> values;
    for (int i = 0; i < vertexCount; ++i) {
        // 4i passes 32767 from vertex 8192 on, so the far vertex gets small values of its own that
        // a 16-bit array can hold and the test can compare.
        const bool far = i == kFarVertex;
        values.insert(values.end(), {far ? 1 : 4 * i, far ? 2 : 4 * i + 2, far ? 3 : 4 * i + 4});
    }
    return values;
}

// The file under construction. Records refer to each other by the index that add() returns, so
// arrays and children are added before the record that names them. The same index later picks the
// loaded object out of mObjects.
struct Scene {
    ModelFile file;
    RecordIndex mesh = kNoRecord;

    explicit Scene(int vertexCount) {
        VertexBufferRecord buffer;
        buffer.positions.array =
            file.add(VertexArrayRecord::ofShorts(3, storedPositions(vertexCount)));
        buffer.positions.scale = kScale;
        TriangleStripsRecord strips;
        // One strip of three vertices, which is why no scene here is built with fewer than 3.
        strips.stripLengths = {3};
        MeshRecord record;
        record.userId = kMeshId;
        record.vertexBuffer = file.add(buffer);
        record.submeshes = {{file.add(strips), kNoRecord}};
        mesh = file.add(record);
    }

    // One value per element. Weights, joints and mesh indices use this, and they run up to 65535,
    // while positions in the same kind of array are read back as signed.
    RecordIndex shorts(const std::vector<int>& values) {
        return file.add(VertexArrayRecord::ofShorts(1, values));
    }
    RecordIndex bytes(const std::vector<int>& values) {
        return file.add(VertexArrayRecord::ofBytes(1, values));
    }

    /// A root group, moved up by 10, over the deformer and the mesh.
    void finish(RecordIndex deformer) {
        // Called last, once the deformer has its index. The 10 becomes part of the deformer's
        // world transform, so a plain update adds 20 stored units to z of a fully moved vertex.
        GroupRecord root;
        root.translation = {0, 0, 10};
        root.children = {deformer, mesh};
        file.add(root);
    }
};

class DeformerTest : public EngineTest {
protected:
    // True only if a root came back and no error is pending. mRoot and mObjects are overwritten
    // without freeing what they held, so a test that loads in a loop has to delete both at the end
    // of each pass.
    bool load(const Scene& scene) {
        mFolder.write("model.my", scene.file.bytes());
        VyrnMyLoader* loader = VyrnMyLoader::Instance();
        EXPECT_TRUE(loader->setBaseDirectory(mFolder.path().c_str()));
        mRoot = loader->loadMYFile("model.my", &mObjects);
        return mRoot != nullptr && getLastError() == kErrNone;
    }

    ~DeformerTest() override {
        delete mRoot;
        deleteObjects(mObjects);
    }

    // Looks the mesh up in the loaded tree at each call, so it needs a successful load and a mesh
    // that is still there. Tests guard this with ASSERT_TRUE(load(scene)).
    VyrnMesh* mesh() const { return static_cast<VyrnMesh*>(mRoot->doFind(kMeshId)); }

    /// The deformed position of a vertex, in stored units.
    std::vector<int> deformed(uint32_t vertex) const {
        VyrnVertexArray* positions = mesh()->getDeformedVertexBuffer()->getPositions();
        // Three shorts per vertex. The offset is computed in 32 bits, so the far vertex is read at
        // 65538 and not at the wrapped value 2.
        const int16_t* p = positions->getDataAs<int16_t>() + 3 * vertex;
        return {p[0], p[1], p[2]};
    }

    VyrnObjectList mObjects;
    VyrnGroup* mRoot = nullptr;
};

TEST_F(DeformerTest, ClusterMovesItsVerticesByItsWorldTransform) {
    Scene scene(kFarVertex + 1);
    ClusterRecord cluster;
    cluster.userId = kDeformerId;
    cluster.translation = {2, 0, 0};
    cluster.orientation = kHalfTurn;
    // Both weights are 0, yet the update below moves the vertices fully: a cluster's weights do
    // not enter into its world transform pass.
    cluster.entries = {{scene.mesh, scene.shorts({0, 0}), scene.shorts({1, kFarVertex})}};
    scene.finish(scene.file.add(cluster));
    ASSERT_TRUE(load(scene));
    ASSERT_EQ(static_cast<VyrnCluster*>(mRoot->doFind(kDeformerId))->getNodeCount(), 1U);

    mRoot->update(0);
    // (4, 6, 8) x 0.5 turned half about z, moved by (2, 0, 10), over 0.5.
    EXPECT_EQ(deformed(1), (std::vector<int>{0, -6, 28}));
    // (0.5, 1, 1.5) turned to (-0.5, -1, 1.5) and moved by (2, 0, 10) gives (1.5, -1, 11.5),
    // doubled in stored units. An index multiplied by 3 in 16 bits would have written into vertex
    // 0, which is checked next.
    EXPECT_EQ(deformed(kFarVertex), (std::vector<int>{3, -2, 23}));
    // Unlisted vertices keep the copy of their own positions.
    EXPECT_EQ(deformed(0), (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(deformed(2), (std::vector<int>{8, 10, 12}));

    // The direct updates work in stored units: the first weighs the move, which for vertex 1 is 0.
    auto* deformer = static_cast<VyrnCluster*>(mRoot->doFind(kDeformerId));
    const float move[] = {10, 20, 30};
    deformer->updateTranslationCluster(move);
    // With weight 0 the result is the mesh's own position and not the (0, -6, 28) of the update
    // before: a direct update starts from the original positions.
    EXPECT_EQ(deformed(1), (std::vector<int>{4, 6, 8}));
    EXPECT_EQ(deformed(kFarVertex), (std::vector<int>{1, 2, 3}));
    const float halfTurn[] = {0, 0, 1, 0};
    deformer->updateOrientationCluster(halfTurn);
    // The turn ignores the weight of 0 and takes (4, 6, 8) to (-4, -6, 8). The 2 added to x
    // matches the cluster's own translation, unscaled, and the root's 10 plays no part.
    EXPECT_EQ(deformed(1), (std::vector<int>{-4 + 2, -6, 8}));
}

TEST_F(DeformerTest, AClusterDeformsOnlyWhatItListsAndNotItsChildren) {
    Scene scene(3);
    ClusterRecord inner;
    inner.translation = {2, 0, 0};
    inner.entries = {{scene.mesh, scene.shorts({0}), scene.shorts({1})}};
    ClusterRecord outer;
    outer.userId = kDeformerId;
    // The outer cluster lists no mesh itself, so any movement of vertex 1 during the update could
    // only come from the inner one.
    outer.children = {scene.file.add(inner)};
    scene.finish(scene.file.add(outer));
    ASSERT_TRUE(load(scene));

    mRoot->update(0);
    EXPECT_EQ(deformed(1), (std::vector<int>{4, 6, 8}));
    // Reached by the deformation pass of an ordinary group, the same cluster moves its vertex.
    auto* cluster = static_cast<VyrnGroup*>(mRoot->doFind(kDeformerId))->getChild(0);
    VyrnGroup holder;
    holder.addChild(cluster);
    // No update runs on the holder, so the cluster still uses the world transform from the last
    // update, including the root's 10: (2, 3, 4) plus (2, 0, 10) is (4, 3, 14), doubled.
    holder.applyDeformation();
    EXPECT_EQ(deformed(1), (std::vector<int>{8, 6, 28}));
    // The holder is a local and goes away at the end of this test, while the cluster is still one
    // of the loaded objects that the fixture cleans up.
    holder.removeChild(cluster);
}

TEST_F(DeformerTest, MovedPositionsStopAtTheLimitsOf16Bits) {
    for (const float far : {100000.0f, -100000.0f}) {
        Scene scene(3);
        ClusterRecord cluster;
        cluster.userId = kDeformerId;
        cluster.translation = {far, 0, far};
        cluster.entries = {{scene.mesh, kNoRecord, scene.shorts({1})}};
        scene.finish(scene.file.add(cluster));
        ASSERT_TRUE(load(scene));
        mRoot->update(0);
        // x would come to 4 + 200000 or 4 - 200000 in stored units. A plain conversion to 16 bits
        // would not stop at the limit, and the untouched y of 6 shows that each axis is limited by
        // itself.
        const int limit = far > 0 ? 32767 : -32768;
        EXPECT_EQ(deformed(1), (std::vector<int>{limit, 6, limit})) << far;
        // Setting the pointer to null keeps the destructor from deleting the same root again if a
        // later pass stops before loading.
        delete std::exchange(mRoot, nullptr);
        deleteObjects(mObjects);
    }
}

TEST_F(DeformerTest, WeightedDirectTranslation) {
    Scene scene(3);
    ClusterRecord cluster;
    cluster.userId = kDeformerId;
    // 65535 stands for the whole move and 32768 for just over half of it. For vertex 2, x becomes
    // 8 + 10 x 32768 / 65535, about 13.00008, which truncates to 13; a weight of 32767 would give
    // 12.
    cluster.entries = {{scene.mesh, scene.shorts({65535, 32768}), scene.shorts({1, 2})}};
    scene.finish(scene.file.add(cluster));
    ASSERT_TRUE(load(scene));
    const float move[] = {10, 20, 30};
    static_cast<VyrnCluster*>(mRoot->doFind(kDeformerId))->updateTranslationCluster(move);
    EXPECT_EQ(deformed(1), (std::vector<int>{14, 26, 38}));
    EXPECT_EQ(deformed(2), (std::vector<int>{13, 20, 27}));
}

TEST_F(DeformerTest, AClusterEntryNeedsNoWeights) {
    Scene scene(3);
    ClusterRecord cluster;
    cluster.userId = kDeformerId;
    cluster.translation = {2, 0, 0};
    // kNoRecord stands in the place of the weights. The entry must still be accepted, which the
    // node count of 1 confirms.
    cluster.entries = {{scene.mesh, kNoRecord, scene.shorts({1})}};
    scene.finish(scene.file.add(cluster));
    ASSERT_TRUE(load(scene));
    auto* deformer = static_cast<VyrnCluster*>(mRoot->doFind(kDeformerId));
    ASSERT_EQ(deformer->getNodeCount(), 1U);
    mRoot->update(0);
    // (2, 3, 4) moved by (2, 0, 10), over 0.5.
    EXPECT_EQ(deformed(1), (std::vector<int>{8, 6, 28}));
    // Missing weights weigh nothing.
    const float move[] = {10, 20, 30};
    deformer->updateTranslationCluster(move);
    EXPECT_EQ(deformed(1), (std::vector<int>{4, 6, 8}));
}

TEST_F(DeformerTest, ClusterEntriesThatDoNotFitTheMeshAreRefused) {
    // With 3 vertices the last valid index is 2, so 3 is the first one past the end, and 65535 is
    // the largest that 16 bits can hold.
    for (const int badIndex : {3, 65535}) {
        Scene scene(3);
        ClusterRecord cluster;
        cluster.entries = {{scene.mesh, scene.shorts({0}), scene.shorts({badIndex})}};
        scene.finish(scene.file.add(cluster));
        EXPECT_FALSE(load(scene)) << badIndex;
        takeError();
        delete std::exchange(mRoot, nullptr);
        deleteObjects(mObjects);
    }
}

TEST_F(DeformerTest, RigidJointClusterFollowsItsJoints) {
    Scene scene(5);
    JointClusterRecord joint;
    joint.userId = kDeformerId;
    joint.translation = {2, 0, 0};
    joint.orientation = kHalfTurn;
    // Cluster vertex 0 stands for vertices 1 and 3 and turns; vertex 1 has none; vertex 2 takes
    // the joint of vertex 1, whose weight is 0, and only moves.
    joint.entries = {{scene.mesh, scene.shorts({65535, 0, 0}), scene.shorts({0, 1, 1}),
                      scene.shorts({1, 3, 2}), scene.bytes({2, 0, 1})}};
    scene.finish(scene.file.add(joint));
    ASSERT_TRUE(load(scene));
    auto* cluster = static_cast<VyrnJointCluster*>(mRoot->doFind(kDeformerId));
    ASSERT_TRUE(cluster->isRigid());
    ASSERT_EQ(cluster->getNodeCount(), 1U);

    mRoot->update(0);
    // (2, 3, 4) turned to (-2, -3, 4), then moved by (2, 0, 0) and the parent's (0, 0, 10).
    EXPECT_EQ(deformed(1), (std::vector<int>{0, -6, 28}));
    // Vertex 3 ends where vertex 1 does, although its own position is (12, 14, 16): the result is
    // worked out from the first mesh vertex of a cluster vertex and written to the others it
    // stands for.
    EXPECT_EQ(deformed(3), (std::vector<int>{0, -6, 28}));
    // (4, 5, 6) only moved.
    EXPECT_EQ(deformed(2), (std::vector<int>{12, 10, 32}));
    EXPECT_EQ(deformed(0), (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(deformed(4), (std::vector<int>{16, 18, 20}));

    // The first vertex moved makes the box, and the others widen it.
    ASSERT_TRUE(mesh()->setDynamicValues());
    EXPECT_FLOAT_EQ(mesh()->getDynamicCenter()[0], 3);
    EXPECT_FLOAT_EQ(mesh()->getDynamicCenter()[1], 1);
    EXPECT_FLOAT_EQ(mesh()->getDynamicCenter()[2], 15);

    // Animating the joint moves the vertices with it.
    static_cast<VyrnTransformable*>(cluster)->setTranslation(0, 0, 0);
    mRoot->update(0);
    EXPECT_EQ(deformed(2), (std::vector<int>{8, 10, 32}));
}

TEST_F(DeformerTest, AnInitialisedJointClusterOffsetsByWhereTheNodeLies) {
    Scene scene(3);
    JointClusterRecord joint;
    joint.userId = kDeformerId;
    joint.translation = {2, 0, 0};
    joint.entries = {
        {scene.mesh, scene.shorts({0}), scene.shorts({0}), scene.shorts({2}), scene.bytes({1})}};
    scene.finish(scene.file.add(joint));
    ASSERT_TRUE(load(scene));
    auto* cluster = static_cast<VyrnJointCluster*>(mRoot->doFind(kDeformerId));
    // The mesh lies 2 before the cluster; once set, the offset stays.
    cluster->initJointCluster(mesh());
    cluster->initJointCluster(mRoot);
    mRoot->update(0);
    // (4, 5, 6) - (2, 0, 0), moved by (2, 0, 10).
    EXPECT_EQ(deformed(2), (std::vector<int>{8, 10, 32}));
}

TEST_F(DeformerTest, JointClusterEntriesAreValidated) {
    // Each case breaks one rule and keeps the others, so a refusal can be put down to that rule.
    // In the first, counts of 2 + 1 ask for three indices where two exist; in the second, index 5
    // is one past a mesh of 5 vertices.
    struct Case {
        const char* what;
        std::vector<int> weights, joints, indices, counts;
    } cases[] = {
        {"counts beyond the indices", {1, 1}, {0, 1}, {0, 1}, {2, 1}},
        {"an index beyond the mesh", {1}, {0}, {5}, {1}},
        {"a joint beyond the cluster vertices", {1, 1}, {0, 2}, {0, 1}, {1, 1}},
        {"fewer weights than cluster vertices", {1}, {0, 0}, {0, 1}, {1, 1}},
    };
    for (const Case& c : cases) {
        Scene scene(5);
        JointClusterRecord joint;
        joint.entries = {{scene.mesh, scene.shorts(c.weights), scene.shorts(c.joints),
                          scene.shorts(c.indices), scene.bytes(c.counts)}};
        scene.finish(scene.file.add(joint));
        EXPECT_FALSE(load(scene)) << c.what;
        takeError();
        delete std::exchange(mRoot, nullptr);
        deleteObjects(mObjects);
    }
}

TEST_F(DeformerTest, SmoothJointsAddTheirWeightedSharesAndTheSamePoseGivesTheSamePositions) {
    Scene scene(3);
    // Each joint moves half of vertex 1, (2, 3, 4): the inner one by (1, 2, 10), the outer one by
    // (1, 0, 10).
    JointClusterRecord inner;
    inner.rigid = false;
    inner.translation = {0, 2, 0};
    inner.entries = {
        {scene.mesh, scene.shorts({32768}), kNoRecord, scene.shorts({1}), scene.bytes({1})}};
    JointClusterRecord outer;
    outer.userId = kDeformerId;
    outer.rigid = false;
    outer.translation = {1, 0, 0};
    // Unlike a plain cluster, a joint cluster passes the deformation on to its children, so the
    // inner joint's share arrives although only the outer one hangs from the root.
    outer.children = {scene.file.add(inner)};
    outer.entries = {
        {scene.mesh, scene.shorts({32768}), kNoRecord, scene.shorts({1}), scene.bytes({1})}};
    scene.finish(scene.file.add(outer));
    ASSERT_TRUE(load(scene));
    ASSERT_FALSE(static_cast<VyrnJointCluster*>(mRoot->doFind(kDeformerId))->isRigid());
    // Shares are added up, so the sum has to start afresh at each update. If it did not, the
    // second pass would give about (12, 16, 56).
    for (int update = 0; update < 3; ++update) {
        mRoot->update(0);
        // (1.5, 2.5, 7) + (1.5, 1.5, 7), over 0.5.
        EXPECT_EQ(deformed(1), (std::vector<int>{6, 8, 28})) << update;
        EXPECT_EQ(deformed(0), (std::vector<int>{0, 2, 4})) << update;
    }
}

TEST_F(DeformerTest, IndicesWrittenAfterLoadingAreCheckedWhenDeforming) {
    enum Kind { kCluster, kRigid, kSmooth };
    for (const Kind kind : {kCluster, kRigid, kSmooth}) {
        Scene scene(3);
        // The index array is kept by its record index, so the same loaded array can be changed
        // through mObjects after the loader has checked it.
        const RecordIndex indices = scene.shorts({1, 2});
        if (kind == kCluster) {
            ClusterRecord cluster;
            cluster.translation = {2, 0, 0};
            cluster.entries = {{scene.mesh, scene.shorts({0, 0}), indices}};
            scene.finish(scene.file.add(cluster));
        } else {
            JointClusterRecord joint;
            joint.rigid = kind == kRigid;
            joint.translation = {2, 0, 0};
            joint.entries = {{scene.mesh, scene.shorts({65535, 65535}),
                              kind == kRigid ? scene.shorts({0, 1}) : kNoRecord, indices,
                              scene.bytes({1, 1})}};
            scene.finish(scene.file.add(joint));
        }
        ASSERT_TRUE(load(scene)) << kind;
        mRoot->update(0);
        // Each kind of deformer computes its own positions, so the results of an intact update
        // serve as the reference for the damaged ones.
        const std::vector<int> first = deformed(1);
        const std::vector<int> second = deformed(2);
        // Now the first index names a vertex far beyond the mesh: it is left as it was.
        const uint16_t beyond = 60000;
        ASSERT_TRUE(static_cast<VyrnVertexArray*>(mObjects[indices])->set(0, 1, &beyond, true));
        mRoot->update(0);
        EXPECT_EQ(deformed(1), first) << kind;
        // The second index is still valid, so one bad entry must not stop or shift the work on
        // those after it.
        EXPECT_EQ(deformed(2), second) << kind;
        // Nor does an array whose values went to a buffer object, leaving none in memory.
        static_cast<VyrnVertexArray*>(mObjects[indices])->setBufferObject(0x7FFF);
        ASSERT_EQ(static_cast<VyrnVertexArray*>(mObjects[indices])->getData(), nullptr);
        mRoot->update(0);
        EXPECT_EQ(deformed(1), first) << kind;
        EXPECT_EQ(deformed(2), second) << kind;
        delete std::exchange(mRoot, nullptr);
        deleteObjects(mObjects);
    }
}

TEST_F(DeformerTest, DeformersAndTheirMeshesMayGoInEitherOrder) {
    for (const bool meshFirst : {true, false}) {
        Scene scene(3);
        ClusterRecord cluster;
        cluster.entries = {{scene.mesh, scene.shorts({0}), scene.shorts({1})}};
        JointClusterRecord rigid;
        rigid.entries = {{scene.mesh, scene.shorts({0}), scene.shorts({0}), scene.shorts({2}),
                          scene.bytes({1})}};
        JointClusterRecord smooth;
        smooth.rigid = false;
        smooth.entries = {
            {scene.mesh, scene.shorts({9}), kNoRecord, scene.shorts({0}), scene.bytes({1})}};
        const RecordIndex deformers[] = {scene.file.add(cluster), scene.file.add(rigid),
                                         scene.file.add(smooth)};
        AnchorRecord anchor;
        anchor.children = {deformers[0], deformers[1], deformers[2]};
        scene.finish(scene.file.add(anchor));
        ASSERT_TRUE(load(scene));
        if (meshFirst) {
            // The slot is set to null because deleteObjects() goes over the same list later and
            // must not meet the deleted mesh.
            delete std::exchange(mObjects[scene.mesh], nullptr);
            mRoot->update(0);
            // The mesh's end has to remove it from the deformers that list it. Entries left behind
            // would have the update above work on freed memory.
            EXPECT_EQ(static_cast<VyrnCluster*>(mObjects[deformers[0]])->getNodeCount(), 0U);
            EXPECT_EQ(static_cast<VyrnJointCluster*>(mObjects[deformers[1]])->getNodeCount(), 0U);
            EXPECT_EQ(static_cast<VyrnJointCluster*>(mObjects[deformers[2]])->getNodeCount(), 0U);
        } else {
            for (const RecordIndex deformer : deformers) {
                delete std::exchange(mObjects[deformer], nullptr);
            }
            // Now the deformers are gone while the mesh lives on. Both this update and the
            // deletion of the mesh must manage without them.
            mRoot->update(0);
            delete std::exchange(mObjects[scene.mesh], nullptr);
        }
        delete std::exchange(mRoot, nullptr);
        deleteObjects(mObjects);
    }
}

TEST_F(DeformerTest, DuplicatedTreesLoseTheirDeformers) {
    Scene scene(3);
    AnchorRecord anchor;
    anchor.value = 77;
    GraphNodeRecord graph;
    graph.values = {1, 2, 3, 4, 5};
    graph.firstList = {6, 7};
    graph.secondList = {8, 9};
    GraphNodeRecord empty;
    ClusterRecord cluster;
    cluster.entries = {{scene.mesh, scene.shorts({0}), scene.shorts({1})}};
    anchor.children = {scene.file.add(cluster)};
    // Neither graph node is given to a parent, so they are found only through mObjects. The empty
    // one covers lists of length zero.
    const RecordIndex graphIndex = scene.file.add(graph);
    const RecordIndex emptyIndex = scene.file.add(empty);
    scene.finish(scene.file.add(anchor));
    ASSERT_TRUE(load(scene));

    auto* node = static_cast<VyrnGraphNode*>(mObjects[graphIndex]);
    EXPECT_EQ(std::vector<int32_t>(node->getValues(), node->getValues() + 5),
              (std::vector<int32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(std::vector<int32_t>(node->getSecondList().begin(), node->getSecondList().end()),
              (std::vector<int32_t>{8, 9}));
    EXPECT_EQ(static_cast<VyrnGraphNode*>(mObjects[emptyIndex])->getFirstList().size(), 0U);
    EXPECT_EQ(node->createDuplicate(), nullptr);

    VyrnAnchor* loaded = nullptr;
    // The anchor's index was not kept when it was added, so it is searched for by type.
    for (VyrnObject3D* object : mObjects) {
        if (object->getType() == Object3DType::kAnchor) {
            loaded = static_cast<VyrnAnchor*>(object);
        }
    }
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getAnchorValue(), 77);
    ASSERT_EQ(loaded->getChildCount(), 1U);
    EXPECT_EQ(loaded->getChild(0)->createDuplicate(), nullptr);
    // The duplicate is a separate tree owned by the caller. Its cluster child yields no duplicate,
    // so the copy has to leave that child out and end with none.
    std::unique_ptr<VyrnObject3D> copy(loaded->createDuplicate());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(static_cast<VyrnGroup*>(copy.get())->getChildCount(), 0U);
}

TEST_F(DeformerTest, NoChangedByteCrashesLoadingOrDeforming) {
    Scene scene(6);
    JointClusterRecord joint;
    joint.translation = {1, 2, 3};
    // The scene holds a rigid and a smooth joint cluster, a cluster, an anchor and a graph node,
    // so the changed bytes reach the reading code of each of these.
    joint.entries = {{scene.mesh, scene.shorts({65535, 0}), scene.shorts({0, 1}),
                      scene.shorts({1, 3, 2}), scene.bytes({2, 1})}};
    JointClusterRecord smooth;
    smooth.rigid = false;
    smooth.entries = {
        {scene.mesh, scene.shorts({30000}), kNoRecord, scene.shorts({4}), scene.bytes({1})}};
    ClusterRecord cluster;
    cluster.entries = {{scene.mesh, scene.shorts({1, 2}), scene.shorts({5, 0})}};
    GraphNodeRecord graph;
    graph.firstList = {1, 2, 3};
    graph.secondList = {4, 5, 6};
    scene.file.add(graph);
    joint.children = {scene.file.add(smooth)};
    AnchorRecord anchor;
    anchor.children = {scene.file.add(joint), scene.file.add(cluster)};
    scene.finish(scene.file.add(anchor));
    const Bytes good = scene.file.bytes();
    ASSERT_TRUE(VyrnMyLoader::Instance()->setBaseDirectory(mFolder.path().c_str()));
    int loaded = 0;
    for (size_t i = 0; i < good.size(); ++i) {
        // The masks flip the lowest bit, the highest bit and all eight, which gives values off by
        // one, very large ones and inverted ones at each byte of the file.
        for (const uint8_t change : {0x01, 0x80, 0xFF}) {
            Bytes damaged = good;
            damaged[i] ^= change;
            mFolder.write("model.my", damaged);
            // load() is not used here because it expects a clean result. A refused file is as good
            // an outcome as a loaded one, as long as nothing crashes.
            mRoot = VyrnMyLoader::Instance()->loadMYFile("model.my", &mObjects);
            if (mRoot) {
                ++loaded;
                mRoot->update(static_cast<int32_t>(i));
            }
            delete std::exchange(mRoot, nullptr);
            deleteObjects(mObjects);
            // A refused file may leave an error behind, and load() at the end of the test would
            // take it for its own failure.
            setLastError(kErrNone);
        }
    }
    // If every changed file were refused, the deforming half of the test would never have run.
    EXPECT_GT(loaded, 0);
    ASSERT_TRUE(load(scene));
}

TEST_F(DeformerTest, ConstraintsPassWeightedValuesOn) {
    VyrnGroup leader;
    VyrnGroup first;
    VyrnGroup second;
    // The first three numbers act as x, y and z factors for translation and the last three for
    // scale: 4 x 0.5 is 2 in x, and 4 x 3 is 12 for the scale.
    ASSERT_TRUE(leader.addConstraint(&first, 0.5f, 1, 2, 0, 0, 0, 3, 3, 3));
    ASSERT_TRUE(leader.addConstraint(&second, 2, 2, 2, 0, 0, 0, 1, 0, 1));
    const float values[] = {4, 4, 4};
    leader.updateProperty(kAnimTranslation, values, 3, false);
    EXPECT_EQ(first.getTranslation().x, 2);
    EXPECT_EQ(first.getTranslation().z, 8);
    // Weights multiply from one constraint to the next.
    EXPECT_EQ(second.getTranslation().x, 4);
    // 4 x 2 from the first constraint, times 2 from the second. The order of the addConstraint()
    // calls therefore decides what each target receives.
    EXPECT_EQ(second.getTranslation().z, 16);
    leader.updateProperty(kAnimScale, values, 3, false);
    EXPECT_EQ(first.getScale().y, 12);
    // The second constraint's y factor for scale is 0, which wipes out the 12 that reached the
    // first group.
    EXPECT_EQ(second.getScale().y, 0);
}

} // namespace
