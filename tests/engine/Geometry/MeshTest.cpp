/*
 * Builds model files in memory, loads them through the engine's own loaders and checks the meshes
 * that come out, along with copying, appearances, collision boxes and culling on meshes made by
 * hand. Records refer to each other by index, so each is added before the one that uses it; the
 * bytes go to a temporary folder, and the loader fills an object list from there. Loaded objects
 * belong to that list and are freed with deleteObjects, while a duplicated tree is freed with
 * deleteTree. Buffers are shared between the two, which is why the order of freeing is tested.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <vector>

#include "Animation/VyrnAnimatedProperty.h"
#include "Appearance/VyrnAppearance.h"
#include "Appearance/VyrnCompositingMode.h"
#include "Geometry/VyrnBoundingSphere.h"
#include "Geometry/VyrnCollisionMesh.h"
#include "Geometry/VyrnMorphingMesh.h"
#include "Geometry/VyrnSkinnedMesh.h"
#include "Geometry/VyrnTriangleStripArray.h"
#include "Geometry/VyrnVertexArray.h"
#include "IO/VyrnLoader.h"
#include "IO/VyrnMyLoader.h"
#include "ModelWriter/M3GFile.h"
#include "ModelWriter/ModelFile.h"
#include "Render/VyrnGLRenderState.h"
#include "Scene/VyrnCamera.h"
#include "Scene/VyrnGroup.h"
#include "Shader/VyrnFragmentShader.h"
#include "Shader/VyrnShaderAppearance.h"
#include "Shader/VyrnShaderProgram.h"
#include "Shader/VyrnVertexShader.h"
#include "support/EngineTest.h"

namespace {

using testing::ElementsAre;
using testing::FloatNear;
using testing::Pointwise;

/// Deletes a copied tree, which its caller owns whole: the children, and a skinned mesh's
/// skeleton.
void deleteTree(VyrnNode* node) {
    // Always takes the last child. The loop ends only because deleting a child also removes it
    // from its parent's list.
    if (VyrnGroup* group = node->getGroupObject()) {
        while (group->getChildCount() > 0) {
            deleteTree(group->getChild(group->getChildCount() - 1));
        }
    }
    // A skeleton hangs off the mesh and is not one of a group's children, so the loop above does
    // not reach it. It must be fetched before the mesh itself is deleted.
    if (node->getType() == Object3DType::kSkinnedMesh) {
        if (VyrnGroup* skeleton = static_cast<VyrnSkinnedMesh*>(node)->getSkeleton()) {
            deleteTree(skeleton);
        }
    }
    delete node;
}

// Works for float arrays only; the element count is vertices times components.
std::vector<float> values(const VyrnVertexArray* array) {
    const float* data = array->getDataAs<float>();
    return {data, data + array->getVertexCount() * array->getComponentCount()};
}

class MeshTest : public EngineTest {
protected:
    ~MeshTest() override { deleteObjects(mObjects); }

    /// A plain mesh, a skinned one whose single bone sits one unit up the z axis, and a morphing
    /// one halfway to a target two units along x: user ids 1, 2 and 3 under a root with id 9.
    /// Two influence sets of the skinned mesh have only one of their arrays, and skin nothing.
    static ModelFile threeMeshes(StreamVersion version) {
        ModelFile model(version);
        const std::vector<float> triangle = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        // Adds the array first, because the buffer record needs its index, and returns the
        // buffer's own index for a mesh to use.
        const auto buffer = [&](const std::vector<float>& positions) {
            VertexBufferRecord record;
            record.positions.array = model.add(VertexArrayRecord::ofFloats(3, positions));
            return model.add(record);
        };
        TriangleStripsRecord strips;
        strips.stripLengths = {3};
        const RecordIndex stripIndex = model.add(strips);
        const RecordIndex appearance = model.add(AppearanceRecord());
        // One row of four per vertex: the whole weight lies in the first place, and the matching
        // index there is 0, the only bone.
        const RecordIndex weights =
            model.add(VertexArrayRecord::ofFloats(4, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}));
        const RecordIndex boneIndices =
            model.add(VertexArrayRecord::ofFloats(4, std::vector<float>(12, 0)));

        MeshRecord plain;
        plain.userId = 1;
        VertexBufferRecord named;
        named.positions.array = model.add(VertexArrayRecord::ofFloats(3, triangle));
        // The attribute names the position array itself, so a test can check that the loader
        // resolves both references to one object.
        named.attributes = {{"a_height", named.positions.array, 5, true, {1, 2, 3, 4}}};
        plain.vertexBuffer = model.add(named);
        plain.submeshes = {{stripIndex, appearance}};

        GroupRecord bone;
        bone.userId = 21;
        bone.translation = {0, 0, 1};
        GroupRecord skeleton;
        skeleton.userId = 20;
        skeleton.children = {model.add(bone)};
        SkinnedMeshRecord skinned;
        skinned.userId = 2;
        skinned.vertexBuffer = buffer(triangle);
        skinned.submeshes = plain.submeshes;
        skinned.influences[0] = {weights, boneIndices};
        skinned.influences[1] = {weights, kNoRecord};
        skinned.influences[2] = {kNoRecord, boneIndices};
        skinned.skeleton = model.add(skeleton);
        skinned.bones = {{skinned.skeleton + 0, kIdentityFloat16}};
        // Replaces the skeleton's index from the line above with the bone's; only the identity
        // pose of that entry is kept.
        skinned.bones[0].node = skeleton.children[0];

        MorphingMeshRecord morphing;
        morphing.userId = 3;
        morphing.vertexBuffer = buffer(triangle);
        morphing.submeshes = plain.submeshes;
        // The target is the base triangle moved 2 along x, so at weight 0.5 each vertex moves by
        // 1.
        morphing.targets = {{buffer({2, 0, 0, 3, 0, 0, 2, 1, 0}), 0.5f}};

        GroupRecord root;
        root.userId = 9;
        root.children = {model.add(plain), model.add(skinned), model.add(morphing)};
        // The root goes in last, which lets the tests take it from the back of the loaded list.
        model.add(root);
        return model;
    }

    // Frees the model of an earlier call first, so a test can load in a loop. Objects found in the
    // previous model must not be used after this.
    bool load(const Bytes& bytes) {
        deleteObjects(mObjects);
        mFolder.write("model.my", bytes);
        VyrnMyLoader* loader = VyrnMyLoader::Instance();
        loader->setBaseDirectory(mFolder.path().c_str());
        return loader->load("model.my", &mObjects);
    }

    // Owns what the latest load produced; copies made from it are not in the list.
    VyrnObjectList mObjects;
};

TEST_F(MeshTest, MeshesLoadInBothVersionsPlainAndPackedAndDeform) {
    for (const StreamVersion version : {StreamVersion::kOne, StreamVersion::kTwo}) {
        for (const Packing packing : {Packing::kPlain, Packing::kPacked}) {
            ASSERT_TRUE(load(threeMeshes(version).bytes(packing)));
            auto* root = static_cast<VyrnGroup*>(mObjects.back());
            root->updateWorldTransform();
            auto* plain = static_cast<VyrnMesh*>(root->find(1));
            ASSERT_EQ(plain->getSubmeshCount(), 1U);
            EXPECT_TRUE(plain->isOwnFormat());
            EXPECT_NE(plain->getStripArray(0), nullptr);
            EXPECT_TRUE(plain->isOpaque());
            EXPECT_FALSE(plain->isTransparent());
            // The triangle's box runs from (0, 0, 0) to (1, 1, 0), and half its diagonal is
            // sqrt(2) / 2, the same as sqrt(0.5).
            EXPECT_FLOAT_EQ(plain->getMeshVolume()->getVolumeRadius(), std::sqrt(0.5f));
            // Only a version-2 file names attributes.
            int32_t words[2] = {};
            float defaults[4] = {};
            const VyrnVertexArray* named =
                plain->getVertexBuffer()->getAttribute("a_height", words, defaults);
            if (version == StreamVersion::kTwo) {
                EXPECT_EQ(named, plain->getVertexBuffer()->getPositions());
                EXPECT_EQ(words[0], 5);
                EXPECT_THAT(defaults, ElementsAre(1, 2, 3, 4));
            } else {
                EXPECT_EQ(named, nullptr);
                EXPECT_EQ(plain->getVertexBuffer()->getLocation("a_height"), -1);
            }

            auto* skinned = static_cast<VyrnSkinnedMesh*>(root->find(2));
            ASSERT_EQ(skinned->getBoneCount(), 1U);
            EXPECT_EQ(skinned->getBones()[0]->getUserID(), 21);
            // The loader also publishes the weights under an attribute name, and both ways lead to
            // the same array.
            EXPECT_EQ(skinned->getVertexBuffer()->getAttribute("a_boneWeight0", nullptr, nullptr),
                      skinned->getVerticesBoneWeights(0));
            // Half a set counts as no set: even the array that was present in the file is not
            // attached, and its attribute name gets no location.
            for (const uint32_t set : {1, 2}) {
                EXPECT_EQ(skinned->getVertexBuffer()->getBoneWeights(set), nullptr) << set;
                EXPECT_EQ(skinned->getVertexBuffer()->getBoneIndices(set), nullptr) << set;
                EXPECT_EQ(skinned->getVertexBuffer()->getLocation(VyrnVertexBuffer::bWStr[set]),
                          -1);
            }
            // The file gives the bone an identity bind pose, so its resting step of 1 up the z
            // axis is itself a deformation and lifts every vertex by 1.
            skinned->update_skin();
            EXPECT_THAT(values(skinned->getDeformedVertexBuffer()->getPositions()),
                        Pointwise(FloatNear(1e-6f), std::vector<float>{0, 0, 1, 1, 0, 1, 0, 1, 1}));

            auto* morphing = static_cast<VyrnMorphingMesh*>(root->find(3));
            ASSERT_EQ(morphing->getMorphTargetCount(), 1U);
            morphing->updateVertexBuffer();
            EXPECT_THAT(values(morphing->getMorphedVertexBuffer()->getPositions()),
                        ElementsAre(1, 0, 0, 2, 0, 0, 1, 1, 0));
        }
    }
}

TEST_F(MeshTest, ACopiedModelIsFreedInEitherOrder) {
    for (const bool copiesFirst : {true, false}) {
        ASSERT_TRUE(load(threeMeshes(StreamVersion::kTwo).bytes()));
        auto* root = static_cast<VyrnGroup*>(mObjects.back());
        root->updateWorldTransform();
        // Nodes, skeletons and bones are duplicated, while the vertex buffers stay shared with the
        // source.
        auto* copy = static_cast<VyrnGroup*>(root->duplicate());
        ASSERT_NE(copy, nullptr);
        ASSERT_EQ(copy->getChildCount(), 3U);
        auto* skinnedCopy = static_cast<VyrnSkinnedMesh*>(copy->find(2));
        ASSERT_NE(skinnedCopy, nullptr);
        EXPECT_NE(skinnedCopy->getSkeleton(), nullptr);
        EXPECT_NE(skinnedCopy->getBones()[0],
                  static_cast<VyrnSkinnedMesh*>(root->find(2))->getBones()[0]);
        auto* plainCopy = static_cast<VyrnMesh*>(copy->find(1));
        EXPECT_EQ(plainCopy->getVertexBuffer(),
                  static_cast<VyrnMesh*>(root->find(1))->getVertexBuffer());
        if (copiesFirst) {
            deleteTree(copy);
            // Frees the shared vertex buffers, which deleteTree left alone. load and the fixture's
            // destructor pass this list to deleteObjects again, so it must come back empty.
            deleteObjects(mObjects);
        } else {
            deleteObjects(mObjects);
            // The copy is told when the shared buffer goes, and so holds null instead of a
            // dangling pointer when it is deleted next.
            EXPECT_EQ(plainCopy->getVertexBuffer(), nullptr);
            deleteTree(copy);
        }
    }
}

TEST_F(MeshTest, M3GRecordsBuildTheSameMeshes) {
    M3GFile file;
    file.startSection(Packing::kPlain);
    const RecordIndex positions =
        file.add(VertexArrayRecord::ofShorts(3, {0, 0, 0, 2, 0, 0, 0, 2, 0}));
    VertexBufferRecord buffer;
    // Stored shorts become positions as value * 0.5 + bias: (2, 0, 0) is (1, 0, 1). Unlike float
    // positions, these do take the scale and bias.
    buffer.positions = {positions, 0.5f, {0, 0, 1}};
    const RecordIndex bufferIndex = file.add(buffer);
    TriangleStripsRecord strips;
    strips.stripLengths = {3};
    const RecordIndex stripIndex = file.add(strips);
    const RecordIndex appearance = file.add(AppearanceRecord());
    GroupRecord bone;
    bone.userId = 21;
    const RecordIndex boneIndex = file.add(bone);
    GroupRecord skeleton;
    skeleton.children = {boneIndex};
    SkinnedMeshRecord skinned;
    skinned.userId = 2;
    skinned.vertexBuffer = bufferIndex;
    skinned.submeshes = {{stripIndex, appearance}};
    skinned.skeleton = file.add(skeleton);
    // A range is a bone, a first vertex, a vertex count and a weight. The first covers vertices 0
    // and 1 with weight 3, the second vertex 2 with weight 1. Both name the same bone, so the mesh
    // ends up with one bone, and 3 / 3 and 1 / 1 both normalise to 1.
    skinned.boneRanges = {{boneIndex, 0, 2, 3}, {boneIndex, 2, 1, 1}};
    file.add(skinned);
    mFolder.write("model.m3g", file.bytes());
    VyrnLoader* loader = VyrnLoader::Instance();
    loader->setPath(mFolder.path().c_str());
    VyrnObjectList objects;
    ASSERT_TRUE(loader->load("model.m3g", &objects)) << std::hex << getLastError();
    VyrnSkinnedMesh* mesh = nullptr;
    for (VyrnObject3D* object : objects) {
        // The mesh is looked up by type, not by position, and the list may hold null entries.
        if (object && object->getType() == Object3DType::kSkinnedMesh) {
            mesh = static_cast<VyrnSkinnedMesh*>(object);
        }
    }
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getBoneCount(), 1U);
    EXPECT_THAT(std::vector<float>(mesh->getVertexBuffer()->getFixedPositions(),
                                   mesh->getVertexBuffer()->getFixedPositions() + 9),
                ElementsAre(0, 0, 1, 1, 0, 1, 0, 1, 1));
    // Every vertex has the one bone, and its weights are normalised to 1.
    EXPECT_THAT(values(mesh->getVerticesBoneWeights(0)),
                ElementsAre(1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0));
    deleteObjects(objects);
}

TEST_F(MeshTest, M3GArraysUndoTheirDeltasAndStripsAreJoined) {
    M3GFile file;
    file.startSection(Packing::kPacked);
    // Each vertex after the first is stored as its difference from the one before: x runs 1, 1 + 1
    // = 2, 2 - 2 = 0.
    VertexArrayRecord deltas = VertexArrayRecord::ofBytes(3, {1, 2, 127, 1, 1, 1, -2, 0, 5});
    deltas.deltaEncoded = true;
    file.add(deltas);
    TriangleStripsRecord strips;
    strips.encoding = TriangleStripsRecord::kExplicit8;
    strips.indices = {0, 1, 2, 3, 4, 5, 6};
    strips.stripLengths = {3, 4};
    file.add(strips);
    // Not added to this file; it is kept for the one below that must fail to load.
    TriangleStripsRecord far;
    far.encoding = TriangleStripsRecord::kImplicit32;
    far.firstIndex = 65536;
    far.stripLengths = {3};
    mFolder.write("model.m3g", file.bytes());
    VyrnLoader* loader = VyrnLoader::Instance();
    loader->setPath(mFolder.path().c_str());
    VyrnObjectList objects;
    ASSERT_TRUE(loader->load("model.m3g", &objects)) << std::hex << getLastError();
    const VyrnVertexArray* array = nullptr;
    const VyrnTriangleStripArray* joined = nullptr;
    for (VyrnObject3D* object : objects) {
        if (object && object->getType() == Object3DType::kVertexArray) {
            array = static_cast<VyrnVertexArray*>(object);
        } else if (object && object->getType() == Object3DType::kTriangleStripArray) {
            joined = static_cast<VyrnTriangleStripArray*>(object);
        }
    }
    ASSERT_NE(array, nullptr);
    const int8_t* bytes = array->getDataAs<int8_t>();
    // The third component wraps: 127 + 1 is -128.
    EXPECT_THAT(std::vector<int>(bytes, bytes + 9), ElementsAre(1, 2, 127, 2, 3, -128, 0, 3, -123));
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined->getStripCount(), 1U);
    // 3 + 4 indices and three extra ones that join the strips. In a triangle strip two repeated
    // indices bridge a gap, and a third keeps the winding when the first strip has an odd length.
    EXPECT_EQ(joined->getStripLength(0), 10U);
    deleteObjects(objects);

    M3GFile bad;
    bad.startSection(Packing::kPlain);
    bad.add(far);
    mFolder.write("bad.m3g", bad.bytes());
    // The strip starts at 65536, one more than a 16-bit index can hold, and the whole load is
    // refused.
    EXPECT_FALSE(loader->load("bad.m3g", &objects));
    deleteObjects(objects);
    // Picks up the error of the expected failure, so that it is not left pending when the test
    // ends.
    takeError();
}

TEST_F(MeshTest, AppearancesArePooledAndSelectedByAnimation) {
    VyrnMesh mesh;
    ASSERT_TRUE(mesh.init(2, 2));
    VyrnAppearance first;
    VyrnAppearance second;
    VyrnCompositingMode blending;
    blending.setBlending(VyrnCompositingMode::kAlpha);
    second.setCompositingMode(&blending);
    EXPECT_EQ(mesh.setAppearance(0, &first), 0);
    EXPECT_EQ(mesh.setAppearance(1, &first), 1);
    EXPECT_EQ(mesh.setAppearance(1, &second), 1);
    // Clearing returns 2, one past the last of the two places, and a submesh without an appearance
    // does not count as opaque.
    EXPECT_EQ(mesh.setAppearance(1, nullptr), 2);
    EXPECT_FALSE(mesh.isSubMeshOpaque(1));
    mesh.setAppearance(1, &second);
    EXPECT_TRUE(mesh.isSubMeshOpaque(0));
    EXPECT_FALSE(mesh.isSubMeshOpaque(1));
    // Both questions ask whether some submesh qualifies, so a mesh with one opaque and one blended
    // submesh answers yes to both, and a mesh without submeshes answers no to both.
    EXPECT_TRUE(mesh.isOpaque());
    EXPECT_TRUE(mesh.isTransparent());

    // The animated value is cut to a whole index: 1.9 picks appearance 1. Rounding would give 2,
    // which is out of range and, like the 7 below, would change nothing.
    const float pick[] = {1.9f};
    mesh.updateProperty(kAnimActiveAppearance, pick, 1, false);
    EXPECT_EQ(mesh.getAppearance(0), &second);
    EXPECT_EQ(mesh.getAppearance(1), &second);
    const float outside[] = {7};
    mesh.updateProperty(kAnimActiveAppearance, outside, 1, false);
    EXPECT_EQ(mesh.getAppearance(0), &second);

    VyrnObject3D* references[4] = {};
    // A missing vertex buffer still takes the first place and is counted, so callers must expect
    // null entries.
    EXPECT_EQ(mesh.getReferences(references), 3);
    EXPECT_EQ(references[0], nullptr) << "the missing vertex buffer";

    VyrnMesh empty;
    EXPECT_TRUE(empty.init(0, 0));
    EXPECT_FALSE(empty.isOpaque());
    EXPECT_FALSE(empty.isTransparent());
    EXPECT_EQ(empty.setAppearance(0, &first), 0);
}

// A copy draws with the appearances handed to its source, and their programs: whichever of the
// two goes first, the other still reads them, and the last one frees them.
TEST_F(MeshTest, HandedAppearancesLastAsLongAsAMeshThatUsesThem) {
    for (const bool sourceFirst : {true, false}) {
        SCOPED_TRACE(sourceFirst);
        auto* source = new VyrnMesh;
        ASSERT_TRUE(source->init(1, 1));
        auto* vertex = new VyrnVertexShader;
        auto* fragment = new VyrnFragmentShader;
        auto* program = new VyrnShaderProgram(vertex, fragment);
        auto* appearance = new VyrnShaderAppearance;
        appearance->setShaderProgram(program);
        // From here on the appearance, program and both shaders are the meshes' to free; the test
        // does not delete them.
        ASSERT_EQ(source->addNewShaderAppearance(appearance, program, vertex, fragment), 0);
        source->setActiveAppearance(0, 0);
        auto* copy = static_cast<VyrnMesh*>(source->duplicate());
        ASSERT_NE(copy, nullptr);
        VyrnMesh* first = sourceFirst ? source : copy;
        VyrnMesh* last = sourceFirst ? copy : source;
        delete first;

        auto* kept = static_cast<VyrnShaderAppearance*>(last->getAppearance(0));
        // The pointer alone would match even after the object was freed, so the types are read
        // through it as well, down to the program.
        ASSERT_EQ(kept, appearance);
        EXPECT_EQ(kept->getType(), Object3DType::kShaderAppearance);
        EXPECT_EQ(kept->getShaderProgram()->getType(), Object3DType::kShaderProgram);
        delete last;
    }
}

TEST_F(MeshTest, ACollisionMeshBoxesItsScaledPositionsWithoutTheBias) {
    VyrnVertexArray* positions = VyrnVertexArray::create(2, 3, VyrnVertexArray::kShort);
    // Scaled by 0.5 the corners are (-5, 0, 2) and (3, 1, 4), which gives half extents of 4, 0.5
    // and 1. With the bias, the box would lie around 100.
    const int16_t corners[] = {-10, 0, 4, 6, 2, 8};
    positions->set(0, 2, corners, false);
    VyrnVertexBuffer buffer;
    const float bias[] = {100, 100, 100};
    buffer.setPositions(positions, 0.5f, bias, true);
    VyrnCollisionMesh mesh(&buffer, nullptr);
    mesh.calcBoundingBox();
    EXPECT_THAT(std::vector<float>(mesh.getHalfExtents(), mesh.getHalfExtents() + 3),
                ElementsAre(4, 0.5f, 1));
    // The box is stored as a minimum and maximum per axis: x, then y, then z.
    EXPECT_THAT(std::vector<float>(mesh.getBox(), mesh.getBox() + 6),
                ElementsAre(-5, 3, 0, 1, 2, 4));
    auto* copy = static_cast<VyrnCollisionMesh*>(mesh.createDuplicate());
    EXPECT_EQ(copy->getVertexBuffer(), &buffer);
    // The copy uses the same vertex buffer as its source but reports no references, and asking
    // with null only counts them.
    EXPECT_EQ(copy->getReferences(nullptr), 0);
    delete copy;
    // The buffer outlives the array, so it lets go of it before the array is deleted.
    buffer.setPositions(nullptr, 1, nullptr, true);
    delete positions;
}

TEST_F(MeshTest, CullingKeepsAnEnlargedMeshThatReachesIntoTheFrustum) {
    VyrnVertexArray* positions = VyrnVertexArray::create(2, 3, VyrnVertexArray::kFloat);
    const float ends[] = {-1, 0, 0, 1, 0, 0};
    positions->set(0, 2, ends, false);
    VyrnVertexBuffer buffer;
    buffer.setPositions(positions, 1, nullptr, true);
    VyrnMesh mesh;
    mesh.setVertexBuffer(&buffer);

    VyrnCamera camera;
    // With a 90 degree view and aspect 1, the frustum is as wide to each side as it is deep, which
    // makes the distances below easy to check.
    camera.setPerspective(90, 1, 1, 100);
    const VyrnTransform eye;
    VyrnGLRenderState* state = VyrnGLRenderState::Instance();
    state->setCamera(&camera, &eye);
    // The planes are worked out from the camera, so this has to follow setCamera.
    state->updateFrustumPlanes();
    // Ten times its size, 15 units off to the right at a depth of 10, the mesh reaches 5 units
    // past the right side, which lies at x = 10 there.
    VyrnTransform world;
    float* m = world.editElements();
    m[0] = m[5] = m[10] = 10;
    m[3] = 15;
    m[11] = -10;
    // The centre is (15 - 10) / sqrt(2), about 3.5, outside the right plane. The radius of 1 grows
    // to 10 with the world scale and reaches back in; unscaled, the mesh would be culled.
    EXPECT_TRUE(mesh.radiusCulling(world.elements(), true, true));
    EXPECT_TRUE(mesh.inFrustum(world.elements(), true, true));
    // Now the centre is 15 / sqrt(2), about 10.6, outside the plane, just more than the radius of
    // 10.
    m[3] = 25;
    EXPECT_FALSE(mesh.radiusCulling(world.elements(), true, true));
    // At its own size and 50 units ahead it is far from every side.
    m[0] = m[5] = m[10] = 1;
    m[3] = 0;
    m[11] = -50;
    EXPECT_TRUE(mesh.intersectFrustum(world.elements()));
    // The mesh lies wholly inside, so no plane is left in the mask as one it might cross.
    EXPECT_EQ(mesh.getFrustumPlaneMask(), 0U);
    mesh.setVertexBuffer(nullptr);
    delete positions;
}

} // namespace
