#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "ObjectOpsGL.h"
#include "support/TempDir.h"

namespace {

/// Operations of each seed.
constexpr int32_t kSteps = 400;
/// Every test run covers seeds 1 to 480, in blocks that run side by side.
constexpr uint64_t kBlockSeeds = 60;
constexpr uint64_t kBlocks = 8;

/// Known open faults, which the seeds step around until they are mended; each comes off this
/// list with its mend.
constexpr uint32_t kOpenFaults = kOpenNone;

uint64_t environmentNumber(const char* name, uint64_t otherwise) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtoull(text, nullptr, 10) : otherwise;
}

/// Runs seeds from `first` on, until `count` have run or `seconds` have passed, and stops at the
/// first that finds a fault. Gives how many ran.
uint64_t runSeeds(uint64_t first, uint64_t count, double seconds, int32_t steps, bool print) {
    TempDir folder;
    const auto start = std::chrono::steady_clock::now();
    uint64_t seed = first;
    for (; seed - first < count; ++seed) {
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        if (spent.count() >= seconds) {
            break;
        }
        const auto open = static_cast<uint32_t>(environmentNumber("OBJECT_OPS_OPEN", kOpenFaults));
        const OpsReport report = runObjectOps(seed, steps, folder.path(), open);
        if (print) {
            std::printf("%s", describe(seed, report).c_str());
        }
        if (!report.faults.empty()) {
            ADD_FAILURE() << describe(seed, report);
            return seed - first + 1;
        }
    }
    return seed - first;
}

class ObjectOpsGLTest : public testing::TestWithParam<uint64_t> {};

// OBJECT_OPS_SEED=n replays one seed and prints its steps; OBJECT_OPS_SECONDS=s runs fresh seeds
// from OBJECT_OPS_FIRST_SEED on for that long, as scripts/fuzz does. Either runs in the first
// block only. OBJECT_OPS_STEPS sets the operations of each seed, OBJECT_OPS_OPEN the faults that
// are stepped around.
TEST_P(ObjectOpsGLTest, SeededOperationsLeaveNoFault) {
    const auto steps = static_cast<int32_t>(environmentNumber("OBJECT_OPS_STEPS", kSteps));
    const uint64_t seconds = environmentNumber("OBJECT_OPS_SECONDS", 0);
    if ((std::getenv("OBJECT_OPS_SEED") || seconds > 0) && GetParam() != 0) {
        return;
    }
    if (std::getenv("OBJECT_OPS_SEED")) {
        runSeeds(environmentNumber("OBJECT_OPS_SEED", 0), 1, 1e9, steps, true);
        return;
    }
    if (seconds > 0) {
        const uint64_t first = environmentNumber("OBJECT_OPS_FIRST_SEED", 1000000);
        const uint64_t ran =
            runSeeds(first, UINT64_MAX - first, static_cast<double>(seconds), steps, false);
        std::printf("object operations: seeds %llu to %llu, %llu seeds\n",
                    static_cast<unsigned long long>(first),
                    static_cast<unsigned long long>(first + ran - 1),
                    static_cast<unsigned long long>(ran));
        return;
    }
    EXPECT_EQ(runSeeds(1 + GetParam() * kBlockSeeds, kBlockSeeds, 1e9, steps, false), kBlockSeeds);
}

INSTANTIATE_TEST_SUITE_P(Blocks, ObjectOpsGLTest, testing::Range<uint64_t>(0, kBlocks));

} // namespace
