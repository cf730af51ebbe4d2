#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "support/PlayerTest.h"

namespace {

constexpr int kGlobeId = 7;
constexpr int kFlick = kGestureCustom + 1;
constexpr int kNudge = kGestureCustom + 2;
constexpr double kPi = 3.14159265358979323846;

/// Slows by 0.0001 degrees per ms per ms.
const std::string kSlowing =
    R"(<interpolator type="deceleration" acceleration_percentage="0.01"/>)";

std::string rotation(const std::string& pivot) {
    return R"(<action type="rotation" geometry_id="7" preevent="1" postevent="1" )" + pivot + ">" +
           kSlowing + "</action>";
}

using Matrix3 = std::array<std::array<double, 3>, 3>;

/// The rotation of a unit quaternion made from an axis and an angle in degrees.
Matrix3 rotationOf(double x, double y, double z, double degrees) {
    const double length = std::sqrt(x * x + y * y + z * z);
    const double half = degrees * kPi / 360;
    const double w = std::cos(half);
    const double s = std::sin(half) / length;
    const double i = x * s;
    const double j = y * s;
    const double k = z * s;
    return {{{1 - 2 * (j * j + k * k), 2 * (i * j - k * w), 2 * (i * k + j * w)},
             {2 * (i * j + k * w), 1 - 2 * (i * i + k * k), 2 * (j * k - i * w)},
             {2 * (i * k - j * w), 2 * (j * k + i * w), 1 - 2 * (i * i + j * j)}}};
}

Matrix3 times(const Matrix3& a, const Matrix3& b) {
    Matrix3 product{};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            for (int k = 0; k < 3; ++k) {
                product[row][column] += a[row][k] * b[k][column];
            }
        }
    }
    return product;
}

class RotationActionTest : public PlayerTest {
protected:
    RotationActionTest() {
        addCamera();
        addPanel(kGlobeId);
        saveModel();
    }

    void loadWith(const std::string& flick, const std::string& nudge) {
        SceneFile scene;
        scene.onGesture("CUSTOM1", flick);
        scene.onGesture("CUSTOM2", nudge);
        startScene(scene);
    }

    void expectOrientation(const Matrix3& expected) const {
        const Float16 world = worldTransform(kGlobeId);
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                EXPECT_NEAR(world[4 * row + column], expected[row][column], 2e-4)
                    << row << ", " << column;
            }
        }
    }

    dorv_RotationEventData record(size_t index) const {
        return std::get<dorv_RotationEventData>(mFlows.at(index).record);
    }

    static dorv_Event event(int gesture, float speed, float angle = 0) {
        dorv_Event event;
        event.gesture = gesture;
        event.speed = speed;
        event.angle = angle;
        return event;
    }
};

TEST_F(RotationActionTest, AFlickTurnsAboutTheAxisOfTheSceneFileAndSlowsToAHalt) {
    loadWith(rotation(R"(pivot_y="1")"), rotation(""));
    send(event(kFlick, 0.1f));
    tick();
    // From 0.1 degrees per ms to rest takes 1000 ms and 50 degrees.
    ASSERT_EQ(takeCalls(), std::vector<std::string>{"flow 20"});
    EXPECT_EQ(record(0).axisY, 1);
    EXPECT_NEAR(record(0).angle, 50, 1e-4);
    EXPECT_EQ(activity(), kActivityBusy);

    tick(25);
    expectOrientation(rotationOf(0, 1, 0, 0.1 * 500 - 0.0001 * 500 * 500 / 2));
    tick(25);
    expectOrientation(rotationOf(0, 1, 0, 50));
    // The halt is found a tick later, since 0.1 / 0.0001 comes out a little above 1000.
    tick();
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"flow 21"});
    EXPECT_NEAR(record(1).angle, 50, 1e-4);
    expectOrientation(rotationOf(0, 1, 0, 50));
    EXPECT_EQ(activity(), kActivityIdle);

    // Without an axis of its own or in the event, the next takes the one stored by the last.
    send(event(kNudge, 0.2f, 30));
    tickUntilIdle();
    EXPECT_NEAR(record(2).angle, 30, 1e-4);
    EXPECT_EQ(record(2).axisY, 1);
    expectOrientation(rotationOf(0, 1, 0, 80));
}

TEST_F(RotationActionTest, AnAngleIsCoveredExactlyAboutTheEventsAxis) {
    loadWith(rotation(R"(pivot_y="1")"), rotation(""));
    dorv_Event turn = event(kFlick, 0.2f, 90);
    turn.pivotZ = 1;
    send(turn);
    tick();
    EXPECT_EQ(record(0).axisZ, 1);
    EXPECT_NEAR(record(0).angle, 90, 1e-4);
    // Fitted to 90 degrees from 0.2 degrees per ms, the turn lasts 900 ms.
    tick(44);
    EXPECT_EQ(activity(), kActivityBusy);
    tick();
    EXPECT_EQ(activity(), kActivityIdle);
    expectOrientation(rotationOf(0, 0, 1, 90));
    EXPECT_NEAR(record(1).angle, 90, 1e-4);
}

TEST_F(RotationActionTest, ASecondFlickTakesOverFromTheFirst) {
    loadWith(rotation(R"(pivot_x="1" on_interrupt="continue")"), rotation(""));
    send(event(kFlick, 0.1f));
    tick(11);
    send(event(kFlick, 0.1f));
    tick();
    // The first reports where it got to before the second begins: it was ticked at 220 ms.
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"flow 20", "flow 21", "flow 20"}));
    const float first = record(1).angle;
    EXPECT_NEAR(first, 0.1 * 220 - 0.0001 * 220 * 220 / 2, 1e-3);
    tickUntilIdle();
    expectOrientation(rotationOf(1, 0, 0, first + 50));
}

TEST_F(RotationActionTest, WithoutAnyAxisNothingTurns) {
    loadWith(rotation(""), rotation(""));
    send(event(kFlick, 0.1f));
    tick(3);
    EXPECT_TRUE(takeCalls().empty());
    EXPECT_EQ(activity(), kActivityIdle);
    expectOrientation(rotationOf(0, 1, 0, 0));
}

// Product of two turns about different axes, as an independent check of the order.
TEST_F(RotationActionTest, TurnsAreAppliedBeforeThePresentOrientation) {
    loadWith(rotation(R"(pivot_x="1")"), rotation(R"(pivot_z="1")"));
    send(event(kFlick, 0.2f, 90));
    tickUntilIdle();
    send(event(kNudge, 0.2f, 90));
    tickUntilIdle();
    expectOrientation(times(rotationOf(0, 0, 1, 90), rotationOf(1, 0, 0, 90)));
}

} // namespace
