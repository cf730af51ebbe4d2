/*
 * Checks the numbers behind the globe view. The first group records angles in a shared state
 * object and turns the globe through a transform, which limits the tilt, takes out roll and writes
 * the resulting angles back to that state. The second group covers conversions that need no state:
 * time zone codes, whole tilt steps, zoom levels and field names made of numbers.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "DorvAppLogic.h"
#include "DorvAppState.h"
#include "DorvAppTransform.h"

namespace {

constexpr float kPi = 3.14159265f;

dorv_MathVector3D rotated(const DorvAppTransform& transform, const dorv_MathVector3D& v) {
    float m[9];
    // The nine values are stored row by row, so each sum below is one row times the vector.
    transform.GetRotation().getOrientationMatrix(m);
    return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
            m[6] * v.x + m[7] * v.y + m[8] * v.z};
}

class AppStateTest : public testing::Test {
protected:
    // The transform writes its angles into the shared state, and without the release they would
    // carry over to the next test.
    ~AppStateTest() override { DorvAppState::ReleaseInstance(); }
};

TEST_F(AppStateTest, AnglesFoldIntoAFullTurn) {
    DorvAppState* state = DorvAppState::Instance();
    // Values are folded by full turns: 725 becomes 5 and -725 becomes 355. A full turn upwards
    // stays 360, even from 720, while -360 becomes 0.
    const std::pair<float, float> cases[] = {{725, 5},  {-30, 330}, {360, 360},       {720, 360},
                                             {-360, 0}, {0, 0},     {359.5f, 359.5f}, {-725, 355}};
    for (const auto& [given, stored] : cases) {
        state->SetLatitudeAngle(given);
        EXPECT_FLOAT_EQ(state->GetLatitudeAngle(), stored) << given;
        state->SetLongitudeAngle(given);
        EXPECT_FLOAT_EQ(state->GetLongitudeAngle(), stored) << given;
    }
    state->SetLatitudeAngle(350);
    state->AddLatitudeAngle(20);
    EXPECT_FLOAT_EQ(state->GetLatitudeAngle(), 10);
    // Frames are neither folded nor held at zero: -3 + 50 = 47.
    state->SetZoomAnimFrames(-3);
    state->AddZoomAnimFrames(50);
    EXPECT_FLOAT_EQ(state->GetZoomAnimFrames(), 47);
}

TEST_F(AppStateTest, EqualVectorsHaveCosineOneAndZeroVectorsToo) {
    const dorv_MathVector3D v{0.1f, 0.7f, -0.3f};
    // Exactly 1 is asked for, because a value rounded just above it would make acos return NaN.
    EXPECT_EQ(v.GetCosAngle(v), 1.0f);
    // A zero vector has no direction, and dividing by its length would give NaN.
    EXPECT_EQ(v.GetCosAngle({0, 0, 0}), 1.0f);
    EXPECT_FLOAT_EQ(v.GetCosAngle({-0.1f, -0.7f, 0.3f}), -1.0f);
}

/// Globes whose north has been tilted forward or back by a turn about x.
class TiltLimitTest : public AppStateTest, public testing::WithParamInterface<float> {};

TEST_P(TiltLimitTest, TheTiltStopsAtSixtyDegrees) {
    const float tilt = GetParam();
    DorvAppTransform transform;
    // The length of 5 must not matter, since only the direction of north counts.
    transform.SetInitialNorthVector({0, 5, 0});
    transform.SetInitialFrontVector({0, 0, 1});
    const dorv_MathVector3D north{0, 1, 0};
    const dorv_MathVector3D front{0, 0, 1};
    transform.CalcRotationXY({1, 0, 0}, tilt, north, front);

    const dorv_MathVector3D v = rotated(transform, north);
    // The angle in degrees between the turned north and the upright axis. A tilt of 75 must stop
    // at 60, one of 20 is reached in full.
    const float reached = std::acos(v.GetCosAngle({0, 1, 0})) * 180.0f / kPi;
    const float limited = std::min(std::fabs(tilt), 60.0f);
    EXPECT_NEAR(reached, limited, 1e-3f);
    EXPECT_NEAR(v.x, 0.0f, 1e-5f) << "no roll";
    // A positive turn about x moves north towards positive z, so the limit must keep the side.
    EXPECT_EQ(v.z > 0, tilt > 0);
    const float recorded = DorvAppState::Instance()->GetLongitudeAngle();
    // Backward tilts are recorded folded into a full turn: -30 as 330, and -80, limited to -60, as
    // 300.
    EXPECT_NEAR(recorded, tilt > 0 ? limited : 360 - limited, 1e-3f);
}

// One value within the limit and one beyond it for each direction.
INSTANTIATE_TEST_SUITE_P(Tilts, TiltLimitTest, testing::Values(20.0f, 75.0f, -30.0f, -80.0f));

TEST_F(AppStateTest, ASpinAboutNorthIsKeptAndMeasured) {
    DorvAppTransform transform;
    transform.SetInitialNorthVector({0, 1, 0});
    transform.SetInitialFrontVector({0, 0, 1});
    transform.CalcRotationXY({0, 1, 0}, 40, {0, 1, 0}, {0, 0, 1});
    float angleAxis[4];
    transform.GetAngleAxis(angleAxis);
    // The angle in degrees comes first and the axis after it, so index 2 is the y part.
    EXPECT_NEAR(angleAxis[0], 40, 1e-3f);
    EXPECT_NEAR(angleAxis[2], 1, 1e-5f);
    EXPECT_NEAR(DorvAppState::Instance()->GetLatitudeAngle(), 40, 1e-3f);
    EXPECT_NEAR(DorvAppState::Instance()->GetLongitudeAngle(), 0, 1e-3f);
}

TEST_F(AppStateTest, ARollIsTakenOut) {
    DorvAppTransform transform;
    transform.SetInitialFrontVector({0, 0, 1});
    // A turn about the viewing axis only rolls the globe, so nothing of it stays.
    for (float angle : {30.0f, -30.0f}) {
        transform.CalcRotationXY({0, 0, 1}, angle, {0, 1, 0}, {0, 0, 1});
        const dorv_MathVector3D v = rotated(transform, {0, 1, 0});
        EXPECT_NEAR(v.x, 0, 1e-5f) << angle;
        EXPECT_NEAR(v.y, 1, 1e-5f) << angle;
    }
}

TEST(AppLogicCodes, TimeZoneOffsetsBecomeSceneCodes) {
    // The codes do not rise evenly with the offset: 5.5 gives 50 but 5.75 gives 89, and 13 gives
    // 65.
    const std::pair<float, int> cases[] = {{5.75f, 89}, {5.5f, 50},  {-9.5f, 20}, {13, 65},
                                           {3, 45},     {-3.5f, 32}, {9.25f, 58}, {-11, 17},
                                           {0, 39},     {-0.25f, 38}};
    for (const auto& [offset, code] : cases) {
        EXPECT_EQ(AppLogic::TimezoneCode(offset), code) << offset;
    }
}

TEST(AppLogicCodes, TiltsAreSentInWholeSteps) {
    float remainder = 0;
    EXPECT_EQ(AppLogic::TiltSteps(remainder, 0.4f), 0);
    // 0.4 was carried over, so 0.4 + 0.7 = 1.1 gives one step and leaves 0.1.
    EXPECT_EQ(AppLogic::TiltSteps(remainder, 0.7f), 1);
    EXPECT_NEAR(remainder, 0.1f, 1e-6f);
    // Turning back drops what was left the other way.
    EXPECT_EQ(AppLogic::TiltSteps(remainder, -0.5f), 0);
    EXPECT_FLOAT_EQ(remainder, -0.5f);
    // The carried -0.5 and -2.75 make -3.25: three steps back and -0.25 left.
    EXPECT_EQ(AppLogic::TiltSteps(remainder, -2.75f), -3);
    EXPECT_FLOAT_EQ(remainder, -0.25f);
    // Huge input is capped before it becomes an integer, as converting a float out of range is
    // undefined.
    EXPECT_EQ(AppLogic::TiltSteps(remainder, 1.0e30f), 1000000);
    // NaN gives no step and also clears the remainder, which would otherwise spoil later sums.
    EXPECT_EQ(AppLogic::TiltSteps(remainder, NAN), 0);
    EXPECT_EQ(remainder, 0.0f);
}

TEST(AppLogicCodes, ZoomFramesRestoreLevels) {
    // Levels 1 to 4 start at 14, 30, 40 and 44 frames. The pairs sit on both sides of these
    // bounds, and a negative count falls to level 0.
    const std::pair<float, int> cases[] = {{13, 0}, {14, 1}, {29, 1}, {30, 2}, {39, 2},
                                           {40, 3}, {43, 3}, {44, 4}, {-5, 0}};
    for (const auto& [frames, level] : cases) {
        EXPECT_EQ(AppLogic::ZoomLevelForFrames(frames), level) << frames;
    }
}

TEST(AppLogicCodes, CityFieldNamesCarryFourNumbers) {
    const char* rest = nullptr;
    AppLogic::CityProperties city =
        AppLogic::ParseCityFieldName("3001_._._1001_._._2_._._-7_._._name", &rest);
    EXPECT_EQ(city.a, 3001);
    EXPECT_EQ(city.b, 1001);
    EXPECT_EQ(city.c, 2);
    EXPECT_EQ(city.d, -7);
    EXPECT_STREQ(rest, "name");

    // Only two numbers come before the text, so the other two are 0 and the rest starts at the
    // first field that is not a number.
    city = AppLogic::ParseCityFieldName("12_._._34_._._photo", &rest);
    EXPECT_EQ(city.a, 12);
    EXPECT_EQ(city.b, 34);
    EXPECT_EQ(city.c, 0);
    EXPECT_EQ(city.d, 0);
    EXPECT_STREQ(rest, "photo");

    // Null gives zeros and sets the rest to an empty text, so it no longer points at the previous
    // name.
    city = AppLogic::ParseCityFieldName(nullptr, &rest);
    EXPECT_EQ(city.a, 0);
    EXPECT_STREQ(rest, "");
}

} // namespace
