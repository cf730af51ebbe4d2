/*
 * Opens nested trace scopes under a clock that moves only when told to, then compares the lines
 * written with exact expected text. A scope is an object: its constructor yields the entry line
 * and its destructor the exit line, so the braces in each test fix the order of the output. The
 * print threshold, the logger and the clock are shared by the whole process, and the fixture puts
 * them back after each test. The later tests go past a hundred nested scopes, where entry lines
 * are held back in bulk or deep scopes are reported as assertions.
 */
#include <gmock/gmock.h>

#include <string>

#include "DesktopLog.h"
#include "support/LogCapture.h"
#include "support/SteppedClock.h"
#include "vexo_Logger.h"
#include "vexo_StackTrace.h"

namespace {

using testing::ElementsAre;

// Bit 3, which a mask of 0x7 leaves out and 0xFFFF lets through.
constexpr vexo_uint32 kCategory = 8;

class StackTraceTest : public testing::Test {
protected:
    // A threshold left at 100 would silence the tests that expect a line for each entry and exit,
    // so it goes back to 0 here.
    ~StackTraceTest() override {
        vexo_StackTrace::SetPrintThreshold_ms(0);
        vexo_Logger::ReleaseInstance();
        SteppedClock::reset();
    }

    /// The trace lines, which go to the log's debug priority under "VEXO".
    std::vector<std::string> traces() const {
        std::vector<std::string> lines;
        for (const LogCapture::Line& line : log.lines()) {
            // Assertion reports reach the same capture under another tag, and counting them here
            // would upset the expected line numbers.
            if (line.tag == "VEXO") {
                EXPECT_EQ(line.priority, 3);
                lines.push_back(line.text);
            }
        }
        return lines;
    }

    LogCapture log;
};

TEST_F(StackTraceTest, WithoutAThresholdEveryEntryAndExitIsWritten) {
    {
        // The dashes give the nesting depth. This scope spans both advances, 3 + 4 = 7 ms, while
        // inner sees only the 4.
        const vexo_StackTrace outer(kCategory, "void outer(int)", "(%d)", 5);
        SteppedClock::advance(3);
        {
            // The argument holds a percent sign, so the finished text must not pass through a
            // format function a second time.
            const vexo_StackTrace inner(kCategory, "void inner()", "(%s)", "50%");
            SteppedClock::advance(4);
        }
        const vexo_StackTrace bare(kCategory, "void bare()");
    }
    EXPECT_THAT(traces(), ElementsAre("->void outer(int)(5)", "-->void inner()(50%)",
                                      "--<void inner()(4 ms 0 B)", "-->void bare()",
                                      "--<void bare()(0 ms 0 B)", "-<void outer(int)(7 ms 0 B)"));
}

TEST_F(StackTraceTest, WithAThresholdOnlySlowScopesAndWhatEnclosesThemAreWritten) {
    vexo_StackTrace::SetPrintThreshold_ms(100);
    {
        const vexo_StackTrace quick(kCategory, "void quick()", "(%d)", 1);
        SteppedClock::advance(40);
    }
    EXPECT_TRUE(traces().empty());

    {
        const vexo_StackTrace outer(kCategory, "void outer()", "(%s)", "100%d");
        SteppedClock::advance(20);
        {
            const vexo_StackTrace quick(kCategory, "void quick()");
            SteppedClock::advance(10);
        }
        {
            // When this scope closes after 150 ms, the held entry of outer is written first and
            // then its own. The entry of quick is gone by then, since that scope closed after 10
            // ms.
            const vexo_StackTrace slow(kCategory, "void slow()", "(%d)", 2);
            SteppedClock::advance(150);
        }
        EXPECT_THAT(traces(), ElementsAre("->void outer()(100%d)", "-->void slow()(2)",
                                          "--<void slow()(150 ms 0 B)"));
        SteppedClock::advance(20);
    }
    // 20 + 10 + 150 + 20 = 200 ms, so time spent in the unwritten quick scope still counts for
    // outer.
    EXPECT_EQ(traces().back(), "-<void outer()(200 ms 0 B)");

    log.clear();
    {
        // By now the clock has moved on by 40 + 200 ms. Setting it back to its start before this
        // scope closes leaves outer with no elapsed time, well below the threshold.
        const vexo_StackTrace outer(kCategory, "void outer()");
        {
            const vexo_StackTrace slow(kCategory, "void slow()");
            // Exactly the threshold, which already counts as slow.
            SteppedClock::advance(100);
        }
        // Its entry is out, but its exit is written only if it is slow in its own right.
        SteppedClock::setUptime(SteppedClock::kStartUptimeMs);
    }
    EXPECT_THAT(traces(),
                ElementsAre("->void outer()", "-->void slow()", "--<void slow()(100 ms 0 B)"));
}

TEST_F(StackTraceTest, AScopeThatTheLoggerFiltersOutLeavesNoTrace) {
    vexo_Logger& logger = vexo_Logger::Instance();
    {
        const vexo_StackTrace outer(kCategory, "void outer()");
        logger.SetLogFilterMask(0xFFFF, 0x3F);
        const vexo_StackTrace hidden(kCategory, "void hidden()");
        logger.SetLogFilterMask(0x7, 0xFFFF);
        const vexo_StackTrace otherCategory(kCategory, "void otherCategory()");
        // The masks are open again before the scopes close, yet hidden and otherCategory write no
        // exit line: the choice made on entry holds. They add no depth either, so inner gets two
        // dashes.
        logger.SetLogFilterMask(0xFFFF, 0xFFFF);
        const vexo_StackTrace inner(kCategory, "void inner()");
    }
    EXPECT_THAT(traces(), ElementsAre("->void outer()", "-->void inner()",
                                      "--<void inner()(0 ms 0 B)", "-<void outer()(0 ms 0 B)"));
}

TEST_F(StackTraceTest, TheTracersOwnWorkIsLeftOutOfTheTimes) {
    // Every line written costs 10 ms here, and the scopes themselves cost nothing.
    static std::vector<std::string> lines;
    lines.clear();
    setDesktopLogSink([](int, const char*, const char* text) {
        lines.emplace_back(text);
        SteppedClock::advance(10);
    });
    {
        // Four lines are written between the entry and exit of outer, 40 ms in all, but only the 5
        // ms advance may show in its time.
        const vexo_StackTrace outer(kCategory, "void outer()");
        {
            const vexo_StackTrace first(kCategory, "void first()");
            const vexo_StackTrace second(kCategory, "void second()");
        }
        SteppedClock::advance(5);
    }
    setDesktopLogSink(nullptr);
    EXPECT_THAT(lines, ElementsAre("->void outer()", "-->void first()", "--->void second()",
                                   "---<void second()(0 ms 0 B)", "--<void first()(0 ms 0 B)",
                                   "-<void outer()(5 ms 0 B)"));
}

TEST_F(StackTraceTest, ElapsedTimesNeverGoBelowZero) {
    {
        const vexo_StackTrace scope(kCategory, "void scope()");
        // The clock now stands 500 ms before the scope was opened, and the negative difference
        // must come out as 0.
        SteppedClock::setUptime(SteppedClock::kStartUptimeMs - 500);
    }
    EXPECT_EQ(traces().back(), "-<void scope()(0 ms 0 B)");
}

// Opens one scope per level and waits in the innermost, so all of them see the same elapsed time.
// The argument counts down while the depth goes up: with 120 levels, depth 1 prints 120 and depth
// 120 prints 1.
void nest(int levels, vexo_time_t innermostMs) {
    const vexo_StackTrace scope(kCategory, "void nest()", "(%d)", levels);
    if (levels > 1) {
        nest(levels - 1, innermostMs);
    } else {
        SteppedClock::advance(innermostMs);
    }
}

TEST_F(StackTraceTest, ScopesBeyondAHundredDeepAreReportedAndStillTraced) {
    nest(105, 0);
    const std::vector<std::string> lines = traces();
    // 105 entries followed by 105 exits, so index 104 is the innermost entry and 105 its exit.
    ASSERT_EQ(lines.size(), 210U);
    EXPECT_EQ(lines[104], std::string(105, '-') + ">void nest()(1)");
    EXPECT_EQ(lines[105], std::string(105, '-') + "<void nest()(0 ms 0 B)");
    // Each of the five scopes past the hundredth is reported as it opens and as it closes.
    int assertions = 0;
    for (const LogCapture::Line& line : log.lines()) {
        if (line.tag == "ASSERT") {
            EXPECT_EQ(line.priority, 6);
            ++assertions;
        }
    }
    EXPECT_EQ(assertions, 10);
}

TEST_F(StackTraceTest, MoreThanAHundredHeldEntryLinesArePrintedInOrder) {
    vexo_StackTrace::SetPrintThreshold_ms(100);
    // All 120 entries are held until the innermost scope closes after 150 ms, and they must then
    // come out from the outermost inwards.
    nest(120, 150);
    const std::vector<std::string> lines = traces();
    ASSERT_EQ(lines.size(), 240U);
    for (int depth = 1; depth <= 120; ++depth) {
        EXPECT_EQ(lines[depth - 1],
                  std::string(depth, '-') + ">void nest()(" + std::to_string(121 - depth) + ")");
    }
    EXPECT_EQ(lines.back(), "-<void nest()(150 ms 0 B)");

    log.clear();
    // A small nest afterwards shows that the large one left no stale entries or depth behind:
    // three entries and three exits.
    nest(3, 150);
    EXPECT_EQ(traces().size(), 6U);
}

TEST_F(StackTraceTest, ReleasingIdleBuffersSparesTheHeldOnes) {
    vexo_StackTrace::SetPrintThreshold_ms(100);
    // Two quick scopes that write nothing but have held entry lines, which leaves idle buffers for
    // the release below.
    nest(2, 0);
    {
        const vexo_StackTrace held(kCategory, "void held()", "(%s)", "kept");
        // The entry of held has not been written yet, so its text must survive this call.
        vexo_StackTrace::ReleaseIdleBuffers();
        SteppedClock::advance(100);
    }
    vexo_StackTrace::ReleaseIdleBuffers();
    EXPECT_THAT(traces(), ElementsAre("->void held()(kept)", "-<void held()(100 ms 0 B)"));
}

TEST_F(StackTraceTest, TheMacrosTraceUnderTheFunctionsSignature) {
    VEXO_TRACE_ARGS(kCategory, "(%d)", 3);
    // The traced scope lasts until the end of the test, so only its entry has been written so far.
    EXPECT_EQ(traces().size(), 1U);
    EXPECT_THAT(traces()[0], testing::HasSubstr("TheMacrosTraceUnderTheFunctionsSignature"));
    EXPECT_THAT(traces()[0], testing::EndsWith("(3)"));
}

} // namespace
