/*
 * Sets the transform components of `VyrnNode` objects, feeds them animation samples and links them
 * by constraints, then compares the outcome with values worked out by hand. Results are often read
 * from the composite matrix, which lists its elements row by row and multiplies column vectors, so
 * the translation sits at indices 3, 7 and 11. Quaternions are passed as x, y, z, w, and
 * angle-axis values with the angle in degrees first.
 */
#include <gmock/gmock.h>

#include <array>
#include <climits>
#include <cmath>

#include "Animation/VyrnAnimatedProperty.h"
#include "Geometry/VyrnConstraint.h"
#include "Scene/VyrnNode.h"
#include "support/EngineTest.h"

namespace {

using testing::ElementsAre;
using testing::FloatNear;
using testing::Pointwise;

class TransformableTest : public EngineTest {
protected:
    static std::vector<float> elementsOf(VyrnNode& node) {
        VyrnTransform composite;
        node.getCompositeTransform(&composite);
        return {composite.elements(), composite.elements() + 16};
    }

    // The result includes the node's translation; a caller that wants a direction subtracts the
    // position.
    static Point3D<float> map(VyrnNode& node, Point3D<float> point) {
        VyrnTransform composite;
        node.getCompositeTransform(&composite);
        return composite.transformPoint(point);
    }
};

TEST_F(TransformableTest, PivotsComposeAroundTheRotationAndTheScale) {
    VyrnNode node;
    node.setTranslation(1, 2, 3);
    node.setRotatePivot(1, 0, 0);
    node.setScalePivot(1, 0, 0);
    node.setScale(2, 2, 2);
    // T(2, 2, 3) x S(2) x T(-1, 0, 0).
    const Point3D<float> mapped = map(node, {2, 0, 0});
    // The scale pivot takes x = 2 to 1, the scale doubles it to 2, and translation plus pivot add
    // 1 + 1, which gives 4. Without a rotation the rotate pivot cancels out.
    EXPECT_FLOAT_EQ(mapped.x, 4);
    EXPECT_FLOAT_EQ(mapped.y, 2);
    EXPECT_FLOAT_EQ(mapped.z, 3);

    // A quarter turn about z about the rotate pivot, with an offset.
    node.setScale(1, 1, 1);
    node.setScalePivot(0, 0, 0);
    node.setTranslation(0, 0, 0);
    node.setRotateOffset(0, 0, 5);
    node.setOrientation(90, 0, 0, 1);
    // Of the first half only the rotate pivot (1, 0, 0) is left. The point lies (1, 0, 0) from it,
    // turns to (0, 1, 0), and adding pivot and offset gives (1, 1, 5).
    const Point3D<float> turned = map(node, {2, 0, 0});
    EXPECT_NEAR(turned.x, 1, 1e-6);
    EXPECT_NEAR(turned.y, 1, 1e-6);
    EXPECT_NEAR(turned.z, 5, 1e-6);
}

TEST_F(TransformableTest, LookingAtATargetTurnsMinusZToItAndYTowardsUp) {
    const struct {
        Point3D<float> position;
        Point3D<float> target;
        Point3D<float> up;
        Point3D<float> minusZ;
        Point3D<float> y;
    } cases[] = {
        {{0, 0, 0}, {5, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}},
        // The target is taken from the node's own position; up need not be a unit vector.
        {{2, 0, 0}, {2, 0, 7}, {0, 3, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 0, 0}, {0, -4, 0}, {1, 0, 0}, {0, -1, 0}, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        VyrnNode node;
        node.setTranslation(c.position.x, c.position.y, c.position.z);
        // In the second case the node stands at (2, 0, 0), so the target (2, 0, 7) lies along (0,
        // 0, 1); read as a bare direction it would lean towards x. In the third the view runs
        // along -y, where an up of (0, 1, 0) would be parallel to it and leave the roll open.
        node.setOrientationLookAt(c.target.x, c.target.y, c.target.z, c.up.x, c.up.y, c.up.z);
        const Point3D<float> minusZ = map(node, {0, 0, -1}) - c.position;
        const Point3D<float> y = map(node, {0, 1, 0}) - c.position;
        // Two axes fix the whole rotation, as the third is their cross product.
        EXPECT_THAT(
            std::vector<float>({minusZ.x, minusZ.y, minusZ.z, y.x, y.y, y.z}),
            Pointwise(FloatNear(1e-5f), std::vector<float>({c.minusZ.x, c.minusZ.y, c.minusZ.z,
                                                            c.y.x, c.y.y, c.y.z})))
            << c.target.x << " " << c.target.y << " " << c.target.z;
    }
}

TEST_F(TransformableTest, QuaternionsWithoutVectorPartAddNoRotation) {
    // -1 is the negative of the identity quaternion and stands for the same rotation. With 0 the
    // quaternion has no length to normalise by and must still come out as the identity.
    for (const float w : {-1.0f, 0.0f}) {
        VyrnNode node;
        node.setOrientationQuat(0, 0, 0, w);
        VyrnTransform composite;
        node.getCompositeTransform(&composite);
        EXPECT_TRUE(composite.isIdentity()) << w;
    }
}

TEST_F(TransformableTest, AngleAxisIsRecomputedFromAStoredQuaternion) {
    VyrnNode node;
    node.setOrientationQuat(0, 0.7071068f, 0, 0.7071068f);
    float angleAxis[4];
    node.getOrientation(angleAxis);
    EXPECT_THAT(angleAxis, Pointwise(FloatNear(1e-4f), {90.0f, 0.0f, 1.0f, 0.0f}));

    float matrix[9];
    node.getOrientationMatrix(matrix);
    EXPECT_THAT(matrix, Pointwise(FloatNear(1e-6f), {0, 0, 1, 0, 1, 0, -1, 0, 0}));
}

TEST_F(TransformableTest, TheViewsOfAQuaternionNotOfUnitLengthAgree) {
    // Each a quarter turn about z, which carries x to y.
    for (const std::array<float, 4>& q : {std::array<float, 4>{0, 0, 0.5f, 0.5f},
                                          {0, 0, 2, 2},
                                          {0, 0, -3, -3},
                                          {0, 0, 1e-3f, 1e-3f}}) {
        // Used without normalising, a z of 0.5 would put 1 - 2 x 0.25 = 0.5 on the diagonal
        // instead of 0, so the length has to be divided out. Negating all four components keeps
        // the rotation, and 1e-3 is short but must not be taken for a zero quaternion.
        VyrnNode node;
        node.setOrientationQuat(q[0], q[1], q[2], q[3]);
        const std::vector<float> composite = elementsOf(node);
        EXPECT_THAT(composite,
                    Pointwise(FloatNear(1e-6f), {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}))
            << q[2];

        float matrix[9];
        node.getOrientationMatrix(matrix);
        EXPECT_THAT(matrix, Pointwise(FloatNear(1e-6f), {0, -1, 0, 1, 0, 0, 0, 0, 1})) << q[2];

        float angleAxis[4];
        node.getOrientation(angleAxis);
        VyrnNode fromAngleAxis;
        fromAngleAxis.setOrientation(angleAxis[0], angleAxis[1], angleAxis[2], angleAxis[3]);
        // The matrices are compared, not the angles, since one rotation has several angle-axis
        // forms: 90 degrees about z equals 270 about -z.
        EXPECT_THAT(elementsOf(fromAngleAxis), Pointwise(FloatNear(1e-6f), composite)) << q[2];
    }
}

TEST_F(TransformableTest, ADirectTransformLastsUntilAComponentChanges) {
    VyrnNode node;
    node.setTranslation(1, 0, 0);
    const float m[16] = {2, 0, 0, 7, 0, 2, 0, 8, 0, 0, 2, 9, 0, 0, 0, 1};
    const VyrnTransform direct(m);
    node.setTransform(&direct, true);
    // The matrix stands in for the components as a whole: x is 7, with nothing of the translation
    // 1 in it.
    EXPECT_THAT(elementsOf(node), testing::ElementsAreArray(m));

    node.setTranslation(3, 0, 0);
    EXPECT_FLOAT_EQ(elementsOf(node)[3], 3);
    // The scale of 2 is gone too, as it came with the matrix and never became a component.
    EXPECT_FLOAT_EQ(elementsOf(node)[0], 1);
}

TEST_F(TransformableTest, ANodeRefusesAGeneralTransformThatIsNotAffine) {
    VyrnNode node;
    const float affine[16] = {1, 0, 0, 4, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const VyrnTransform good(affine);
    node.setTransform(&good);
    // An affine matrix ends in the row 0 0 0 1; this one ends in 0 0 1 0. If it were stored,
    // element 14 would read 1 and element 3 would read 0.
    float projective[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0};
    const VyrnTransform bad(projective);
    node.setTransform(&bad);
    EXPECT_EQ(takeError(), kErrTransformNotAffine);
    VyrnTransform kept;
    node.getTransform(&kept);
    EXPECT_FLOAT_EQ(kept[3], 4);
    EXPECT_FLOAT_EQ(kept[14], 0);
}

TEST_F(TransformableTest, AZeroOrientationSampleLeavesTheOrientation) {
    // A linear blend of a rotation and its negative, as exported clips hold them, is zero.
    const float zero[7] = {0, 0, 0, 0, 1, 2, 3};
    for (const int32_t property : {kAnimOrientation, kAnimOrientationAndTranslation}) {
        for (const bool relative : {false, true}) {
            VyrnNode node;
            node.setOrientation(90, 0, 0, 1);
            node.setRelativeAnimation(relative);
            const std::vector<float> before = elementsOf(node);
            node.updateProperty(property, zero, 7, true);
            const std::vector<float> after = elementsOf(node);
            // The combined property also writes the translation, so elements 3, 7 and 11 are left
            // out.
            for (const int i : {0, 1, 4, 5, 10}) {
                EXPECT_NEAR(after[i], before[i], 1e-6) << property << " " << relative << " " << i;
            }
        }
    }
}

TEST_F(TransformableTest, RelativeTranslationAddsItsOffsetFromThePivotEachTime) {
    VyrnNode node;
    node.setTranslation(1, 0, 0);
    node.setRelativeAnimation(true);
    const float sample[3] = {2, 0, 0};
    // Each update adds the sample minus the pivot, with the pivot staying at 1: 1 + (2 - 1) = 2,
    // then 3. The single-axis sample below adds 4 - 1 = 3 and ends at 6.
    node.updateProperty(kAnimTranslation, sample, 3, true);
    node.updateProperty(kAnimTranslation, sample, 3, true);
    EXPECT_FLOAT_EQ(node.getTranslation().x, 3);

    const float axis = 4;
    node.updateProperty(kAnimTranslationX, &axis, 1, true);
    EXPECT_FLOAT_EQ(node.getTranslation().x, 6);
}

TEST_F(TransformableTest, AnimatedValuesWithTooFewComponentsAreIgnored) {
    VyrnNode node;
    const float uniform = 3;
    // Scale takes one component for all three axes, or three; the two given below fit neither.
    node.updateProperty(kAnimScale, &uniform, 1, true);
    EXPECT_THAT((std::vector<float>{node.getScale().x, node.getScale().y, node.getScale().z}),
                ElementsAre(3, 3, 3));

    const float two[2] = {5, 6};
    node.updateProperty(kAnimScale, two, 2, true);
    node.updateProperty(kAnimTranslation, two, 2, true);
    node.updateProperty(kAnimOrientation, two, 2, true);
    node.updateProperty(kAnimOrientationAndTranslation, two, 2, true);
    EXPECT_FLOAT_EQ(node.getScale().x, 3);
    EXPECT_TRUE(node.getTranslation().isZero());
    EXPECT_FLOAT_EQ(node.getOrientationQuat().w, 1);
}

TEST_F(TransformableTest, ConstraintsPassWeightedValuesOnAndNeverLeadRoundForEver) {
    VyrnNode leader;
    VyrnNode first;
    VyrnNode second;
    leader.addConstraint(&first, 0.5f, 1, 2, 0, 0, 0, 1, 1, 1);
    leader.addConstraint(&second, 0.5f, 1, 2, 0, 0, 0, 1, 1, 1);
    // A ring back to the leader.
    second.addConstraint(&leader, 1, 1, 1, 0, 0, 0, 1, 1, 1);

    // The weights apply one constraint after the other to the same values: x goes 8, 4, 2 and z
    // goes 1, 2, 4. The leader still reads 8 afterwards, so the ring does not overwrite it with
    // the weighted 2.
    const float sample[3] = {8, 1, 1};
    leader.updateProperty(kAnimTranslation, sample, 3, true);
    EXPECT_FLOAT_EQ(leader.getTranslation().x, 8);
    EXPECT_FLOAT_EQ(first.getTranslation().x, 4);
    EXPECT_FLOAT_EQ(first.getTranslation().z, 2);
    EXPECT_FLOAT_EQ(second.getTranslation().x, 2);
    EXPECT_FLOAT_EQ(second.getTranslation().z, 4);

    // The pose carries seven values.
    const float pose[7] = {0, 0, 0, 1, 1, 2, 3};
    leader.updateProperty(kAnimOrientationAndTranslation, pose, 7, true);
    // The translation of a pose arrives unweighted: z is 3, not 3 x 2 = 6.
    EXPECT_FLOAT_EQ(first.getTranslation().z, 3);
}

TEST_F(TransformableTest, ACopyOwnsConstraintsOfItsOwn) {
    VyrnNode target;
    auto* source = new VyrnNode;
    source->addConstraint(&target, 1, 1, 1, 0, 0, 0, 1, 1, 1);
    source->setTranslation(1, 2, 3);
    VyrnNode copy;
    copy.copy(source);
    ASSERT_NE(copy.getConstraint(0), nullptr);
    EXPECT_NE(copy.getConstraint(0), source->getConstraint(0));
    // The source has to go first: a constraint shared with it would be gone when the next line
    // reads the copy's. The target itself is referred to, not copied.
    delete source;
    EXPECT_EQ(copy.getConstraint(0)->target, &target);
    EXPECT_FLOAT_EQ(copy.getTranslation().y, 2);
}

TEST_F(TransformableTest, AResetClearsTheAnimationValuesInEveryForm) {
    VyrnNode node;
    node.setAnimOrientation(90, 0, 0, 1);
    node.setAnimTranslation(1, 2, 3);
    node.setTranslation(4, 5, 6);
    node.reset();
    float quaternion[4];
    node.getAnimOrientationQuat(quaternion);
    EXPECT_THAT(quaternion, ElementsAre(0, 0, 0, 1));
    float angleAxis[4];
    node.getAnimOrientation(angleAxis);
    EXPECT_THAT(angleAxis, ElementsAre(0, 0, 0, 0));
    const Point3D<float> translation = node.getAnimTranslation();
    EXPECT_THAT((std::array{translation.x, translation.y, translation.z}), ElementsAre(0, 0, 0));
    EXPECT_FLOAT_EQ(node.getTranslation().x, 0);
}

TEST_F(TransformableTest, IntegerGettersTruncateAndSaturate) {
    VyrnNode node;
    node.setTranslation(2.9f, -2.9f, 1e20f);
    int translation[3];
    node.getTranslation(translation);
    // Truncation goes towards zero, so -2.9 gives -2 where rounding down would give -3. 1e20 does
    // not fit an int, and a bare cast of it would be undefined.
    EXPECT_THAT(translation, ElementsAre(2, -2, INT_MAX));

    // Angle and axis are both scaled by 65536. Taken as plain degrees, 5898240 is exactly 16384
    // full turns and would mean no rotation, yet 90 is what comes back.
    node.setOrientation(65536.0f * 90, 0, 0, 65536.0f);
    int orientation[4];
    node.getOrientation(orientation);
    EXPECT_EQ(orientation[0], 90);
}

} // namespace
