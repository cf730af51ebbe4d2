#include <gmock/gmock.h>

#include "Math/VyrnDebugDump.h"
#include "support/EngineTest.h"

namespace {

using testing::ElementsAre;
using DebugDumpTest = EngineTest;

TEST_F(DebugDumpTest, MatricesArePrintedRowByRowWhateverTheirSize) {
    const float big[16] = {3e38f, -3e38f, 3e38f, -3e38f, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const int whole[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, -16};
    mPorting.logLines.clear();
    printMatrix("Big", big);
    printMatrix("Whole", whole);
    ASSERT_EQ(mPorting.logLines.size(), 10U);
    EXPECT_EQ(mPorting.logLines[0], "Big\n==============\n");
    // Four numbers of 39 digits each, whole.
    EXPECT_GT(mPorting.logLines[1].size(), 4U * 39);
    EXPECT_EQ(mPorting.logLines[1].back(), '\n');
    EXPECT_THAT(std::vector(mPorting.logLines.begin() + 5, mPorting.logLines.end()),
                ElementsAre("Whole\n==============\n", "1,  2,  3,  4\n", "5,  6,  7,  8\n",
                            "9,  10,  11,  12\n", "13,  14,  15,  -16\n\n\n"));
    mPorting.logLines.clear();
}

} // namespace
