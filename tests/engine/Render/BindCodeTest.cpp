/*
 * Binds shader uniforms to scene objects by numeric code and checks the floats that
 * VyrnShaderUniforms computes from them. The fixture sets up a small world with its camera, light
 * and clock, and value() takes one binding through to its result. Some bindings are computed by
 * updateUniformValue at each draw and others by refresh, so the tests call one or both, depending
 * on what they want to see. Later tests cover transforms between two nodes, bindings that are
 * refused, values set by hand, arrays, and the bindings a skinned mesh makes for itself.
 */
#include <cmath>
#include <vector>

#include "support/EngineTest.h"
#include "support/SteppedClock.h"

#include "Appearance/VyrnAppearance.h"
#include "Geometry/VyrnMesh.h"
#include "Geometry/VyrnSkinnedMesh.h"
#include "Math/VyrnTransform.h"
#include "Render/VyrnGLRenderState.h"
#include "Scene/VyrnCamera.h"
#include "Scene/VyrnGroup.h"
#include "Scene/VyrnLight.h"
#include "Scene/VyrnWorld.h"
#include "Shader/VyrnShaderAppearance.h"
#include "Shader/VyrnShaderUniforms.h"

namespace {

// The sine and cosine of 45 degrees, half of the loose node's turn, as they appear in its
// quaternion.
constexpr float kRoot2 = 0.70710678f;
// The cotangent of half the 60 degree field of view, about 1.732, which scales x and y in the
// projection.
const float kF = 1.0f / std::tan(30.0f * static_cast<float>(M_PI) / 180.0f);

/// A camera at (0, 0, 5) with a field of view of 60 degrees from 1 to 11, and below the world, in
/// groups of alpha 2 and 0.5, a mesh at (1, 2, 3) of scale 2 and alpha 0.5. Beside them a light at
/// (4, 0, 0), and outside the world a node turned 90 degrees about z.
class BindCodeTest : public EngineTest {
protected:
    BindCodeTest() {
        mWorld = new VyrnWorld;
        mCamera = new VyrnCamera;
        mGrand = new VyrnGroup;
        mParent = new VyrnGroup;
        mMesh = new VyrnMesh;
        mLight = new VyrnLight;
        mLoose = new VyrnGroup;
        mCurrentMesh = new VyrnMesh;
        // This mesh and the group below are markers: their type tells the uniforms to use the mesh
        // being drawn or the camera in use. Neither is placed in the world, and their own
        // transforms play no part in the expected values.
        mCurrentMesh->setType(Object3DType::kCurrentMesh, "CURRENT_MESH");
        mActiveCamera = new VyrnGroup;
        mActiveCamera->setType(Object3DType::kActiveCamera, "ACTIVE_CAMERA");

        mCamera->setPerspective(60, 1, 1, 11);
        mCamera->setTranslation(0, 0, 5);
        // Beyond 1 on purpose. Clamped, it gives 1 * 0.5 * 0.5 = 0.25 for the mesh; unclamped, the
        // result would be 0.5.
        mGrand->setAlphaFactor(2);
        mParent->setAlphaFactor(0.5f);
        mMesh->setAlphaFactor(0.5f);
        mMesh->setTranslation(1, 2, 3);
        mMesh->setScale(2, 2, 2);
        mLight->setTranslation(4, 0, 0);
        // The parameters are read, changed and written back whole, so that the light's other
        // settings stay as they are.
        VyrnLight::Parameters omni = mLight->getParameters();
        omni.mode = VyrnLight::kOmni;
        mLight->setParameters(omni);
        mLoose->setOrientation(90, 0, 0, 1);
        mLoose->setScale(1, 2, 3);
        mLoose->setTranslation(4, 5, 6);
        mParent->addChild(mMesh);
        mGrand->addChild(mParent);
        mWorld->addChild(mGrand);
        mWorld->addChild(mCamera);
        mWorld->addChild(mLight);
        mWorld->setActiveCamera(mCamera);
        // Comes after all nodes are placed and linked, and before the render state is given the
        // camera's world transform below.
        mWorld->updateWorldTransform();
        mCamera->requestRefresh();
        VyrnGLRenderState::Instance()->setCamera(mCamera, &mCamera->getWorldTransform());
        // 2500 milliseconds, which the time code reports as 2.5 seconds.
        SteppedClock::setUptime(2500);
    }

    // The groups and the world do not delete their children, so each node is deleted here by hand,
    // parents before the nodes they hold.
    ~BindCodeTest() override {
        delete mActiveCamera;
        delete mCurrentMesh;
        delete mLoose;
        delete mWorld;
        delete mCamera;
        delete mGrand;
        delete mParent;
        delete mMesh;
        delete mLight;
    }

    /// Binds a uniform, recomputes it as a draw of the mesh or a refresh does, and reads it back.
    std::vector<float> value(VyrnShaderVariable::Type type, int32_t count, VyrnObject3D* source,
                             int32_t code) {
        VyrnShaderUniforms uniforms;
        const int32_t index = uniforms.addUniform("u", type, count);
        uniforms.bindUniformValue(index, source, code);
        // A code is computed either per draw or on refresh. Calling both lets the same helper
        // serve every code without knowing which kind it is.
        uniforms.updateUniformValue(mMesh, mCamera);
        uniforms.refresh();
        const auto* values = static_cast<const float*>(uniforms.getUniformValue(index));
        // A count of 0 means a single value rather than an array, so the expected lists for it
        // have 1, 3, 4, 9 or 16 numbers according to the type.
        const size_t n = VyrnShaderVariable::valuesOf(type) * VyrnShaderVariable::elementsOf(count);
        // Copied out, because the set of uniforms ends with this call.
        return std::vector<float>(values, values + n);
    }

    VyrnWorld* mWorld;
    VyrnCamera* mCamera;
    VyrnGroup* mGrand;
    VyrnGroup* mParent;
    VyrnMesh* mMesh;
    VyrnLight* mLight;
    VyrnGroup* mLoose;
    VyrnMesh* mCurrentMesh;
    VyrnGroup* mActiveCamera;
};

// The sizes are compared with ASSERT_EQ, which leaves this function before the loop could read
// past the shorter list. It does not end the calling test, so the remaining cases still run.
void expectValues(const std::vector<float>& actual, const std::vector<float>& expected,
                  const char* what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << what << " [" << i << "]";
    }
}

// Each row goes through its own fresh set of uniforms, so no binding can influence the next. The
// rows with mCurrentMesh or mActiveCamera take their values from mMesh and mCamera, which value()
// passes as the drawn mesh and its camera.
TEST_F(BindCodeTest, EveryCodeGivesTheValueWorkedOutByHand) {
    using V = VyrnShaderVariable;
    struct Case {
        const char* what;
        V::Type type;
        VyrnObject3D* source;
        int32_t code;
        // The matrix layout depends on the code. The projection, composite and orientation are
        // listed row by row, so a translation stands at the end of each row; model view and model
        // view projection are listed column by column, with the translation in elements 12 to 14.
        std::vector<float> expected;
    };
    // With near 1 and far 11 the projection holds -(11 + 1) / 10 = -1.2 and -2 * 11 / 10 = -2.2.
    // The mesh at z = 3 lies at 3 - 5 = -2 for the camera, and projecting that gives -1.2 * -2 -
    // 2.2 = 0.2 with w = 2. The model space direction is the third row of the composite, (0, 0, 2,
    // 3), negated. The normal matrix inverts the scale of 2, hence 0.5.
    const Case cases[] = {
        {"alpha, 2 clamped to 1", V::kFloat, mMesh, kBindAlphaFactor, {0.25f}},
        {"alpha of the drawn mesh", V::kFloat, mCurrentMesh, kBindAlphaFactor, {0.25f}},
        {"far", V::kFloat, mCamera, kBindCameraFar, {11}},
        {"field of view", V::kFloat, mCamera, kBindCameraFovY, {60}},
        {"near", V::kFloat, mCamera, kBindCameraNear, {1}},
        {"projection",
         V::kMat4,
         mCamera,
         kBindCameraProjection,
         {kF, 0, 0, 0, 0, kF, 0, 0, 0, 0, -1.2f, -2.2f, 0, 0, -1, 0}},
        // The general transform is the identity; the view in GL layout carries -5 in its row 3.
        {"camera space direction",
         V::kVec4,
         mCurrentMesh,
         kBindCameraSpaceDirection,
         {0, 0, -1, 5}},
        {"camera space position", V::kVec4, mCurrentMesh, kBindCameraSpacePosition, {0, 0, 0, 1}},
        {"composite",
         V::kMat4,
         mMesh,
         kBindCompositeTransform,
         {2, 0, 0, 1, 0, 2, 0, 2, 0, 0, 2, 3, 0, 0, 0, 1}},
        {"general",
         V::kMat4,
         mLoose,
         kBindGeneralTransform,
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"model space direction",
         V::kVec4,
         mActiveCamera,
         kBindModelSpaceDirection,
         {0, 0, -2, -3}},
        {"model space position", V::kVec4, mActiveCamera, kBindModelSpacePosition, {0, 0, 0, 1}},
        {"orientation", V::kVec4, mLoose, kBindOrientation, {0, 0, kRoot2, kRoot2}},
        {"orientation matrix", V::kMat3, mLoose, kBindOrientation, {0, -1, 0, 1, 0, 0, 0, 0, 1}},
        {"scale", V::kVec3, mLoose, kBindScale, {1, 2, 3}},
        {"translation", V::kVec3, mLoose, kBindTranslation, {4, 5, 6}},
        {"world direction", V::kVec4, mMesh, kBindWorldDirection, {0, 0, -2, 0}},
        {"world position", V::kVec4, mCurrentMesh, kBindWorldPosition, {1, 2, 3, 1}},
        {"omni light", V::kVec4, mLight, kBindLightVector, {4, 0, -5, 1}},
        {"model view projection",
         V::kMat4,
         mCurrentMesh,
         kBindModelViewProjection,
         {2 * kF, 0, 0, 0, 0, 2 * kF, 0, 0, 0, 0, -2.4f, -2, kF, 2 * kF, 0.2f, 2}},
        {"model view",
         V::kMat4,
         mCurrentMesh,
         kBindModelView,
         {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, -2, 1}},
        {"normal matrix",
         V::kMat3,
         mCurrentMesh,
         kBindNormalMatrix,
         {0.5f, 0, 0, 0, 0.5f, 0, 0, 0, 0.5f}},
        {"time", V::kFloat, mMesh, kBindTime, {2.5f}},
        // The time needs no source, and is still computed at every draw.
        {"time without a source", V::kFloat, nullptr, kBindTime, {2.5f}},
    };
    for (const Case& each : cases) {
        expectValues(value(each.type, 0, each.source, each.code), each.expected, each.what);
    }
}

TEST_F(BindCodeTest, ADirectionalLightGivesAUnitVectorAndArraysRepeatTheValue) {
    VyrnLight::Parameters parameters = mLight->getParameters();
    parameters.mode = VyrnLight::kDirectional;
    mLight->setParameters(parameters);
    mLight->setOrientation(90, 1, 0, 0);
    // The new orientation reaches the light's world transform only through this update.
    mWorld->updateWorldTransform();
    // The vector is the light's +z axis, which a turn of 90 degrees about x takes to (0, -1, 0).
    // Its w is 0, where the omni light has 1, so neither the light's place at x = 4 nor the
    // camera's shift enters it.
    expectValues(value(VyrnShaderVariable::kVec4, 0, mLight, kBindLightVector), {0, -1, 0, 0},
                 "directional");
    // A count of 2 doubles the expected list: a per-draw code fills both elements with the same
    // matrix.
    expectValues(value(VyrnShaderVariable::kMat4, 2, mCurrentMesh, kBindModelView),
                 {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, -2, 1,
                  2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, -2, 1},
                 "two model views");
}

// Only refresh is called, because both ends of these transforms are fixed nodes and nothing
// depends on the mesh being drawn.
TEST_F(BindCodeTest, TransformsBetweenNodesFollowTheirWorldMatrices) {
    VyrnShaderUniforms uniforms;
    const int32_t single = uniforms.addUniform("t", VyrnShaderVariable::kMat4, 0);
    uniforms.bindTransform(single, mCamera, mMesh);
    const int32_t several = uniforms.addUniform("s", VyrnShaderVariable::kMat4, 2);
    // One source node for each element, all with the same target. Unlike a single transform bound
    // to an array, this gives every element a value of its own.
    VyrnNode* from[] = {mCamera, mLoose};
    uniforms.bindTransformArray(several, from, mMesh, 2);
    uniforms.refresh();
    const auto* values = static_cast<const float*>(uniforms.getUniformValue(single));
    // Listed row by row. The camera's shift of 5 and the mesh's z of 3 add up to the 8, and the 2
    // on the diagonal is the mesh's scale.
    expectValues({values, values + 16}, {2, 0, 0, 1, 0, 2, 0, 2, 0, 0, 2, 8, 0, 0, 0, 1}, "402");
    const auto* pairs = static_cast<const float*>(uniforms.getUniformValue(several));
    // The loose node lies in no tree of the mesh's, so its element keeps the identity.
    expectValues({pairs, pairs + 32}, {2, 0, 0, 1, 0, 2, 0, 2, 0, 0, 2, 8, 0, 0, 0, 1,
                                       1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
                 "403");
}

TEST_F(BindCodeTest, CodesThatCannotBeBoundThatWayStayUnbound) {
    VyrnShaderUniforms uniforms;
    const int32_t index = uniforms.addUniform("u", VyrnShaderVariable::kMat4, 0);
    // Cleared after the uniform is added, so the count further down covers only the calls from
    // here on.
    mPorting.failedAssertions.clear();
    uniforms.bindUniformValue(index, mMesh, 393);
    EXPECT_EQ(uniforms.getBinding(mMesh, 393), VyrnShaderUniforms::kUpdateNever);
    uniforms.bindUniformValue(index, mMesh, kBindModelView);
    // The total over the two refused bindings and the getBinding call between them.
    EXPECT_EQ(mPorting.failedAssertions.size(), 3u);
    // The model view depends on the mesh being drawn, so it is asked of the marker mesh, not of a
    // particular one.
    EXPECT_EQ(uniforms.getBinding(mCurrentMesh, kBindModelView),
              VyrnShaderUniforms::kUpdatePerDraw);
}

// Adding a name twice must return the same index, or a shader's uniform would end up with two
// entries, and it must not keep the old value: the vector goes back to zeros.
TEST_F(BindCodeTest, ReaddingANameResetsItsValueAndMatricesStartAsIdentities) {
    VyrnShaderUniforms uniforms;
    const int32_t a = uniforms.addUniform("a", VyrnShaderVariable::kVec4, 0);
    uniforms.setUniformValue(a, 1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_EQ(uniforms.addUniform("a", VyrnShaderVariable::kVec4, 0), a);
    const auto* values = static_cast<const float*>(uniforms.getUniformValue(a));
    EXPECT_EQ(std::vector<float>(values, values + 4), (std::vector<float>{0, 0, 0, 0}));
    const int32_t m = uniforms.addUniform("m", VyrnShaderVariable::kMat4, 3);
    const auto* matrices = static_cast<const float*>(uniforms.getUniformValue(m));
    for (int element = 0; element < 3; ++element) {
        for (int i = 0; i < 16; ++i) {
            // In a 4 by 4 matrix the diagonal elements are 0, 5, 10 and 15, the multiples of 5.
            // All three elements of the array are checked, not just the first.
            EXPECT_EQ(matrices[element * 16 + i], i % 5 == 0 ? 1.0f : 0.0f);
        }
    }
    EXPECT_EQ(uniforms.getUniformID("b"), -1);
}

// A value set by hand makes the uniform explicit: no later draw or refresh writes over it, and it
// reports no binding any more.
TEST_F(BindCodeTest, ASetValueEndsTheBindingItReplaces) {
    using V = VyrnShaderVariable;
    VyrnShaderUniforms uniforms;
    // Each of the four uniforms is bound first and then set through a different setter: a float,
    // an array, a transform and an integer. The values set differ from what the bindings would
    // give, 0.75 against 0.25 and 7 against 11, so a binding left in place would show.
    const int32_t alpha = uniforms.addUniform("alpha", V::kFloat, 0);
    uniforms.bindUniformValue(alpha, mMesh, kBindAlphaFactor);
    uniforms.setUniformValue(alpha, 0.75f);
    const int32_t far = uniforms.addUniform("far", V::kFloat, 2);
    uniforms.bindUniformValue(far, mCamera, kBindCameraFar);
    const float twice[2] = {7, 8};
    uniforms.setUniformValueArray(far, twice, 2);
    const int32_t between = uniforms.addUniform("between", V::kMat4, 0);
    uniforms.bindTransform(between, mCamera, mMesh);
    VyrnTransform scale;
    scale.postScale(3, 3, 3);
    uniforms.setUniformValue(between, &scale);
    const int32_t flag = uniforms.addUniform("flag", V::kBool, 0);
    uniforms.bindUniformValue(flag, mCurrentMesh, kBindTime);
    uniforms.setUniformValue(flag, 1);

    // Both ways of updating are run, since the bindings replaced above include codes of either
    // kind.
    uniforms.updateUniformValue(mMesh, mCamera);
    uniforms.refresh();
    const auto floats = [&uniforms](int32_t index, size_t n) {
        const auto* values = static_cast<const float*>(uniforms.getUniformValue(index));
        return std::vector<float>(values, values + n);
    };
    expectValues(floats(alpha, 1), {0.75f}, "alpha");
    expectValues(floats(far, 2), {7, 8}, "far");
    expectValues(floats(between, 16), {3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1}, "between");
    // A boolean uniform is read back as a 32-bit integer, so it is not passed through the float
    // helper.
    EXPECT_EQ(*static_cast<const int32_t*>(uniforms.getUniformValue(flag)), 1);
    VyrnObject3D* source = nullptr;
    VyrnNode* from = nullptr;
    VyrnNode* to = nullptr;
    // The transform is left out of this loop because it has two nodes and is asked through
    // getTransformBinding below.
    for (const int32_t index : {alpha, far, flag}) {
        EXPECT_EQ(uniforms.getUniformBinding(index, &source, 1), 0) << index;
    }
    EXPECT_EQ(uniforms.getTransformBinding(between, &from, &to), 0);
}

// A refresh writes the first element of an array; a draw writes every element.
TEST_F(BindCodeTest, AnOnRefreshCodeWritesOnlyTheFirstElement) {
    using V = VyrnShaderVariable;
    VyrnShaderUniforms uniforms;
    // Bound to the camera itself and so computed on refresh. Elements 1 and 2 keep the zeros that
    // a new float uniform starts with.
    const int32_t far = uniforms.addUniform("far", V::kFloat, 3);
    uniforms.bindUniformValue(far, mCamera, kBindCameraFar);
    const int32_t between = uniforms.addUniform("between", V::kMat4, 2);
    uniforms.bindTransform(between, mCamera, mMesh);
    const int32_t drawn = uniforms.addUniform("drawn", V::kMat4, 2);
    // The target is the marker mesh, so this transform waits for the draw. There it resolves to
    // mMesh, and the product equals that of the refreshed one.
    uniforms.bindTransform(drawn, mCamera, mCurrentMesh);
    uniforms.updateUniformValue(mMesh, mCamera);
    uniforms.refresh();

    const auto* fars = static_cast<const float*>(uniforms.getUniformValue(far));
    expectValues({fars, fars + 3}, {11, 0, 0}, "far");
    const std::vector<float> product = {2, 0, 0, 1, 0, 2, 0, 2, 0, 0, 2, 8, 0, 0, 0, 1};
    // What the second matrix keeps when refresh leaves it alone, since new matrix uniforms start
    // as identities.
    const std::vector<float> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const auto* pairs = static_cast<const float*>(uniforms.getUniformValue(between));
    expectValues({pairs, pairs + 16}, product, "402 refreshed, first");
    expectValues({pairs + 16, pairs + 32}, identity, "402 refreshed, second");
    const auto* perDraw = static_cast<const float*>(uniforms.getUniformValue(drawn));
    expectValues({perDraw, perDraw + 16}, product, "402 per draw, first");
    expectValues({perDraw + 16, perDraw + 32}, product, "402 per draw, second");
}

// A skinned mesh's uniforms take its first palette and still follow its bones at every draw.
TEST_F(BindCodeTest, ASkinnedMeshsBonesStayBoundAfterTheirFirstPalette) {
    VyrnSkinnedMesh skinned;
    VyrnShaderAppearance target;
    VyrnAppearance source;
    // The mesh has not been given any bones or geometry; the bindings alone are of interest. The
    // returned set belongs to the caller, which deletes it at the end.
    VyrnShaderUniforms* uniforms = skinned.addSkinnedUniforms(&target, &source);
    ASSERT_NE(uniforms, nullptr);
    VyrnObject3D* bound = nullptr;
    // getUniformBinding returns the code and writes the source object to bound, so a single call
    // shows both what is bound and to which mesh.
    EXPECT_EQ(uniforms->getUniformBinding(uniforms->getUniformID("bones"), &bound, 1), kBindBones);
    EXPECT_EQ(bound, &skinned);
    EXPECT_EQ(uniforms->getUniformBinding(uniforms->getUniformID("mvp_matrix"), &bound, 1),
              kBindModelViewProjection);
    delete uniforms;
}

} // namespace
