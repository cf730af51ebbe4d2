/*
 * Checks how triangle strips expand into triangles and join into one strip, and how cameras build,
 * validate, animate and load their projections. Tests either construct the objects directly or
 * write records to a model file and load it through the shared fixture. Loaded objects arrive in
 * mObjects in the order their records were added, so the tests cast them by position. Where a call
 * is expected to fail, the test usually reads the engine's error code straight after it, since the
 * code tells apart failures that share one return value.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Animation/VyrnAnimatedProperty.h"
#include "Geometry/VyrnTriangleStripArray.h"
#include "IO/VyrnMyLoader.h"
#include "ModelWriter/ModelFile.h"
#include "Scene/VyrnCameraAim.h"
#include "support/EngineTest.h"

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

// Owns the loaded objects. A test that loads twice has to empty mObjects itself before the second
// load; the destructor frees what is left at the end.
class StripsAndCameraTest : public EngineTest {
protected:
    ~StripsAndCameraTest() override { deleteObjects(mObjects); }

    /// The objects of a model file, or none when it does not load.
    bool load(const ModelFile& model) {
        // Each call writes the same file name, so a later model replaces the earlier one. The base
        // directory lets the loader find it by its bare name.
        mFolder.write("model.my", model.bytes());
        VyrnMyLoader* loader = VyrnMyLoader::Instance();
        loader->setBaseDirectory(mFolder.path().c_str());
        return loader->load("model.my", &mObjects);
    }

    // The count has to come first, because getIndices fills the caller's buffer without being told
    // its size. It counts triangle corners rather than strip indices: strips of 3 and 4 hold 1 + 2
    // triangles, which makes 9.
    static std::vector<int32_t> triangles(VyrnTriangleStripArray& strips) {
        std::vector<int32_t> out(strips.getIndexCount());
        strips.getIndices(out.data());
        return out;
    }

    VyrnObjectList mObjects;
};

TEST_F(StripsAndCameraTest, StripsBecomeTrianglesInOneWinding) {
    const uint32_t lengths[] = {3, 4};
    VyrnTriangleStripArray implicit(10, lengths, 2);
    // Strips without explicit indices number their vertices from 10 on: 10 to 12, then 13 to 16.
    // The second triangle of a strip naturally winds the other way, so its first two corners are
    // swapped and 14, 15, 16 comes out as 15, 14, 16.
    EXPECT_THAT(triangles(implicit), ElementsAre(10, 11, 12, 13, 14, 15, 15, 14, 16));
    EXPECT_EQ(implicit.getIndexSpan(), 6U);
    // The highest index is 16, so 17 is the smallest vertex count that passes. With 10 vertices
    // even the first index is out of range, and that gets a different error.
    EXPECT_TRUE(implicit.checkRange(17));
    EXPECT_FALSE(implicit.checkRange(16));
    EXPECT_EQ(takeError(), kErrIndexBeyondVertices);
    EXPECT_FALSE(implicit.checkRange(10));
    EXPECT_EQ(takeError(), kErrStripBeyondVertices);

    const uint32_t indices[] = {5, 9, 7, 3};
    const uint32_t one[] = {4};
    VyrnTriangleStripArray explicitStrips(indices, 4, one, 1);
    // The swap applies to explicit indices as well: the second triangle 9, 7, 3 becomes 7, 9, 3.
    EXPECT_THAT(triangles(explicitStrips), ElementsAre(5, 9, 7, 7, 9, 3));
    EXPECT_FALSE(explicitStrips.checkRange(9));
    EXPECT_TRUE(explicitStrips.checkRange(10));

    const uint32_t far[] = {70000, 1, 2};
    const uint32_t three[] = {3};
    VyrnTriangleStripArray wide(far, 3, three, 1);
    // Explicit indices are stored in 16 bits, and 70000 - 65536 leaves 4464. The span still
    // reports the full 70000, which the stored values can no longer show.
    EXPECT_EQ(wide.getExplicitIndices()[0], 4464);
    EXPECT_EQ(wide.getIndexSpan(), 70000U);

    const uint32_t tooLong[] = {5};
    // A strip of 5 needs more than the 4 indices given. A constructor has no result to return, so
    // the refusal shows as an array without strips.
    VyrnTriangleStripArray refused(indices, 4, tooLong, 1);
    EXPECT_EQ(refused.getStripCount(), 0U) << "strips may not reach past their indices";

    VyrnTriangleStripArray none(0, nullptr, 0);
    // Seven consecutive indices span 6, one less than their count; for no indices the same
    // subtraction, 0 - 1, is 0xFFFFFFFF in unsigned 32 bits. The range check must still pass, as
    // nothing is drawn.
    EXPECT_EQ(none.getIndexSpan(), 0xFFFFFFFFU);
    EXPECT_TRUE(none.checkRange(0));
}

TEST_F(StripsAndCameraTest, SingleTrianglesAreFoundOnceCountedAndStripsJoinEvenly) {
    const uint32_t lengths[] = {4, 3};
    VyrnTriangleStripArray strips(0, lengths, 2);
    int32_t out[4];
    EXPECT_FALSE(strips.getTriangleIndexes(0, out)) << "before any count";
    // This call is what makes the lookups below work, so it has to precede them. Strips of 4 and 3
    // give 2 + 1 triangles, which leaves 0 to 2 as valid numbers.
    EXPECT_EQ(strips.getNumTriangles(), 3U);
    ASSERT_TRUE(strips.getTriangleIndexes(1, out));
    // The corners come in strip order, not swapped as in the triangle list. The fourth entry is 1
    // for the second triangle of its strip and 0 for the first, so a caller can tell which way the
    // corners turn.
    EXPECT_THAT(out, ElementsAre(1, 2, 3, 1));
    ASSERT_TRUE(strips.getTriangleIndexes(2, out));
    EXPECT_THAT(out, ElementsAre(4, 5, 6, 0));
    EXPECT_FALSE(strips.getTriangleIndexes(3, out));

    // Strips are joined by repeating the last index of one and the first of the next. After an odd
    // length one more repeat is needed: 3 and 4 give 0, 1, 2, 2, 3, 3 before the second strip,
    // which so starts at the even position 6.
    const struct {
        std::vector<uint32_t> indices;
        std::vector<uint32_t> lengths;
        std::vector<uint16_t> joined;
    } cases[] = {
        {{0, 1, 2, 3, 4, 5, 6}, {3, 4}, {0, 1, 2, 2, 3, 3, 3, 4, 5, 6}},
        {{0, 1, 2, 3, 4, 5, 6}, {4, 3}, {0, 1, 2, 3, 3, 4, 4, 5, 6}},
        {{0, 1, 2}, {3}, {0, 1, 2}},
    };
    for (const auto& c : cases) {
        VyrnTriangleStripArray joined(c.indices.data(), c.indices.size(), c.lengths.data(),
                                      c.lengths.size());
        // The faces have to be taken first, since optimize changes the strips in place.
        const std::vector<int32_t> before = triangles(joined);
        joined.optimize();
        ASSERT_EQ(joined.getStripCount(), 1U);
        EXPECT_EQ(joined.getStripLength(0), c.joined.size());
        const uint16_t* stored = joined.getExplicitIndices();
        EXPECT_THAT(std::vector<uint16_t>(stored, stored + c.joined.size()),
                    ElementsAreArray(c.joined));
        // The joined strip draws the same faces, in the same winding, among degenerate ones.
        std::vector<int32_t> after = triangles(joined);
        std::vector<int32_t> kept;
        // A triangle with a repeated index has no area and is skipped. In the first case ten
        // indices make eight triangles, of which five are such fillers and three remain.
        for (size_t i = 0; i < after.size(); i += 3) {
            if (after[i] != after[i + 1] && after[i + 1] != after[i + 2] &&
                after[i] != after[i + 2]) {
                kept.insert(kept.end(), after.begin() + i, after.begin() + i + 3);
            }
        }
        // Corner order counts in this comparison, so a strip joined at an odd position would fail
        // with its faces turned.
        EXPECT_EQ(kept, before);
    }
}

TEST_F(StripsAndCameraTest, StripRecordsAreReadAndOverlongOnesRefused) {
    ModelFile model;
    TriangleStripsRecord strips;
    strips.indices = {0, 1, 2};
    strips.stripLengths = {3};
    model.add(strips);
    TriangleStripsRecord implicit;
    implicit.stripLengths = {4, 3};
    model.add(implicit);
    ASSERT_TRUE(load(model));
    auto* read = static_cast<VyrnTriangleStripArray*>(mObjects[0]);
    EXPECT_EQ(read->getExplicitIndexCount(), 3U);
    auto* readImplicit = static_cast<VyrnTriangleStripArray*>(mObjects[1]);
    EXPECT_EQ(readImplicit->getIndexSpan(), 6U);

    ModelFile bad;
    // The record still holds the three indices from above, so a length of 4 reaches one past them.
    strips.stripLengths = {4};
    bad.add(strips);
    deleteObjects(mObjects);
    EXPECT_FALSE(load(bad));
    EXPECT_EQ(takeError(), kErrMalformedData);
}

TEST_F(StripsAndCameraTest, ProjectionsHaveTheirMatrices) {
    VyrnCamera camera;
    EXPECT_EQ(camera.getProjectionKind(), VyrnCamera::kGeneric);
    EXPECT_TRUE(camera.getProjectionTransform().isIdentity());
    const auto elements = [&] {
        const float* m = camera.getProjectionTransform().elements();
        return std::vector<float>(m, m + 16);
    };
    camera.setPerspective(90, 2, 1, 3);
    // The elements are in row order. With tan(45°) = 1 the first is 1 / aspect = 0.5; the depth
    // row is -(3 + 1) / (3 - 1) = -2 and -2 * 3 * 1 / (3 - 1) = -3.
    EXPECT_THAT(elements(), ElementsAre(0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -3, 0, 0, -1, 0));
    camera.set(nullptr);
    EXPECT_EQ(camera.getProjectionKind(), VyrnCamera::kParallel);
    EXPECT_THAT(elements(), ElementsAre(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1));
    camera.setScreen(0, 0, 640, 480);
    // The scale 2 / 640 with offset -1 takes x = 0 to -1 and x = 640 to 1; y does the same over
    // 480.
    EXPECT_THAT(elements(),
                ElementsAre(2.0f / 640, 0, 0, -1, 0, 2.0f / 480, 0, -1, 0, 0, -1, 0, 0, 0, 0, 1));
    // Equal near and far distances would divide by far - near = 0. The camera accepts the values
    // but has no projection, and its depth scale is 1 meanwhile.
    camera.setPerspective(60, 1, 1, 1);
    EXPECT_FALSE(camera.isProjectionValid());
    EXPECT_EQ(camera.getDepthScale(), 1.0f);
    VyrnTransform out;
    EXPECT_EQ(camera.getProjection(&out), 0);
    EXPECT_EQ(takeError(), kErrUndefinedProjection);
}

TEST_F(StripsAndCameraTest, AProjectionIsValidWhileItsValuesMakeOne) {
    const struct {
        const char* name;
        // A plain function pointer, so the lambdas below may not capture anything.
        void (*apply)(VyrnCamera&);
        bool valid;
    } cases[] = {
        {"perspective", [](VyrnCamera& c) { c.setPerspective(60, 1, 1, 100); }, true},
        {"field 0", [](VyrnCamera& c) { c.setPerspective(0, 1, 1, 100); }, false},
        {"field 180", [](VyrnCamera& c) { c.setPerspective(180, 1, 1, 100); }, false},
        {"field NaN", [](VyrnCamera& c) { c.setPerspective(NAN, 1, 1, 100); }, false},
        {"aspect 0", [](VyrnCamera& c) { c.setPerspective(60, 0, 1, 100); }, false},
        {"equal distances", [](VyrnCamera& c) { c.setPerspective(60, 1, 1, 1); }, false},
        {"parallel", [](VyrnCamera& c) { c.setParallel(2, 1, -1, 1); }, true},
        {"height 0", [](VyrnCamera& c) { c.setParallel(0, 1, -1, 1); }, false},
        {"parallel aspect 0", [](VyrnCamera& c) { c.setParallel(2, 0, -1, 1); }, false},
        {"device 0 x 0",
         [](VyrnCamera& c) {
             c.setPerspective(60, 1, 1, 100);
             c.applyDeviceAspectRatio(0, 0);
         },
         false},
        {"field animated below 0",
         [](VyrnCamera& c) {
             // Starts from a valid projection, so that the animated value alone decides. It is
             // clamped from -5 to 0, and a field of 0 is invalid.
             c.setPerspective(60, 1, 1, 100);
             const float field = -5;
             c.updateProperty(kAnimFieldOfView, &field, 1, false);
         },
         false},
        // A new camera has no clipping distances, which a screen projection needs none of.
        {"screen", [](VyrnCamera& c) { c.setScreen(0, 0, 640, 480); }, true},
        {"screen of width 0", [](VyrnCamera& c) { c.setScreen(0, 0, 0, 480); }, false},
        {"generic", [](VyrnCamera& c) { c.setGeneric(VyrnTransform().elements()); }, true},
        // Each of these follows an invalid projection, which must not stay invalid.
        {"perspective again",
         [](VyrnCamera& c) {
             c.setPerspective(60, 1, 1, 1);
             c.setPerspective(60, 1, 1, 100);
         },
         true},
        {"near animated onto far and back",
         [](VyrnCamera& c) {
             c.setPerspective(60, 1, 1, 100);
             // At 100 the near distance equals the far one and the projection is lost; at 1 it has
             // to come back without a new setPerspective.
             for (const float near : {100.0f, 1.0f}) {
                 c.updateProperty(kAnimNearDistance, &near, 1, false);
             }
         },
         true},
        {"screen after equal distances",
         [](VyrnCamera& c) {
             c.setParallel(2, 1, 1, 1);
             c.setScreen(0, 0, 640, 480);
         },
         true},
    };
    for (const auto& c : cases) {
        VyrnCamera camera;
        c.apply(camera);
        EXPECT_EQ(camera.isProjectionValid(), c.valid) << c.name;
        VyrnTransform out;
        // The flag, the result of getProjection and the error code must agree, or callers that
        // check different ones would disagree about the same camera.
        EXPECT_EQ(camera.getProjection(&out) != 0, c.valid) << c.name;
        EXPECT_EQ(takeError(), c.valid ? kErrNone : kErrUndefinedProjection) << c.name;
        if (c.valid) {
            const float* m = out.elements();
            EXPECT_TRUE(std::all_of(m, m + 16, [](float v) { return std::isfinite(v); })) << c.name;
        }
    }
}

TEST_F(StripsAndCameraTest, AnimatedProjectionsAreClampedByKind) {
    const struct {
        bool perspective;
        float value;
        // A perspective field is an angle and stops at 180. In a parallel projection the same
        // property is a height, so 300 stays, while negative values become 0 in both.
        float stored;
    } cases[] = {{true, 200, 180}, {true, -5, 0}, {false, -5, 0}, {false, 300, 300}};
    for (const auto& c : cases) {
        VyrnCamera camera;
        if (c.perspective) {
            camera.setPerspective(60, 1, 1, 10);
        } else {
            camera.setParallel(2, 1, 1, 10);
        }
        // Both flags are cleared after the setup, so that whatever is raised below comes from the
        // animated property.
        camera.clearViewRefresh();
        camera.clearProjectionRefresh();
        camera.updateProperty(kAnimFieldOfView, &c.value, 1, false);
        EXPECT_EQ(camera.getFieldOfView(), c.stored) << c.value;
        EXPECT_TRUE(camera.needsProjectionRefresh());
        EXPECT_FALSE(camera.needsViewRefresh());
    }
    VyrnCamera camera;
    camera.setPerspective(60, 1, 1, 10);
    camera.clearProjectionRefresh();
    camera.clearViewRefresh();
    const float moved[] = {1, 2, 3};
    camera.updateProperty(kAnimTranslation, moved, 3, false);
    EXPECT_TRUE(camera.needsViewRefresh());
    EXPECT_FALSE(camera.needsProjectionRefresh());
    // The aspect ratio is width over height, 480 / 800 = 0.6. A screen projection ignores the
    // device, or the second call would give 100 / 10 = 10.
    camera.applyDeviceAspectRatio(480, 800);
    EXPECT_FLOAT_EQ(camera.getAspectRatio(), 0.6f);
    camera.setScreen(0, 0, 10, 10);
    camera.applyDeviceAspectRatio(100, 10);
    EXPECT_FLOAT_EQ(camera.getAspectRatio(), 0.6f);
}

TEST_F(StripsAndCameraTest, CameraRecordsLoadAndDuplicate) {
    ModelFile model;
    CameraRecord screen;
    screen.projection = CameraRecord::kScreen;
    model.add(screen);
    CameraRecord generic;
    generic.projection = CameraRecord::kGeneric;
    generic.matrix = {2, 0, 0, 1, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    model.add(generic);
    CameraAimRecord aim;
    // A zero vector gives no direction, so the camera has to keep the up vector it already had.
    aim.up = {0, 0, 0};
    aim.lookAt = {0, 0, -5};
    model.add(aim);
    ASSERT_TRUE(load(model));
    auto* first = static_cast<VyrnCamera*>(mObjects[0]);
    EXPECT_EQ(first->getProjectionKind(), VyrnCamera::kGeneric);
    EXPECT_TRUE(first->getProjectionTransform().isIdentity());
    auto* second = static_cast<VyrnCamera*>(mObjects[1]);
    auto* copy = static_cast<VyrnCamera*>(second->createDuplicate());
    EXPECT_THAT(std::vector<float>(copy->getProjectionTransform().elements(),
                                   copy->getProjectionTransform().elements() + 4),
                ElementsAre(2, 0, 0, 1));
    delete copy;
    auto* aimed = static_cast<VyrnCameraAim*>(mObjects[2]);
    VyrnTransform composite;
    // From the origin towards (0, 0, -5) no rotation is needed, so the diagonal of the composite
    // is expected to be 1.
    aimed->getCompositeTransform(&composite);
    // Looking down -z with the up vector it kept, (0, 1, 0).
    EXPECT_NEAR(composite[0], 1, 1e-6f);
    EXPECT_NEAR(composite[5], 1, 1e-6f);
    EXPECT_NEAR(composite[10], 1, 1e-6f);
}

TEST_F(StripsAndCameraTest, AnAimingCameraTestsSpheresAgainstItsSides) {
    VyrnCameraAim camera;
    camera.setPerspective(90, 1, 1, 100);
    camera.setCulling(90, 1, 1, 100);
    camera.updateWorldTransform();
    // The left side passes through the eye at 45 degrees, and (-12, 0, -10) lies sqrt(2)
    // outside it.
    const float outside[] = {-12, 0, -10};
    // The distance is (12 - 10) / sqrt(2), about 1.41: radius 1 falls short of the side and radius
    // 2 crosses it.
    EXPECT_FALSE(camera.containsSphere(outside, 1, false, false));
    EXPECT_TRUE(camera.containsSphere(outside, 2, false, false));
    const float inside[] = {0, 0, -10};
    EXPECT_TRUE(camera.containsSphere(inside, 1, true, true));
    const float beforeNear[] = {0, 0, -0.5f};
    // This sphere reaches only to z = -0.75, short of the near distance 1. It counts as contained
    // until the first flag asks for the near side to be tested.
    EXPECT_TRUE(camera.containsSphere(beforeNear, 0.25f, false, false));
    EXPECT_FALSE(camera.containsSphere(beforeNear, 0.25f, true, false));
}

} // namespace
