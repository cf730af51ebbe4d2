/*
 * Checks the motion laws that turn elapsed milliseconds into a distance, alone and chained into a
 * set. A law is made by the factory, configured from XML, given its initial velocity, perhaps
 * fitted to an exact distance, and then started; after that it is asked for distance, velocity and
 * rest at absolute times. Most expected values come from u t + a t^2 / 2, so a changed number here
 * means changed kinematics. Speeds are per millisecond and an acceleration percentage of 1 stands
 * for 0.01 per square millisecond.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Algorithms/dorv_ImmediateInterpolator.h"
#include "Algorithms/dorv_InterpolatorFactory.h"
#include "Algorithms/dorv_InterpolatorSet.h"
#include "Algorithms/dorv_Physics.h"
#include "Player/DORV.h"
#include "support/LogCapture.h"
#include "vexo_LastError.h"
#include "vexo_XmlCursor.h"

namespace {

// Not zero, so that a law which mixes up absolute and elapsed time gives wrong distances.
constexpr vexo_time_t kStart = 5000;

/// An interpolator read from the XML of its element, as an action reads it.
struct Read {
    // Deserialize reads from the cursor, which therefore has to stand on the interpolator element
    // by then. For a type the factory does not know, law stays null and result is dorv_ERROR, so
    // such a Read must not be used through the arrow operator.
    explicit Read(const std::string& xml) {
        EXPECT_EQ(cursor->Parse(xml.c_str()), vexo_OK);
        EXPECT_EQ(cursor->ToFirstChild("interpolator"), vexo_OK);
        law.Reset(
            dorv_InterpolatorFactory::Instance()->CreateInterpolator(cursor->GetAttribute("type")));
        result = law ? law->Deserialize(cursor.Get()) : dorv_ERROR;
    }

    dorv_IInterpolator* operator->() const { return law.Get(); }

    vexo_XmlCursor cursor;
    dorv_OwnedInterpolator law;
    dorv_Result result = dorv_ERROR;
};

// The attributes are pasted in as they are, so the caller supplies the quotes and valid XML.
std::string element(const std::string& type, const std::string& attributes) {
    return "<interpolator type=\"" + type + "\" " + attributes + "/>";
}

/// Distance of a uniformly accelerated motion after `t` ms.
double closedForm(double u, double a, double t) {
    // With u = 2, a = -0.01 and t = 200 this is 400 - 200 = 200, the whole way of a deceleration
    // that ends at rest.
    return u * t + a * t * t / 2;
}

// Names are matched by case. "immediate" is refused although such a law exists: its own test
// constructs it directly.
TEST(InterpolatorFactoryTest, MakesTheFiveLawsByTheirExactNames) {
    dorv_InterpolatorFactory* factory = dorv_InterpolatorFactory::Instance();
    for (const char* name :
         {"const_acceleration", "set", "acceleration", "deceleration", "const_velocity"}) {
        // The factory hands out a plain pointer that the caller owns; the wrapper gives it back at
        // the end of each round.
        dorv_OwnedInterpolator law(factory->CreateInterpolator(name));
        EXPECT_NE(law.Get(), nullptr) << name;
    }
    for (const char* name : {"Set", "immediate", ""}) {
        EXPECT_EQ(factory->CreateInterpolator(name), nullptr) << name;
    }
    // Disposing of null is allowed, so an owner need not check first.
    factory->DisposeInterpolator(nullptr);
}

// GetTime takes distance, velocity and acceleration and answers -1 when the distance is never
// reached. That is so at rest without acceleration, and for -100 with velocity 1 and acceleration
// 0.01, where the discriminant 1 - 2 is negative.
TEST(PhysicsTest, FormulasAnswerTheirEdgeCases) {
    EXPECT_EQ(dorv_Physics::GetTime(10, 0, 0), -1);
    EXPECT_EQ(dorv_Physics::GetTime(-100, 1, 0.01), -1);
    EXPECT_DOUBLE_EQ(dorv_Physics::GetTime(10, 2, 0), 5);
    // Here the discriminant is 4 - 4 = 0, the point where the motion comes to rest. Its square
    // root magnifies the smallest rounding error, hence the wide tolerance.
    EXPECT_NEAR(dorv_Physics::GetTime(200, 2, -0.01), 200, 1e-3);
    // Distance 10 in 4 ms from velocity 5: 2 * (10 - 20) / 16 = -1.25. The next line mirrors it.
    EXPECT_DOUBLE_EQ(dorv_Physics::GetAcceleration(10, 4, 5), -1.25);
    EXPECT_DOUBLE_EQ(dorv_Physics::GetAcceleration(-10, 4, -5), 1.25);
    // A time of zero would be a division by zero; the answer is 0 instead, here and for
    // GetVelocity.
    EXPECT_EQ(dorv_Physics::GetAcceleration(10, 0, 5), 0);
    EXPECT_EQ(dorv_Physics::GetVelocity(10, 0), 0);
}

// A time of -1 marks a motion without end. Before its start a law reports distance 0 and does not
// extrapolate backwards.
TEST(ConstAccelerationTest, WithoutAccelerationOrLimitTheMotionNeverEnds) {
    Read law(element("const_acceleration", ""));
    ASSERT_EQ(law.result, dorv_OK);
    law->InitByVelocity(2);
    law->StartInterpolation(kStart);
    EXPECT_FALSE(law->IsDistanceAndTimeKnown());
    EXPECT_EQ(law->GetTime(), -1);
    EXPECT_EQ(law->GetDistance_t(kStart - 1), 0);
    EXPECT_DOUBLE_EQ(law->GetDistance_t(kStart + 10), 20);
    EXPECT_FALSE(law->IsMotionStopped_t(kStart + 1000000));
}

// The limit itself already counts as stopped: 99 ms is still moving, 100 ms is not. Later times
// keep the final distance of 2 * 100 = 200.
TEST(ConstAccelerationTest, ATimeLimitEndsTheMotionThere) {
    Read law(element("const_acceleration", R"(time_limit="100")"));
    law->InitByVelocity(2);
    law->StartInterpolation(kStart);
    EXPECT_EQ(law->GetTime(), 100);
    EXPECT_EQ(law->GetDistance(), 200);
    EXPECT_FALSE(law->IsMotionStopped_t(kStart + 99));
    EXPECT_TRUE(law->IsMotionStopped_t(kStart + 100));
    EXPECT_EQ(law->GetDistance_t(kStart + 500), 200);
}

// No element is read here, and the law is limited to 0 ms. Reading an element without time_limit
// gives the opposite, a motion without end, as the test above on missing limits shows.
TEST(ConstAccelerationTest, ANewLawIsLimitedToNoTimeAndRests) {
    dorv_OwnedInterpolator law(
        dorv_InterpolatorFactory::Instance()->CreateInterpolator("const_acceleration"));
    law->InitByVelocity(5);
    law->StartInterpolation(kStart);
    EXPECT_TRUE(law->IsDistanceAndTimeKnown());
    EXPECT_EQ(law->GetDistance(), 0);
    EXPECT_TRUE(law->IsMotionStopped_t(kStart));
}

// 16777217 is 2^24 + 1, the first whole number that a float cannot hold; it becomes 16777216.
TEST(ConstAccelerationTest, ALimitBeyondSinglePrecisionIsRounded) {
    Read law(element("const_acceleration", R"(time_limit="16777217")"));
    law->InitByVelocity(1);
    EXPECT_EQ(law->GetTime(), 16777216);
}

// With neither velocity nor acceleration there is nothing to scale, so the fit picks velocity 50
// for 1 ms. The second fit replaces the first, and a distance of 0 leaves the law standing still.
TEST(ConstAccelerationTest, AnUnconfiguredFitCoversItsDistanceInOneMillisecond) {
    Read law(element("const_acceleration", ""));
    law->InitByVelocity(0);
    law->SetAccurateDistance(50);
    EXPECT_EQ(law->GetRealInitialVelocity(), 50);
    EXPECT_EQ(law->GetTime(), 1);
    law->SetAccurateDistance(0);
    law->StartInterpolation(kStart);
    EXPECT_EQ(law->GetDistance_t(kStart + 10), 0);
}

// Both directions of each law follow u t + a t^2 / 2 and end at the same time.
TEST(MotionLawTest, EachLawMatchesClosedFormKinematicsInBothDirections) {
    // One law with the velocity it is given, and the u, a and duration expected of it for the
    // positive sign.
    struct Case {
        const char* type;
        const char* attributes;
        float velocity;
        double u;
        double a;
        double time;
        /// Whether the velocity's sign carries over to u, and to a.
        bool uFollows;
        bool aFollows;
    };
    // The first row has no limit and ends when its velocity is used up, 2 / 0.01 = 200 ms. An
    // acceleration ignores the sign of its percentage and follows the velocity, while
    // const_acceleration keeps its own sign. A plain speed replaces the given velocity together
    // with its sign, "x2" multiplies it, 3 to 6, and no speed leaves it alone.
    const Case cases[] = {
        {"deceleration", R"(acceleration_percentage="1")", 2, 2, -0.01, 200, true, true},
        {"acceleration", R"(acceleration_percentage="1" time_limit="100")", 2, 2, 0.01, 100, true,
         true},
        {"acceleration", R"(acceleration_percentage="-1" time_limit="100")", 2, 2, 0.01, 100, true,
         true},
        {"const_acceleration", R"(acceleration_percentage="-1" time_limit="50")", 2, 2, -0.01, 50,
         true, false},
        {"const_velocity", R"(speed="0.5" time_limit="40")", 3, 0.5, 0, 40, false, false},
        {"const_velocity", R"(speed="x2" time_limit="40")", 3, 6, 0, 40, true, true},
        {"const_velocity", R"(time_limit="40")", 3, 3, 0, 40, true, true},
    };
    for (const Case& test : cases) {
        for (const int sign : {1, -1}) {
            SCOPED_TRACE(std::string(test.type) + " " + test.attributes + " sign " +
                         std::to_string(sign));
            Read law(element(test.type, test.attributes));
            ASSERT_EQ(law.result, dorv_OK);
            law->InitByVelocity(sign * test.velocity);
            law->StartInterpolation(kStart);
            // For const_acceleration only u flips: after 50 ms the distance is 100 - 12.5 = 87.5
            // one way and -100 - 12.5 = -112.5 the other.
            const double u = test.uFollows ? sign * test.u : test.u;
            const double a = test.aFollows ? sign * test.a : test.a;
            ASSERT_TRUE(law->IsDistanceAndTimeKnown());
            EXPECT_NEAR(law->GetTime(), test.time, 1e-3);
            EXPECT_NEAR(law->GetDistance(), closedForm(u, a, test.time), 1e-3);
            // Each of these times is a whole number before the end of its law, so the casts below
            // lose nothing and no sample falls into the resting phase.
            for (const double t : {1.0, 17.0, test.time / 2, test.time - 1}) {
                EXPECT_NEAR(law->GetDistance_t(kStart + static_cast<vexo_time_t>(t)),
                            closedForm(u, a, t), 1e-3)
                    << t;
                EXPECT_NEAR(law->GetVelocity_t(kStart + static_cast<vexo_time_t>(t)), u + a * t,
                            1e-4);
            }
            EXPECT_TRUE(law->IsMotionStopped_t(kStart + static_cast<vexo_time_t>(test.time)));
        }
    }
}

// The velocity -2 is turned to 2 first, and the acceleration then follows the turned velocity, so
// it is positive whatever the sign of the percentage.
TEST(MotionLawTest, ReversedDirectionAndTheAccelerationsSign) {
    Read law(element("acceleration", R"(acceleration_percentage="-1" revert_direction="1")"));
    law->InitByVelocity(-2);
    EXPECT_EQ(law->GetRealInitialVelocity(), 2);
    EXPECT_DOUBLE_EQ(law->GetEstimatedConstantAcceleration(), 0.01);

    Read along(element("acceleration", R"(acceleration_percentage="-1")"));
    along->InitByVelocity(-2);
    EXPECT_DOUBLE_EQ(along->GetEstimatedConstantAcceleration(), -0.01);

    // From rest a deceleration keeps its configured sign and speeds up.
    Read rest(element("deceleration", R"(acceleration_percentage="1" time_limit="10")"));
    rest->InitByVelocity(0);
    EXPECT_DOUBLE_EQ(rest->GetRealAcceleration(), 0.01);
    // 0.01 * 10 * 10 / 2 = 0.5.
    EXPECT_NEAR(rest->GetDistance(), 0.5, 1e-9);
}

// Fitted from rest, -100 and +100 must ease alike; one used to jump at once.
TEST(MotionLawTest, AFitFromRestEasesInBothDirections) {
    for (const double distance : {100.0, -100.0}) {
        Read law(element("acceleration", R"(acceleration_percentage="1" time_limit="100")"));
        law->InitByVelocity(0);
        law->SetAccurateDistance(distance);
        law->StartInterpolation(kStart);
        // From rest the distance grows with the square of the time, so half the time gives a
        // quarter: 25 of 100. A law that jumped or ran evenly would fail here.
        EXPECT_NEAR(law->GetDistance_t(kStart + 50), distance / 4, 1e-6) << distance;
        EXPECT_NEAR(law->GetDistance_t(kStart + 100), distance, 1e-6) << distance;
        EXPECT_TRUE(law->IsMotionStopped_t(kStart + 100));
    }
}

// A deceleration fitted against its velocity turns round instead of running for ever.
TEST(MotionLawTest, AFitAgainstTheVelocityTurnsTheMotionRound) {
    for (const double distance : {100.0, -100.0}) {
        Read law(element("deceleration", R"(acceleration_percentage="1")"));
        law->InitByVelocity(distance > 0 ? -2 : 2);
        law->SetAccurateDistance(distance);
        law->StartInterpolation(kStart);
        ASSERT_TRUE(law->IsDistanceAndTimeKnown()) << distance;
        // The fit keeps the speed of 2 but turns it towards the target, and still ends at rest.
        // The mean speed is then 1, which gives 100 ms for a distance of 100.
        EXPECT_NEAR(law->GetTime(), 100, 1e-6);
        EXPECT_NEAR(law->GetDistance_t(kStart + 100), distance, 1e-6);
        EXPECT_TRUE(law->IsMotionStopped_t(kStart + 100));
        // A positive product means that both have the same sign; after 10 ms of the first case the
        // distance is 20 - 1 = 19.
        EXPECT_GT(law->GetDistance_t(kStart + 10) * distance, 0) << "moves the right way";
    }
}

// The law has no time limit, so only StopInterpolation ends it. The distance passed in becomes
// final: 300 at 300 ms and still 300 at 900 ms.
TEST(MotionLawTest, StoppingEarlyEndsWhereTheMotionGotTo) {
    Read law(element("const_velocity", R"(speed="1")"));
    law->InitByVelocity(0);
    law->StartInterpolation(kStart);
    EXPECT_FALSE(law->IsMotionStopped_t(kStart + 300));
    law->StopInterpolation(kStart + 300, law->GetDistance_t(kStart + 300));
    EXPECT_TRUE(law->IsMotionStopped_t(kStart + 300));
    EXPECT_EQ(law->GetDistance_t(kStart + 900), 300);
}

// The whole distance is covered at the start time itself and takes 0 ms, but before that time the
// law counts as neither moved nor stopped.
TEST(ImmediateInterpolatorTest, CoversEverythingAtItsStart) {
    dorv_ImmediateInterpolator law;
    law.InitByVelocity(3);
    law.SetAccurateDistance(30);
    law.StartInterpolation(1000);
    EXPECT_EQ(law.GetDistance_t(999), 0);
    EXPECT_FALSE(law.IsMotionStopped_t(999));
    EXPECT_EQ(law.GetDistance_t(1000), 30);
    EXPECT_EQ(law.GetVelocity_t(1000), 3);
    EXPECT_TRUE(law.IsMotionStopped_t(1000));
    EXPECT_EQ(law.GetTime(), 0);
}

std::string set(const std::string& members, const std::string& attributes = "") {
    return "<interpolator type=\"set\" " + attributes + ">" + members + "</interpolator>";
}

// 200 ms at speed 1 and 300 ms at speed 2, so 200 + 600 = 800 in 500 ms. The set tests below
// derive their numbers from this.
const std::string kTwoLimited = element("const_velocity", R"(speed="1" time_limit="200")") +
                                element("const_velocity", R"(speed="2" time_limit="300")");

// A set without members answers every question with rest and zero, even though it was never
// started.
TEST(InterpolatorSetTest, AnEmptySetIsAtRest) {
    dorv_InterpolatorSet empty;
    EXPECT_TRUE(empty.IsConstantAcceleration());
    EXPECT_TRUE(empty.IsEnabledTimeLimit());
    EXPECT_TRUE(empty.IsDistanceAndTimeKnown());
    EXPECT_TRUE(empty.IsMotionStopped_t(0));
    EXPECT_EQ(empty.GetDistance(), 0);
    EXPECT_EQ(empty.GetTime(), 0);
    EXPECT_EQ(empty.GetTimeLimit_ms(), 0u);
    EXPECT_EQ(empty.GetInitialVelocity(), 0);
    EXPECT_EQ(empty.GetVelocity_t(10), 0);
}

// An unreadable member makes the read fail, yet the attributes of the set have been taken over.
// Reading stops at a comment without an error: the two members behind it would otherwise make 1000
// ms and 1600.
TEST(InterpolatorSetTest, ReadingKeepsReadableMembersUpToAComment) {
    Read unknown(set(element("immediate", ""), R"(time_like_first="1")"));
    EXPECT_EQ(unknown.result, dorv_XML_BAD_VALUE_FORMAT);
    EXPECT_EQ(std::string(vexo_LastError::Instance().GetLastErrorStr()),
              "dorv_XML_BAD_VALUE_FORMAT: The value <set> of XML attribute <type> in node "
              "<animation> is not of type <Interpolator>.");
    // The cast holds because the element's type was "set".
    EXPECT_TRUE(static_cast<dorv_InterpolatorSet*>(unknown.law.Get())->IsTimeLikeFirst());

    Read commented(set(kTwoLimited + "<!-- later -->" + kTwoLimited));
    ASSERT_EQ(commented.result, dorv_OK);
    commented->InitByVelocity(0);
    EXPECT_EQ(commented->GetTime(), 500);
    EXPECT_EQ(commented->GetDistance(), 800);
}

TEST(InterpolatorSetTest, MembersRunOneAfterTheOther) {
    Read law(set(kTwoLimited));
    law->InitByVelocity(0);
    law->StartInterpolation(1000);
    EXPECT_EQ(law->GetDistance_t(1100), 100);
    EXPECT_EQ(law->GetVelocity_t(1100), 1);
    // The second member starts at 1200.
    EXPECT_EQ(law->GetDistance_t(1250), 200 + 100);
    EXPECT_EQ(law->GetVelocity_t(1250), 2);
    EXPECT_FALSE(law->IsMotionStopped_t(1499));
    EXPECT_TRUE(law->IsMotionStopped_t(1500));
    // Past the end the set keeps the sum of its members.
    EXPECT_EQ(law->GetDistance_t(2000), 800);
}

// Near 2^60 neighbouring doubles lie 256 apart, so the start has to be subtracted in whole numbers
// before anything is turned into a double. 201 ms in, the second member has run for 1 ms: 200 + 2
// = 202.
TEST(InterpolatorSetTest, StartsFarInTheFutureKeepTheirMilliseconds) {
    Read law(set(kTwoLimited));
    law->InitByVelocity(0);
    const vexo_time_t late = (vexo_time_t{1} << 60) + 1;
    law->StartInterpolation(late);
    EXPECT_EQ(law->GetDistance_t(late + 199), 199);
    EXPECT_EQ(law->GetDistance_t(late + 201), 202);
}

// 10 ms do not divide evenly by three, yet the shares have to add up to 10 again. At speed 1
// throughout, distance equals time wherever one member hands over to the next. Members that have
// limits are stretched in proportion, 200 to 300 becoming 400 to 600.
TEST(InterpolatorSetTest, TimeLimitsAreSharedOut) {
    Read unlimited(set(element("const_velocity", "") + element("const_velocity", "") +
                       element("const_velocity", "")));
    unlimited->SetTimeLimit_ms(10);
    EXPECT_TRUE(unlimited->IsEnabledTimeLimit());
    EXPECT_EQ(unlimited->GetTimeLimit_ms(), 10u);
    unlimited->InitByVelocity(1);
    EXPECT_EQ(unlimited->GetTime(), 10);
    unlimited->StartInterpolation(0);
    EXPECT_EQ(unlimited->GetDistance_t(4), 4);
    EXPECT_EQ(unlimited->GetDistance_t(7), 7);

    Read limited(set(kTwoLimited));
    limited->SetTimeLimit_ms(1000);
    limited->InitByVelocity(0);
    limited->StartInterpolation(0);
    // 400 ms at speed 1, then 600 ms at speed 2.
    EXPECT_EQ(limited->GetTime(), 1000);
    EXPECT_EQ(limited->GetDistance(), 400 + 1200);
}

// The members keep their times and split 1600 as their own distances stand, 200 to 600. They cover
// 400 and 1200, so each runs at twice its speed.
TEST(InterpolatorSetTest, AFitIsSharedByDistance) {
    Read law(set(kTwoLimited));
    law->InitByVelocity(0);
    law->SetAccurateDistance(1600);
    law->StartInterpolation(0);
    EXPECT_NEAR(law->GetDistance(), 1600, 1e-6);
    EXPECT_NEAR(law->GetDistance_t(200), 400, 1e-6);
    EXPECT_NEAR(law->GetDistance_t(500), 1600, 1e-6);
}

// A loop stops its set with the distance reached; members yet to come must end too.
TEST(InterpolatorSetTest, StoppingEndsTheMembersThatHaveNotStarted) {
    Read law(set(element("const_velocity", R"(speed="1" time_limit="200")") +
                 element("const_velocity", R"(speed="1")")));
    law->InitByVelocity(0);
    law->StartInterpolation(0);
    // The second member has no limit, so the set as a whole has no known end until it is stopped.
    EXPECT_FALSE(law->IsDistanceAndTimeKnown());
    law->StopInterpolation(100, law->GetDistance_t(100));
    EXPECT_TRUE(law->IsMotionStopped_t(100));
    EXPECT_EQ(law->GetDistance_t(100000), 100);
}

// Freeing the original before the copy is used shows that no member is shared. The time_like_first
// setting has to be copied along as well, or the copy would last 500 ms.
TEST(InterpolatorSetTest, ACopyOwnsCopiesOfTheMembers) {
    Read law(set(kTwoLimited, R"(time_like_first="1")"));
    dorv_OwnedInterpolator copy(law->Clone());
    law.law.Reset(nullptr);
    copy->InitByVelocity(0);
    // Every member lasts as long as the first, and keeps its distance.
    EXPECT_EQ(copy->GetTime(), 400);
    EXPECT_EQ(copy->GetDistance(), 200 + 600);
}

} // namespace

namespace {

// A deceleration that hands over to a coasting member, in both directions.
TEST(InterpolatorSetTest, ASetFollowsClosedFormKinematicsInBothDirections) {
    for (const double sign : {1.0, -1.0}) {
        SCOPED_TRACE(sign);
        // "x1" takes over the velocity the set has reached by then, 2 - 0.01 * 100 = 1, sign
        // included; a plain speed would lose the sign.
        Read law(set(element("deceleration", R"(acceleration_percentage="1" time_limit="100")") +
                     element("const_velocity", R"(speed="x1" time_limit="50")")));
        law->InitByVelocity(static_cast<float>(2 * sign));
        law->StartInterpolation(kStart);
        // 100 ms from 2 down to 1, then 50 ms at 1.
        EXPECT_NEAR(law->GetTime(), 150, 1e-6);
        EXPECT_NEAR(law->GetDistance(), sign * (150 + 50), 1e-3);
        EXPECT_NEAR(law->GetDistance_t(kStart + 40), sign * closedForm(2, -0.01, 40), 1e-3);
        // 20 ms into the second member: 150 from the first plus 20 at velocity 1.
        EXPECT_NEAR(law->GetDistance_t(kStart + 120), sign * (150 + 20), 1e-2);
        EXPECT_NEAR(law->GetVelocity_t(kStart + 120), sign * 1, 1e-2);
        EXPECT_TRUE(law->IsMotionStopped_t(kStart + 150));
    }
}

} // namespace
