/*
 * Checks vertex arrays, the buffers that bind them, the meshes that use those buffers and the
 * bounding volumes computed from points. Raw components in an array pass through a buffer's scale
 * and bias into float copies, and a notifying write to the array refreshes the copies. Bindings
 * run both ways: deleting an array, buffer or mesh must clear the pointers that others hold to it.
 * Several tests therefore depend on the order in which they destroy things. The fixture owns the
 * arrays made through its helper, except one that a buffer adopts.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "Geometry/VyrnBoundingSphere.h"
#include "Geometry/VyrnMesh.h"
#include "Geometry/VyrnMorphingMesh.h"
#include "Geometry/VyrnSkinnedMesh.h"
#include "Geometry/VyrnVertexArray.h"
#include "Geometry/VyrnVertexBuffer.h"
#include "Math/VyrnQuat.h"
#include "Math/VyrnTransform.h"
#include "Math/VyrnVec4.h"
#include "support/EngineTest.h"

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::FloatEq;
using testing::FloatNear;
using testing::Pointwise;

class VertexDataTest : public EngineTest {
protected:
    // Buffers local to a test body are gone before this runs, so arrays left in the list are
    // deleted after the buffers that used them. The loop condition compares before it decrements,
    // which keeps the unsigned index from wrapping on an empty list.
    ~VertexDataTest() override {
        for (size_t i = mArrays.size(); i-- > 0;) {
            delete mArrays[i];
        }
    }

    /// The fixture deletes the array unless the test does, through `destroy`.
    template <typename T>
    VyrnVertexArray* array(uint32_t components, const std::vector<T>& values) {
        // The vertex count is derived: six values with three components make two vertices. The
        // number of values should be a multiple of the components, as a remainder is dropped.
        auto* made = VyrnVertexArray::create(values.size() / components, components, sizeof(T));
        // No buffer can be bound to a new array yet, so nobody needs to be notified of this write.
        made->set(0, made->getVertexCount(), values.data(), false);
        mArrays.push_back(made);
        return made;
    }

    void destroy(VyrnVertexArray* array) {
        // The array must still be in the list, since erasing the end iterator is undefined. Taking
        // it out here keeps the destructor from deleting it a second time.
        mArrays.erase(std::find(mArrays.begin(), mArrays.end(), array));
        delete array;
    }

    // Copies the values, so a result stays valid when the engine later frees or rewrites its own
    // storage.
    static std::vector<float> floats(const float* data, size_t count) {
        return {data, data + count};
    }

    std::vector<VyrnVertexArray*> mArrays;
};

TEST_F(VertexDataTest, AVolumeBoundsItsPointsAndMergesAsSpheres) {
    VyrnBoundingSphere sphere;
    EXPECT_EQ(sphere.getVolumeRadius(), 0.0f);
    EXPECT_FALSE(sphere.isActive());
    const float points[] = {1, 2, 3, 3, 6, 3};
    sphere.add(points);
    sphere.add(points + 3);
    // The volume already holds float points, so this int16 point must have no effect; the maximum
    // checked below stays at (3, 6, 3).
    sphere.add(int16_t{1000}, int16_t{1000}, int16_t{1000});
    sphere.calcTightRadius(points, 2);
    EXPECT_THAT(floats(sphere.getCenter(), 3), ElementsAre(2, 4, 3));
    // The centre (2, 4, 3) is (1, 2, 0) away from either point, which gives sqrt(1 + 4). With only
    // two points the tight radius is the same.
    EXPECT_FLOAT_EQ(sphere.getVolumeRadius(), std::sqrt(5.0f));
    EXPECT_FLOAT_EQ(sphere.getTightRadius(), std::sqrt(5.0f));
    EXPECT_THAT(floats(sphere.getMax(), 3), ElementsAre(3, 6, 3));

    // The two points measured lie on the x axis while the corners lie off it, so the tight radius
    // is smaller than that of the box: for -1 to 1 with side 1 it is 1, not sqrt(3).
    const auto box = [](float x0, float x1, float side, float tight) {
        VyrnBoundingSphere made;
        made.add(x0, -side, -side);
        made.add(x1, side, side);
        const float ends[] = {x0, 0, 0, x1, 0, 0};
        made.calcTightRadius(ends, 2);
        EXPECT_FLOAT_EQ(made.getTightRadius(), tight);
        return made;
    };
    VyrnBoundingSphere left = box(-1, 1, 1, 1);
    VyrnBoundingSphere right = box(3, 5, 1, 1);
    left.merge(&right);
    EXPECT_THAT(floats(left.getCenter(), 3), ElementsAre(2, 0, 0));
    EXPECT_FLOAT_EQ(left.getTightRadius(), 2.0f);

    VyrnBoundingSphere large = box(-5, 5, 5, 5);
    VyrnBoundingSphere small = box(1, 3, 1, 1);
    // The small sphere around x = 2 with radius 1 reaches 3, well inside 5. The larger one must
    // win whichever side the merge is called on.
    large.merge(&small);
    EXPECT_FLOAT_EQ(large.getTightRadius(), 5.0f);
    VyrnBoundingSphere small2 = box(1, 3, 1, 1);
    VyrnBoundingSphere large2 = box(-5, 5, 5, 5);
    small2.merge(&large2);
    EXPECT_FLOAT_EQ(small2.getTightRadius(), 5.0f);

    VyrnBoundingSphere empty;
    VyrnBoundingSphere copy;
    // An empty volume takes over the other's box, and merging an empty one changes nothing.
    // Treating it as a point at the origin would be wrong for boxes elsewhere.
    copy.merge(&large2);
    EXPECT_THAT(floats(copy.getMin(), 3), ElementsAre(-5, -5, -5));
    large2.merge(&empty);
    EXPECT_THAT(floats(large2.getMax(), 3), ElementsAre(5, 5, 5));
}

TEST_F(VertexDataTest, ATransformedVolumeIsTheBoxOfItsMovedCorners) {
    VyrnTransform turn;
    // Half of a 90 degree turn about z has sine and cosine sqrt(0.5). It takes (1, 2, 0) to (-2,
    // 1, 0), so the x and y extents of the box trade places.
    turn.postRotate(VyrnQuat(0, 0, std::sqrt(0.5f), std::sqrt(0.5f)));
    VyrnTransform scaled;
    scaled.postScale(10, 10, 10);
    VyrnTransform moved;
    moved.postTranslate(5, 0, 0);
    const struct {
        const char* name;
        const VyrnTransform* transform;
        // The update must give the same box whether or not finalize ran before it.
        bool finalizedFirst;
        std::vector<float> min, max;
    } cases[] = {
        {"turned", &turn, true, {-2, -1, 0}, {2, 1, 0}},
        {"turned before finalizing", &turn, false, {-2, -1, 0}, {2, 1, 0}},
        {"scaled", &scaled, true, {-10, -20, 0}, {10, 20, 0}},
        {"moved before finalizing", &moved, false, {4, -2, 0}, {6, 2, 0}},
    };
    for (const auto& c : cases) {
        VyrnBoundingSphere sphere;
        sphere.add(-1.0f, -2.0f, 0.0f);
        sphere.add(1.0f, 2.0f, 0.0f);
        // This point lies inside the box of the other two, so it must not change the result.
        sphere.add(0.0f, 1.0f, 0.0f);
        if (c.finalizedFirst) {
            sphere.finalize();
        }
        sphere.update(c.transform);
        EXPECT_THAT(floats(sphere.getMin(), 3), Pointwise(FloatNear(1e-5f), c.min)) << c.name;
        EXPECT_THAT(floats(sphere.getMax(), 3), Pointwise(FloatNear(1e-5f), c.max)) << c.name;
        // The sphere holds the box, and so every point moved.
        const Point3D<float> halfDiagonal =
            (Point3D<float>::from(c.max.data()) - Point3D<float>::from(c.min.data())) * 0.5f;
        // The radius is half the diagonal of the expected box: (2, 1, 0) gives sqrt(5) for the
        // turned case, and ten times that when scaled.
        EXPECT_NEAR(sphere.getVolumeRadius(), std::sqrt(halfDiagonal.squaredLength()), 1e-4f)
            << c.name;

        // A merge with a point inside keeps the box rather than collapsing it.
        VyrnBoundingSphere other;
        other.add((c.min[0] + c.max[0]) / 2, 0.0f, 0.0f);
        sphere.merge(&other);
        EXPECT_THAT(floats(sphere.getMin(), 3), Pointwise(FloatNear(1e-5f), c.min))
            << c.name << " merged";
    }
}

TEST_F(VertexDataTest, AnArrayReadsWritesAndConvertsItsComponents) {
    // Five components, or components of three bytes, are refused with null rather than an object
    // in an error state.
    EXPECT_EQ(VyrnVertexArray::create(1, 5, 1), nullptr);
    EXPECT_EQ(VyrnVertexArray::create(1, 3, 3), nullptr);

    VyrnVertexArray* bytes = array<int8_t>(2, {-3, 7});
    // The nines show which entries getValue writes. A two-component vertex gets z = 0 and w = 1
    // filled in, so it reads as a point.
    float value[4] = {9, 9, 9, 9};
    bytes->getValue(0, value);
    EXPECT_THAT(value, ElementsAre(-3, 7, 0, 1));
    EXPECT_FALSE(bytes->set(1, 1, value, true)) << "beyond the last vertex";

    VyrnVertexArray* rgb = array<int8_t>(3, {1, 2, 3, 4, 5, 6});
    // The array is widened in place from three to four components. In an unsigned byte the filler
    // -1 reads as 255, and the existing values move apart to make room for it.
    rgb->addComponent(-1);
    EXPECT_EQ(rgb->getComponentCount(), 4U);
    const auto* widened = rgb->getDataAs<uint8_t>();
    EXPECT_THAT(std::vector<int>(widened, widened + 8), ElementsAre(1, 2, 3, 255, 4, 5, 6, 255));
    // Four components are the limit, so a second call has to leave the array as it is.
    rgb->addComponent(-1);
    EXPECT_EQ(rgb->getComponentCount(), 4U);

    VyrnVertexArray* shorts = array<int16_t>(2, {0x7FFF, -32768});
    VyrnVertexArray* other = array<int16_t>(2, {1, 2});
    EXPECT_TRUE(shorts->isCompatible(other));
    EXPECT_TRUE(shorts->isCompatible(nullptr));
    EXPECT_FALSE(shorts->isCompatible(array<int8_t>(2, {1, 2})));
    // Keeps the high byte of each short: 0x7FFF becomes 127 and -32768 becomes -128. The component
    // type changes too, so the data is read as int8_t afterwards.
    shorts->transformToByte();
    EXPECT_THAT(std::vector<int>(shorts->getDataAs<int8_t>(), shorts->getDataAs<int8_t>() + 2),
                ElementsAre(127, -128));
    const float bias[] = {1, 2};
    // Each component is scaled and then offset by its own bias: 1 * 0.5 + 1 = 1.5 and 2 * 0.5 + 2
    // = 3.
    other->transformToFixed(0.5f, bias);
    EXPECT_THAT(floats(other->getDataAs<float>(), 2), ElementsAre(1.5f, 3.0f));
}

TEST_F(VertexDataTest, APositionArrayRefreshesItsBuffersOverTheWrittenRange) {
    VyrnVertexArray* positions = array<int8_t>(3, {0, 0, 0, 1, 1, 1, 2, 2, 2});
    VyrnVertexBuffer buffer;
    const float bias[] = {1, 2, 3};
    ASSERT_TRUE(buffer.setPositions(positions, 0.5f, bias, true));
    const int8_t moved[] = {4, -2, 0};
    positions->set(2, 1, moved, false);
    // Without notification the buffer keeps the old value of the third vertex, 2 * 0.5 + 1 = 2,
    // although the array already holds 4.
    EXPECT_FLOAT_EQ(buffer.getFixedPositions()[6], 2.0f) << "not told";
    positions->set(2, 1, moved, true);
    EXPECT_THAT(floats(buffer.getFixedPositions(), 9),
                ElementsAre(1, 2, 3, 1.5f, 2.5f, 3.5f, 3, 1, 3));
    // The volume is rebuilt, not just grown. The third vertex used to be (2, 3, 4), and its old y
    // and z must no longer count in the maximum.
    EXPECT_THAT(floats(buffer.getVerticesVolume()->getMax(), 3), ElementsAre(3, 2.5f, 3.5f));
    float scaleBias[4];
    buffer.getPositions(scaleBias);
    EXPECT_THAT(scaleBias, ElementsAre(0.5f, 1, 2, 3));

    VyrnVertexArray* floatPositions = array<float>(3, {1, 2, 3});
    // Float positions are used as they are: scale and bias do not alter them, yet they are stored
    // and come back below.
    buffer.setPositions(floatPositions, 2, bias, true);
    EXPECT_THAT(floats(buffer.getFixedPositions(), 3), ElementsAre(1, 2, 3));
    // Binds the array without touching the stored scale and bias, so the float query still gives 2
    // and (1, 2, 3) from the call before, while the integer query gives 1 and zeros.
    buffer.setPositionsPTR(positions, nullptr);
    int32_t asSet[4];
    buffer.getPositions(asSet);
    EXPECT_THAT(asSet, ElementsAre(1, 0, 0, 0));
    buffer.getPositions(scaleBias);
    EXPECT_THAT(scaleBias, ElementsAre(2, 1, 2, 3));
    EXPECT_FALSE(buffer.setNormals(array<float>(2, {0, 1})));
    // The buffer still exists here, so destroying the arrays also exercises the path where a bound
    // one has to be let go.
    destroy(floatPositions);
    destroy(positions);
}

TEST_F(VertexDataTest, DestroyingAnArrayUnbindsEveryUnitThatHoldsIt) {
    VyrnVertexArray* texCoords = array<float>(2, {0.5f, 0.25f});
    VyrnVertexBuffer first;
    VyrnVertexBuffer second;
    // The same array sits in different units of two buffers, so a single slot for its user would
    // not be enough.
    first.setTexCoords(0, texCoords, 1, nullptr);
    second.setTexCoords(1, texCoords, 1, nullptr);
    const float moved[] = {0.75f, 1};
    texCoords->set(0, 1, moved, true);
    EXPECT_FLOAT_EQ(second.getFixedTexCoords(1)[0], 0.75f);
    destroy(texCoords);
    EXPECT_EQ(first.getTexCoords(0), nullptr);
    EXPECT_EQ(second.getTexCoords(1), nullptr);
    // The float copy derived from the array has to go along with the binding, or it would describe
    // coordinates that no longer exist.
    EXPECT_EQ(second.getFixedTexCoords(1), nullptr);
}

TEST_F(VertexDataTest, ABufferDerivesNormalsColoursAndTextureCoordinates) {
    VyrnVertexBuffer buffer;
    VyrnVertexArray* normals = array<int8_t>(3, {127, 0, 0});
    buffer.setNormals(normals);
    // Signed bytes are normalised by 127, so 127 becomes exactly 1.
    EXPECT_THAT(floats(buffer.getFixedNormals(), 3), ElementsAre(1, 0, 0));
    EXPECT_EQ(buffer.getVertexCount(), 1U);

    VyrnVertexArray* rgb = array<uint8_t>(3, {10, 20, 30});
    buffer.setColors(rgb);
    // Three-component colours carry no alpha, so 255 is assumed: 255 * 0.5 is cut to 127.
    buffer.applyAlphaFactor(0.5f, false);
    EXPECT_THAT(std::vector<int>(buffer.getRGBAColors(), buffer.getRGBAColors() + 4),
                ElementsAre(10, 20, 30, 127));
    VyrnVertexArray* rgba = array<uint8_t>(4, {10, 20, 30, 200});
    buffer.setColors(rgba);
    // The factor 0.5 belongs to the buffer and is applied to the newly bound colours as well: 200
    // * 0.5 = 100.
    EXPECT_EQ(buffer.getRGBAColors()[3], 100) << "the stored factor comes back";

    VyrnVertexArray* texCoords = array<int16_t>(2, {4, 8});
    // The third value has no component to go with, so the unit is expected to report 0 for it
    // instead of 9.
    const float bias[] = {0.5f, 0.5f, 9};
    buffer.setTexCoords(1, texCoords, 2, bias);
    float unit[4];
    EXPECT_EQ(buffer.getTexCoords(1, unit), texCoords);
    EXPECT_THAT(unit, ElementsAre(2, 0.5f, 0.5f, 0));
    // The count runs up to the highest bound unit, so it is 2 although unit 0 is empty.
    EXPECT_EQ(buffer.getTexCoordsCount(), 2U);
    EXPECT_EQ(buffer.getTexCoords(0), nullptr);
    EXPECT_THAT(floats(buffer.getFixedTexCoords(1), 2), ElementsAre(8.5f, 16.5f));
    EXPECT_FALSE(buffer.setTexCoords(2, texCoords, 1, nullptr));

    // The packed colour has alpha in its top byte, then red, green and blue, while the float form
    // puts alpha last. 0x80 is 128 of 255.
    buffer.setDefaultColor(0x80FF0000);
    EXPECT_THAT(floats(buffer.getDefaultColorFloats(), 4), ElementsAre(1, 0, 0, 128.0f / 255));
    const float green[] = {0, 1, 0};
    buffer.updateProperty(258, green, 3, false);
    // Three animated values replace red, green and blue only; the alpha byte 0x80 is kept.
    EXPECT_EQ(buffer.getDefaultColor(), 0x8000FF00U);

    VyrnVec4 vertex;
    VyrnVertexArray* shortPositions = array<int16_t>(3, {-2, 4, 6});
    const float one[] = {1, 1, 1};
    buffer.setPositions(shortPositions, 0.5f, one, true);
    // The vertex comes back scaled and offset: -2 * 0.5 + 1 = 0, 4 * 0.5 + 1 = 3 and 6 * 0.5 + 1 =
    // 4, with w = 1.
    ASSERT_TRUE(buffer.getVertex(0, &vertex));
    EXPECT_THAT((std::vector<float>{vertex.x, vertex.y, vertex.z, vertex.w}),
                ElementsAre(0, 3, 4, 1));
    buffer.setPositions(nullptr, 1, nullptr, true);
    destroy(shortPositions);
    destroy(texCoords);
    destroy(rgba);
    destroy(rgb);
    destroy(normals);
}

TEST_F(VertexDataTest, BoneWeightsAreNormalisedOverAllSetsUnlessTheySumToNothing) {
    VyrnVertexBuffer buffer;
    VyrnVertexArray* positions = array<float>(3, {0, 0, 0, 1, 1, 1});
    buffer.setPositions(positions, 1, nullptr, true);
    VyrnVertexArray* indices0 = array<float>(4, std::vector<float>(8, 0));
    VyrnVertexArray* indices1 = array<float>(4, std::vector<float>(8, 0));
    VyrnVertexArray* weights0 = array<float>(4, {0.2f, 0.2f, 0, 0, 1, 0, 0, 0});
    VyrnVertexArray* weights1 = array<float>(4, {0.1f, 0.1f, 0, 0, -1, 0, 0, 0});
    EXPECT_FALSE(buffer.setBoneInfluences(indices0, array<float>(3, {0, 0, 0}), 0, false));
    // Normalising waits for the last set, because the sum is not known until all of a vertex's
    // weights are bound.
    ASSERT_TRUE(buffer.setBoneInfluences(indices0, weights0, 0, false));
    ASSERT_TRUE(buffer.setBoneInfluences(indices1, weights1, 1, true));
    // The first vertex sums to 0.2 + 0.2 + 0.1 + 0.1 = 0.6, so 0.2 becomes 1/3 and 0.1 becomes
    // 1/6, written into the arrays themselves. The second sums to 1 - 1 = 0 and stays unchanged,
    // as dividing by it would give infinities.
    EXPECT_THAT(floats(weights0->getDataAs<float>(), 8),
                ElementsAre(FloatEq(1.0f / 3), FloatEq(1.0f / 3), 0, 0, 1, 0, 0, 0));
    EXPECT_THAT(floats(weights1->getDataAs<float>(), 2),
                ElementsAre(FloatEq(1.0f / 6), FloatEq(1.0f / 6)));
    EXPECT_FLOAT_EQ(weights1->getDataAs<float>()[4], -1.0f);

    // Bone numbers come in any component type, four to a vertex; weights only as floats.
    VyrnVertexArray* byteBones = array<int8_t>(4, {0, 1, 2, 3, 3, 2, 1, 0});
    EXPECT_TRUE(buffer.setBoneInfluences(byteBones, weights0, 2, false));
    EXPECT_EQ(buffer.getBoneIndices(2), byteBones);
    EXPECT_TRUE(buffer.setBoneInfluences(array<int16_t>(4, std::vector<int16_t>(8, 1)), weights1, 3,
                                         false));
    EXPECT_FALSE(
        buffer.setBoneInfluences(array<int8_t>(3, std::vector<int8_t>(6, 0)), weights0, 2, false));
    EXPECT_FALSE(
        buffer.setBoneInfluences(byteBones, array<int8_t>(4, std::vector<int8_t>(8, 0)), 2, false));
    // One vertex of bone numbers does not match two vertices of weights.
    EXPECT_FALSE(buffer.setBoneInfluences(array<int8_t>(4, {0, 1, 2, 3}), weights0, 2, false));
    // The refused calls must leave the slot as the last accepted one set it.
    EXPECT_EQ(buffer.getBoneIndices(2), byteBones);
}

TEST_F(VertexDataTest, AttributesFollowTheirArraysIntoCopiesByExactName) {
    VyrnVertexBuffer buffer;
    VyrnVertexArray* byteCoords = array<int8_t>(2, {1, 2});
    ASSERT_TRUE(buffer.setAttribute("a_texcoord", byteCoords, 7, 1));
    EXPECT_EQ(buffer.getVertexCount(), 1U);
    int32_t words[2];
    float defaults[4];
    EXPECT_EQ(buffer.getAttribute("a_texcoord", words, defaults), byteCoords);
    EXPECT_THAT(words, ElementsAre(7, 1));
    // A constant value replaces the array under the same name, so the query returns null and fills
    // the defaults instead.
    buffer.setAttribute("a_texcoord", 0.5f, 0.5f, 0, 1);
    EXPECT_EQ(buffer.getAttribute("a_texcoord", words, defaults), nullptr);
    EXPECT_THAT(defaults, ElementsAre(0.5f, 0.5f, 0, 1));
    EXPECT_EQ(buffer.getVertexCount(), 1U) << "the count that the first array set stays";
    EXPECT_EQ(buffer.getLocation("missing"), -1);

    VyrnVertexArray* positions = array<float>(3, {1, 2, 3});
    VyrnVertexArray* unit0 = array<float>(2, {0, 1});
    buffer.setPositions(positions, 1, nullptr, true);
    buffer.setTexCoords(0, unit0, 1, nullptr);
    buffer.setAttribute("a_position", positions, 0, 0);
    // The two names differ only in the case of one letter. In the copy, the exact one follows the
    // unit's new array, while the other goes on naming the original array.
    buffer.setAttribute("a_texCoord0", unit0, 0, 0);
    buffer.setAttribute("a_texcoord0", unit0, 0, 0);
    VyrnVertexBuffer copy(buffer);
    EXPECT_NE(copy.getPositions(), positions);
    EXPECT_EQ(copy.getAttribute("a_position", nullptr, nullptr), copy.getPositions());
    EXPECT_EQ(copy.getAttribute("a_texCoord0", nullptr, nullptr), copy.getTexCoords(0));
    EXPECT_EQ(copy.getAttribute("a_texcoord0", nullptr, nullptr), unit0);
    EXPECT_THAT(floats(copy.getFixedPositions(), 3), ElementsAre(1, 2, 3));
    destroy(positions);
    EXPECT_NE(copy.getPositions(), nullptr) << "the copy owns its own";
    // An attribute of the copy still names this array, so destroying it has to reach the copy as
    // well as the original buffer.
    destroy(unit0);
    destroy(byteCoords);
}

// A mesh that takes another mesh's geometry draws the other's positions: the deformed copy of
// its own old ones, which drawing and picking prefer, is freed with it.
TEST_F(VertexDataTest, AMeshThatTakesAnothersGeometryDropsItsDeformedPositions) {
    // Both buffers are on the heap because the test deletes them at chosen moments, one of them
    // before the mesh that used it.
    auto* mine = new VyrnVertexBuffer;
    auto* theirs = new VyrnVertexBuffer;
    mine->setPositions(array<float>(3, {1, 2, 3}), 1, nullptr, true);
    theirs->setPositions(array<float>(3, {7, 8, 9}), 1, nullptr, true);
    auto* deformed = new VyrnMesh;
    deformed->setVertexBuffer(mine);
    ASSERT_TRUE(deformed->initDeformedVB());
    VyrnMesh other;
    other.setVertexBuffer(theirs);
    ASSERT_TRUE(deformed->referenceTo(&other));
    EXPECT_EQ(deformed->getDeformedVertexBuffer(), nullptr);
    EXPECT_EQ(deformed->getDeformedFloatPositions(), nullptr);
    // A deformer that comes later starts from the positions now shared.
    ASSERT_TRUE(deformed->initDeformedVB());
    EXPECT_THAT(floats(deformed->getDeformedFloatPositions(), 3), ElementsAre(7, 8, 9));
    // The old buffer no longer lists the mesh: it goes first without reaching it.
    delete mine;
    delete deformed;
    // This mesh outlives the buffer it is bound to, so it lets go before the buffer is deleted.
    other.setVertexBuffer(nullptr);
    delete theirs;
}

TEST_F(VertexDataTest, MeshesLoseABufferThatGoesAndABufferLosesAMeshThatGoes) {
    auto* buffer = new VyrnVertexBuffer;
    VyrnVertexArray* positions = array<float>(3, {1, 2, 3});
    buffer->setPositions(positions, 1, nullptr, true);
    VyrnMesh first;
    auto* second = new VyrnMesh;
    first.setVertexBuffer(buffer);
    // Binding the same buffer twice must not upset the list of meshes that the buffer walks when
    // it is deleted.
    first.setVertexBuffer(buffer);
    second->setVertexBuffer(buffer);
    // A mesh with a deformed buffer of its own is reached as well.
    VyrnMesh deformed;
    deformed.setVertexBuffer(buffer);
    ASSERT_TRUE(deformed.initDeformedVB());
    float min[3];
    float max[3];
    first.calculateAABB(min, max);
    EXPECT_THAT(min, ElementsAre(1, 2, 3));
    EXPECT_THAT(max, ElementsAre(1, 2, 3));
    // The mesh goes before its buffer, which must forget it; otherwise deleting the buffer would
    // write into freed memory.
    delete second;
    delete buffer;
    EXPECT_EQ(first.getVertexBuffer(), nullptr);
    // The bounds came from the lost buffer, so the mesh volume has to be inactive again.
    EXPECT_FALSE(first.getMeshVolume()->isActive());
    EXPECT_EQ(deformed.getVertexBuffer(), nullptr);
    destroy(positions);
}

/// Whether any role or attribute of the buffer still names the array at that address.
bool namesArray(const VyrnVertexBuffer& buffer, const void* gone) {
    // Only addresses are compared, so the array may already be deleted when this is called.
    std::vector<const VyrnVertexArray*> named = {buffer.getPositions(), buffer.getNormals(),
                                                 buffer.getColors(), buffer.getTexCoords(0),
                                                 buffer.getTexCoords(1)};
    for (uint32_t slot = 0; slot < VyrnVertexBuffer::kBoneSlots; ++slot) {
        named.push_back(buffer.getBoneIndices(slot));
        named.push_back(buffer.getBoneWeights(slot));
    }
    for (const VyrnVertexBuffer::Attribute& attribute : buffer.getAttributes()) {
        named.push_back(attribute.array);
    }
    return std::find(named.begin(), named.end(), gone) != named.end();
}

TEST_F(VertexDataTest, ABufferKeepsNoArrayThatIsGone) {
    const struct {
        const char* name;
        /// Ends with the array gone, and gives its address.
        std::function<const void*(VyrnVertexBuffer&)> sequence;
        /// What once read the array after it was gone.
        std::function<void(VyrnVertexBuffer&)> use;
    } cases[] = {
        {"positions bound unobserved, then set again, then destroyed",
         [this](VyrnVertexBuffer& buffer) {
             VyrnVertexArray* positions = array<float>(3, {1, 2, 3});
             buffer.setPositionsPTR(positions, nullptr);
             // Binding the same pointer again must still register the buffer with the array. If it
             // were skipped as no change, destroying the array would leave the buffer pointing at
             // freed memory.
             buffer.setPositions(positions, 1, nullptr, true);
             destroy(positions);
             return static_cast<const void*>(positions);
         },
         [](VyrnVertexBuffer& buffer) {
             VyrnMorphingMesh morphing;
             EXPECT_TRUE(morphing.init(&buffer, nullptr, nullptr, nullptr, 0));
         }},
        {"an adopted unit that an attribute also names, bound anew",
         [this](VyrnVertexBuffer& buffer) {
             VyrnVertexArray* shared = array<float>(3, {1, 2, 3});
             mArrays.pop_back(); // the buffer deletes it
             buffer.setAttribute("a_position", shared, 0, 0);
             buffer.setTexCoords(1, shared, 1, nullptr);
             EXPECT_TRUE(buffer.adopt(shared));
             // Unbinding the unit makes the buffer delete the array it adopted. The attribute
             // still names that array and has to be cleared in the same step.
             buffer.setTexCoords(1, nullptr, 1, nullptr);
             return static_cast<const void*>(shared);
         },
         [](VyrnVertexBuffer& buffer) {
             VyrnSkinnedMesh skinned;
             // Duplicating the mesh copies the buffer with its attributes, which would read the
             // freed array if one still named it.
             ASSERT_TRUE(skinned.init(&buffer, nullptr, nullptr));
             delete skinned.createDuplicate();
         }},
    };
    for (const auto& c : cases) {
        VyrnVertexBuffer buffer;
        // The check for leftovers comes before the use, so that a stale pointer is reported by
        // name before anything can follow it.
        const void* gone = c.sequence(buffer);
        EXPECT_FALSE(namesArray(buffer, gone)) << c.name;
        c.use(buffer);
    }
}

TEST_F(VertexDataTest, AMorphedBufferLetsGoOfTheArraysItCopiedOnlyThroughItsSetters) {
    // The morphed buffer owns copies of the base's arrays, which its attributes name; morphing
    // writes into those copies and never binds another array in their place.
    VyrnVertexBuffer base;
    VyrnVertexArray* colors = array<int8_t>(4, {1, 2, 3, 4});
    base.setPositions(array<float>(3, {1, 2, 3}), 1, nullptr, true);
    base.setColors(colors);
    base.setAttribute("a_color", colors, 0, 1);
    VyrnMorphingMesh morphing;
    // The base serves as its own only target, which is enough to run the morphing step without
    // further geometry.
    VyrnVertexBuffer* targets[] = {&base};
    ASSERT_TRUE(morphing.init(&base, targets, nullptr, nullptr, 1));
    VyrnVertexBuffer* morphed = morphing.getMorphedVertexBuffer();
    const VyrnVertexArray* copied = morphed->getColors();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(morphed->getAttribute("a_color", nullptr, nullptr), copied);
    morphing.updateVertexBuffer();
    EXPECT_EQ(morphed->getColors(), copied);

    // Only a caller that binds other colours there makes the buffer delete its copy.
    morphed->setColors(array<int8_t>(4, {5, 6, 7, 8}));
    // The new colours were allocated while the copy was still alive, so the two addresses cannot
    // coincide and the comparison is meaningful.
    EXPECT_FALSE(namesArray(*morphed, copied));
    int32_t words[2];
    // The attribute is cleared rather than moved to the new colours, since the setter binds only
    // the colour role.
    EXPECT_EQ(morphed->getAttribute("a_color", words, nullptr), nullptr);
}

} // namespace
