/*
 * Prints a matrix of ints and a matrix of extreme floats through printMatrix, then compares the
 * two log lines caught by the fixture's mPorting.
 */
#include <gtest/gtest.h>

#include "Core/VyrnLog.h"
#include "Math/VyrnDebugDump.h"
#include "support/EngineTest.h"

namespace {

using DebugDumpTest = EngineTest;

TEST_F(DebugDumpTest, AMatrixIsPrintedInOneLineThatALongDumpCannotOverrun) {
    const float big[16] = {3e38f, -3e38f, 3e38f, -3e38f, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const int whole[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, -16};
    mPorting.logLines.clear();
    printMatrix("Whole", whole);
    printMatrix("Big", big);
    ASSERT_EQ(mPorting.logLines.size(), 2U);
    EXPECT_EQ(mPorting.logLines[0],
              "Whole\n==============\n1,  2,  3,  4\n5,  6,  7,  8\n9,  10,  11,  12\n"
              "13,  14,  15,  -16\n\n\n");
    // Four numbers of 39 digits fill the log line, which is cut where it ends.
    EXPECT_EQ(mPorting.logLines[1].rfind("Big\n==============\n3", 0), 0U);
    // The length must match exactly: a cut that came too early would lose digits, and one that
    // came too late would overrun the line.
    EXPECT_EQ(mPorting.logLines[1].size(), kVyrnLogLineSize - 1);
    mPorting.logLines.clear();
}

} // namespace
