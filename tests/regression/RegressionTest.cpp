#include <gtest/gtest.h>
#include <sys/resource.h>

#include "FoundInputs.h"
#include "Seeds.h"
#include "support/EngineTest.h"

namespace {

Bytes fromHex(const char* hex) {
    Bytes bytes;
    for (const char* at = hex; at[0] && at[1]; at += 2) {
        bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(at, 2), nullptr, 16)));
    }
    return bytes;
}

/// The engine as the fuzzers install it: its heap off, so that every block is the table's.
/// Each kind of input is run once first, so that what the engine makes on first use and keeps
/// until it stops is not taken for a leak.
class RegressionTest : public EngineTest {
protected:
    RegressionTest() : EngineTest({kVyrnOptionEngineHeap, 0}) {
        for (const SeedInput& seed : mSeeds) {
            runHostileInput(seed.kind, seed.bytes.data(), seed.bytes.size(), mFolder.path());
        }
    }

    const std::vector<SeedInput> mSeeds = seedInputs();
};

TEST_F(RegressionTest, EverySeedIsAcceptedAndLeavesNothing) {
    const std::vector<SeedInput>& seeds = mSeeds;
    for (size_t i = 0; i < seeds.size(); ++i) {
        const SeedInput& seed = seeds[i];
        const int64_t before = mPorting.liveBlocks;
        EXPECT_TRUE(
            runHostileInput(seed.kind, seed.bytes.data(), seed.bytes.size(), mFolder.path()))
            << i << " " << inputKindName(seed.kind);
        EXPECT_EQ(mPorting.liveBlocks, before) << i << " " << inputKindName(seed.kind);
        EXPECT_EQ(mPorting.openFiles, 0) << i;
    }
}

/// The most memory that the process has held, in kilobytes.
long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST_F(RegressionTest, EveryFoundInputRunsCleanly) {
    // Some of these once made the engine or a library take a gigabyte for a file of a few hundred
    // bytes.
    constexpr long kMostKilobytes = 256 << 10;
    for (const FoundInput& found : kFoundInputs) {
        const Bytes bytes = fromHex(found.hex);
        const int64_t before = mPorting.liveBlocks;
        const long peak = peakKilobytes();
        runHostileInput(found.kind, bytes.data(), bytes.size(), mFolder.path());
        EXPECT_LT(peakKilobytes() - peak, kMostKilobytes) << found.fault;
        EXPECT_EQ(mPorting.liveBlocks, before) << found.fault;
        EXPECT_EQ(mPorting.openFiles, 0) << found.fault;
    }
}

} // namespace
