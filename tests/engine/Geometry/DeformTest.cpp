/*
 * Checks the vertices that skinned and morphing meshes compute in memory against values worked out
 * by hand. The fixture turns literal lists into vertex arrays and buffers and owns what it makes,
 * so a test only wires up a mesh, moves bones or sets weights, and reads the result back as a
 * plain vector. A skinned mesh goes through setBones, setBoneInfluences, a bone move,
 * updateWorldTransform and then update_skin; a morphing mesh goes through init, setWeights and
 * updateVertexBuffer. The expectations read the deformed or morphed buffer, not the source buffer
 * the mesh was given.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <utility>
#include <vector>

#include "Animation/VyrnAnimatedProperty.h"
#include "GL/VYRN_gl_implementation.h"
#include "Geometry/VyrnMorphingMesh.h"
#include "Geometry/VyrnSkinnedMesh.h"
#include "Geometry/VyrnVertexArray.h"
#include "Geometry/VyrnVertexBuffer.h"
#include "Math/VyrnQuat.h"
#include "Scene/VyrnGroup.h"
#include "support/EngineTest.h"

namespace {

using testing::ElementsAre;
using testing::FloatNear;
using testing::Pointwise;

class DeformTest : public EngineTest {
protected:
    // Frees in the reverse order of keep, so a mesh kept after its skeleton, bones and vertex
    // buffer goes before them. The index is compared before it is lowered, which lets the unsigned
    // count reach 0 and makes an empty list a no-op.
    ~DeformTest() override {
        for (size_t i = mOwned.size(); i-- > 0;) {
            delete mOwned[i];
        }
    }

    // Takes ownership and returns the same pointer, so creation and registration fit in one
    // expression. Keep an object only once and do not delete it in the test, or the destructor
    // frees it a second time.
    template <typename T>
    T* keep(T* object) {
        mOwned.push_back(object);
        return object;
    }

    // The vertex count is the list's length divided by components, so 12 floats in threes make 4
    // vertices; a remainder would be dropped. The size of T stands for the component type, so T
    // must match what the buffer expects in that role.
    template <typename T>
    VyrnVertexArray* array(uint32_t components, const std::vector<T>& values) {
        auto* made = VyrnVertexArray::create(values.size() / components, components, sizeof(T));
        made->set(0, made->getVertexCount(), values.data(), false);
        return keep(made);
    }

    // Scale 1 and no bias leave the stored values equal to the positions, so expectations can be
    // written in the same numbers.
    VyrnVertexBuffer* positions(const std::vector<float>& values) {
        auto* buffer = keep(new VyrnVertexBuffer);
        buffer->setPositions(array<float>(3, values), 1, nullptr, true);
        return buffer;
    }

    // Copies the values out, so the vector does not change when the mesh deforms again. T must be
    // the type the array was made with, and the array must still hold its values in memory.
    template <typename T>
    static std::vector<T> data(const VyrnVertexArray* array) {
        const T* values = array->getDataAs<T>();
        return {values, values + array->getVertexCount() * array->getComponentCount()};
    }

    std::vector<VyrnObject3D*> mOwned;
};

TEST_F(DeformTest, SkinnedVerticesFollowTheirWeightedBones) {
    // v0 follows bone 0 alone; v1 is shared by bone 0 in set 0 and bone 1 in set 1; v2 follows
    // bone 1 in set 0, and its negative first weight in set 1 puts it back where it was.
    VyrnVertexBuffer* buffer = positions({1, 0, 0, 0, 1, 0, 0, 0, 1, 2, 2, 2});
    auto* skeleton = keep(new VyrnGroup);
    auto* bone0 = keep(new VyrnGroup);
    auto* bone1 = keep(new VyrnGroup);
    bone0->setUserID(10);
    bone1->setUserID(11);
    skeleton->addChild(bone0);
    skeleton->addChild(bone1);
    auto* mesh = keep(new VyrnSkinnedMesh(0, 0, skeleton));
    ASSERT_EQ(mesh->getSkeleton(), skeleton);
    mesh->setVertexBuffer(buffer);
    // The expected positions below contain no trace of this 5: deformed vertices stay in the
    // mesh's own space.
    mesh->setTranslation(5, 0, 0);
    mesh->updateWorldTransform();
    VyrnNode* bones[] = {bone0, bone1};
    // The bones are bound while still at rest, so whatever they do afterwards is the whole of the
    // deformation.
    ASSERT_TRUE(mesh->setBones(bones, 2));
    // Each vertex has a row of four influences; an index counts only through the weight at the
    // same place in the weights array.
    VyrnVertexArray* indices0 = array<float>(4, {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0});
    VyrnVertexArray* weights0 =
        array<float>(4, {1, 0, 0, 0, 0.5f, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0});
    VyrnVertexArray* indices1 = array<float>(4, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // The -1 is a marker and not a factor. Blended, v2 would be bone 1's (0, 0, 3) minus bone 0's
    // (1, 0, 1), giving (-1, 0, 2); the expected value is its source position (0, 0, 1).
    VyrnVertexArray* weights1 =
        array<float>(4, {0, 0, 0, 0, 0.5f, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_TRUE(mesh->setBoneInfluences(indices0, weights0, 0, false));
    ASSERT_TRUE(mesh->setBoneInfluences(indices1, weights1, 1, true));

    // Bone 0 turns a quarter about z and then steps along x, taking (x, y, z) to (1 - y, x, z). So
    // v0 goes to (1, 1, 0), and v1 to half of (0, 0, 0) plus half of bone 1's (0, 1, 2), which is
    // (0, 0.5, 1).
    bone0->setTranslation(1, 0, 0);
    bone0->setOrientationQuat(0, 0, std::sqrt(0.5f), std::sqrt(0.5f));
    bone1->setTranslation(0, 0, 2);
    mesh->updateWorldTransform();
    mesh->update_skin();
    ASSERT_NE(mesh->getDeformedVertexBuffer(), nullptr);
    // v3 has no weight anywhere and ends at the origin.
    EXPECT_THAT(
        data<float>(mesh->getDeformedVertexBuffer()->getPositions()),
        Pointwise(FloatNear(1e-5f), std::vector<float>{1, 1, 0, 0, 0.5f, 1, 0, 0, 1, 0, 0, 0}));
    EXPECT_THAT(std::vector<float>(mesh->getDeformedVertexBuffer()->getFixedPositions(),
                                   mesh->getDeformedVertexBuffer()->getFixedPositions() + 3),
                Pointwise(FloatNear(1e-5f), std::vector<float>{1, 1, 0}));

    VyrnTransform pose;
    // The skeleton's root was not among the nodes given to setBones, so it has no pose to set;
    // likewise index 2 is one past the two bones.
    EXPECT_FALSE(mesh->setBindPose(skeleton, &pose));
    EXPECT_EQ(mesh->getBindPose(2), nullptr);
    pose.postTranslate(0, 4, 0);
    ASSERT_TRUE(mesh->setBindPose(bone1, &pose));

    auto* copy = keep(static_cast<VyrnSkinnedMesh*>(mesh->createDuplicate()));
    VyrnGroup* copiedSkeleton = copy->getSkeleton();
    ASSERT_NE(copiedSkeleton, nullptr);
    // The copy has a skeleton and bones of its own, which the caller must free. The loop only
    // registers the children and leaves them attached, so the parent check below still holds.
    for (VyrnNode* child : copiedSkeleton->getChildren()) {
        keep(child);
    }
    keep(copiedSkeleton);
    ASSERT_EQ(copy->getBoneCount(), 2U);
    EXPECT_EQ(copy->getBones()[1]->getUserID(), 11);
    EXPECT_NE(copy->getBones()[1], bone1);
    EXPECT_EQ(copy->getBones()[1]->getParent(), copiedSkeleton);
    ASSERT_NE(copy->getBindPose(1), nullptr);
    // Elements run row by row, so [7] is the y translation: the 4 set on the source's pose came
    // along to the copy.
    EXPECT_FLOAT_EQ((*copy->getBindPose(1))[7], 4);
}

TEST_F(DeformTest, SkinnedNormalsTurnWithTheirBoneAndShadersLeaveTheVerticesAlone) {
    VyrnVertexBuffer* buffer = positions({1, 0, 0});
    ASSERT_TRUE(buffer->setNormals(array<float>(3, {1, 0, 0})));
    auto* skeleton = keep(new VyrnGroup);
    auto* bone = keep(new VyrnGroup);
    bone->setUserID(10);
    skeleton->addChild(bone);
    auto* mesh = keep(new VyrnSkinnedMesh(0, 0, skeleton));
    mesh->setVertexBuffer(buffer);
    mesh->setTranslation(5, 0, 0);
    mesh->updateWorldTransform();
    VyrnNode* bones[] = {bone};
    ASSERT_TRUE(mesh->setBones(bones, 1));
    ASSERT_TRUE(mesh->setBoneInfluences(array<float>(4, {0, 0, 0, 0}),
                                        array<float>(4, {1, 0, 0, 0}), 0, true));

    // A quarter turn about z after a step along x: the normal's tip (2, 0, 0) goes to (1, 2, 0).
    bone->setTranslation(1, 0, 0);
    bone->setOrientationQuat(0, 0, std::sqrt(0.5f), std::sqrt(0.5f));
    mesh->updateWorldTransform();
    mesh->update_skin();
    VyrnVertexBuffer* deformed = mesh->getDeformedVertexBuffer();
    ASSERT_NE(deformed, nullptr);
    EXPECT_THAT(data<float>(deformed->getPositions()),
                Pointwise(FloatNear(1e-5f), std::vector<float>{1, 1, 0}));
    // Taking the skinned position (1, 1, 0) from the tip's (1, 2, 0) leaves (0, 1, 0): the bone's
    // turn reaches the normal, its step does not.
    EXPECT_THAT(data<float>(deformed->getNormals()),
                Pointwise(FloatNear(1e-5f), std::vector<float>{0, 1, 0}));

    struct ShaderTable : VYRN_gl_implementation {
        ShaderTable() : VYRN_gl_implementation("shaders", kProgrammable) {}
    } shaders;
    // The table lives on the stack, so the old pointer must be back before this scope ends. No
    // ASSERT may stand between here and the restoring line, because it would return early and
    // leave pGL_impl dangling.
    VYRN_gl_implementation* const previous = std::exchange(pGL_impl, &shaders);
    bone->setTranslation(0, 0, 3);
    mesh->updateWorldTransform();
    mesh->deformVertices();
    pGL_impl = previous;
    // The palette follows the bone; the vertices are the shaders' to move.
    EXPECT_FLOAT_EQ(mesh->getBonePalette()[11], 3);
    // Moved in memory, the vertex would now be at (0, 1, 3); it still has the result of the
    // earlier update_skin.
    EXPECT_THAT(data<float>(deformed->getPositions()),
                Pointwise(FloatNear(1e-5f), std::vector<float>{1, 1, 0}));
}

TEST_F(DeformTest, ABoneMayGoBeforeItsSkinnedMeshAndAfterIt) {
    VyrnVertexBuffer* buffer = positions({1, 0, 0});
    auto* skeleton = keep(new VyrnGroup);
    auto* kept = keep(new VyrnGroup);
    // Neither this bone nor the mesh is kept, since the test deletes both itself.
    auto* going = new VyrnGroup;
    skeleton->addChild(kept);
    skeleton->addChild(going);
    auto* mesh = new VyrnSkinnedMesh(0, 0, skeleton);
    mesh->setVertexBuffer(buffer);
    VyrnNode* bones[] = {kept, going};
    ASSERT_TRUE(mesh->setBones(bones, 2));
    ASSERT_TRUE(mesh->setBoneInfluences(array<float>(4, {0, 1, 0, 0}),
                                        array<float>(4, {0.5f, 0.5f, 0, 0}), 0, true));
    // Half of (1, 0, 0) from the resting bone and half of (1, 4, 0) from this one give (1, 2, 0).
    going->setTranslation(0, 4, 0);
    mesh->updateWorldTransform();
    mesh->update_skin();
    EXPECT_THAT(data<float>(mesh->getDeformedVertexBuffer()->getPositions()),
                Pointwise(FloatNear(1e-5f), std::vector<float>{1, 2, 0}));

    // The bone that went keeps its last palette entry.
    delete going;
    EXPECT_EQ(mesh->getBones()[1], nullptr);
    // Half of (3, 0, 0) from this bone plus half of the lost bone's last (1, 4, 0) gives (2, 2,
    // 0). Had its entry been reset, y would fall to 0.
    kept->setTranslation(2, 0, 0);
    mesh->updateWorldTransform();
    mesh->update_skin();
    EXPECT_THAT(data<float>(mesh->getDeformedVertexBuffer()->getPositions()),
                Pointwise(FloatNear(1e-5f), std::vector<float>{2, 2, 0}));
    // Influences whose values went to a buffer object, leaving none in memory, move nothing.
    VyrnVertexArray* weights = mesh->getVertexBuffer()->getBoneWeights(0);
    weights->setBufferObject(0x7FFF);
    ASSERT_EQ(weights->getData(), nullptr);
    mesh->update_skin();
    EXPECT_THAT(data<float>(mesh->getDeformedVertexBuffer()->getPositions()),
                Pointwise(FloatNear(1e-5f), std::vector<float>{0, 0, 0}));
    // The bone that stays is not told of the mesh that went.
    delete mesh;
}

TEST_F(DeformTest, ABindPoseWithoutAnInverseIsRefused) {
    auto* skeleton = keep(new VyrnGroup);
    auto* bone = keep(new VyrnGroup);
    skeleton->addChild(bone);
    auto* mesh = keep(new VyrnSkinnedMesh(0, 0, skeleton));
    VyrnNode* bones[] = {bone};
    ASSERT_TRUE(mesh->setBones(bones, 1));
    VyrnTransform flat;
    // A zero y scale flattens space onto a plane, so the matrix has no inverse. Accepting it would
    // put 0 into element [5], the y scale, which is checked to be still 1.
    flat.postScale(1, 0, 1);
    EXPECT_FALSE(mesh->setBindPose(bone, &flat));
    // The pose it had stays.
    EXPECT_FLOAT_EQ((*mesh->getBindPose(0))[5], 1);
}

TEST_F(DeformTest, ASkeletonMustBeFreeToTake) {
    auto* skeleton = keep(new VyrnGroup);
    VyrnSkinnedMesh first(0, 1, skeleton);
    VyrnSkinnedMesh second;
    // The first mesh holds the skeleton, so this init fails and must leave the second mesh with
    // none.
    EXPECT_FALSE(second.init(1, 1, skeleton));
    EXPECT_EQ(takeError(), kErrSkeletonTaken);
    EXPECT_EQ(second.getSkeleton(), nullptr);
    EXPECT_FALSE(second.init(1, 1, nullptr));
    EXPECT_EQ(takeError(), kErrNoSkeleton);
}

TEST_F(DeformTest, MorphedValuesAreTheBasePlusWeightedDifferences) {
    VyrnVertexBuffer* base = positions({1, 2, 3, 0, 0, 0});
    base->setColors(array<uint8_t>(4, {10, 20, 30, 40, 200, 60, 70, 80}));
    base->setNormals(array<int16_t>(3, {0, 0, 30000, 0, 0, -30000}));
    base->setDefaultColor(0xFF000000);
    VyrnVertexBuffer* target = positions({3, 2, 3, 0, 0, 0});
    target->setColors(array<uint8_t>(4, {110, 120, 130, 140, 250, 160, 170, 180}));
    target->setNormals(array<int16_t>(3, {0, 0, -30000, 0, 0, 30000}));
    target->setDefaultColor(0xFFFFFFFF);
    VyrnVertexBuffer* same = positions({1, 2, 3, 0, 0, 0});
    // One vertex against the base's two: checkConstraints reports it, and the morph passes this
    // target over, so its 9s do not show even at weight 1.
    VyrnVertexBuffer* mismatched = positions({9, 9, 9});

    auto* mesh = keep(new VyrnMorphingMesh);
    VyrnVertexBuffer* targets[] = {target, same, mismatched};
    ASSERT_TRUE(mesh->init(base, targets, nullptr, nullptr, 3));
    // Position x becomes 1 + 0.5 * (3 - 1) = 2. The second target equals the base, so its
    // differences are 0 and the weight of -1 adds nothing.
    const float weights[] = {0.5f, -1, 1};
    mesh->setWeights(weights, 3);
    EXPECT_FALSE(mesh->checkConstraints());
    mesh->updateVertexBuffer();
    VyrnVertexBuffer* morphed = mesh->getMorphedVertexBuffer();
    EXPECT_THAT(data<float>(morphed->getPositions()), ElementsAre(2, 2, 3, 0, 0, 0));
    EXPECT_THAT(data<uint8_t>(morphed->getColors()),
                ElementsAre(60, 70, 80, 90, 225, 110, 120, 130));
    // Each colour channel goes halfway from 0 to 255, and 127.5 comes out as 0x80; alpha is 0xFF
    // at both ends.
    EXPECT_EQ(morphed->getDefaultColor(), 0xFF808080U);

    const float stretch[] = {-1};
    // One value sets the first weight and clears the other two. No updateVertexBuffer call
    // follows, yet the morphed buffer read below has the new weights.
    mesh->updateProperty(kAnimMorphWeights, stretch, 1, false);
    EXPECT_THAT(std::vector<float>(mesh->getWeights(), mesh->getWeights() + 3),
                ElementsAre(-1, 0, 0));
    // At weight -1 the first z is 30000 - (-30000 - 30000) = 90000, beyond 16 bits, and is held at
    // 32767 instead of wrapping; the second is held at -32768.
    EXPECT_THAT(data<int16_t>(morphed->getNormals()), ElementsAre(0, 0, 32767, 0, 0, -32768));
    EXPECT_THAT(data<float>(morphed->getPositions()), ElementsAre(-1, 2, 3, 0, 0, 0));

    // Integer weights are 16.16 fixed point: getWeights returns the raw number, getFloatWeights
    // the value divided by 65536.
    const int32_t fixed[] = {65536};
    mesh->setWeights(fixed, 1);
    EXPECT_EQ(mesh->getWeights()[0], 65536.0f);
    EXPECT_EQ(mesh->getFloatWeights()[0], 1.0f);
}

// Float positions are drawn as they stand, whatever scale and bias the buffer carries, and so
// the morph blends them as they stand too.
TEST_F(DeformTest, MorphedFloatPositionsTakeNoScaleAndBiasAsTheyAreDrawn) {
    const float bias[] = {10, 0, 0};
    auto* base = keep(new VyrnVertexBuffer);
    // With scale 2 and bias 10 applied, the morphed x of 2 would read 14. Both the array and
    // getFixedPositions must give 2.
    base->setPositions(array<float>(3, {1, 2, 3}), 2, bias, true);
    auto* target = keep(new VyrnVertexBuffer);
    target->setPositions(array<float>(3, {3, 2, 3}), 2, bias, true);
    auto* mesh = keep(new VyrnMorphingMesh);
    VyrnVertexBuffer* targets[] = {target};
    ASSERT_TRUE(mesh->init(base, targets, nullptr, nullptr, 1));
    const float weights[] = {0.5f};
    mesh->setWeights(weights, 1);
    mesh->updateVertexBuffer();
    const VyrnVertexBuffer* morphed = mesh->getMorphedVertexBuffer();
    EXPECT_THAT(data<float>(morphed->getPositions()), ElementsAre(2, 2, 3));
    const float* drawn = morphed->getFixedPositions();
    EXPECT_THAT(std::vector<float>(drawn, drawn + 3), ElementsAre(2, 2, 3));
}

} // namespace
