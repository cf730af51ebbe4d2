#include <gtest/gtest.h>
#include <sys/resource.h>

#include "FoundInputs.h"
#include "HostileScene.h"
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

/// The most memory that the process has held, in kilobytes.
long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

/// Runs every seed of the kinds that do or do not run in a player, each once first, so that what
/// the engine makes on first use and keeps until it stops is not taken for a leak.
class HostileRuns {
public:
    HostileRuns(CountingPorting& porting, const std::string& folder, bool inPlayer)
        : mPorting(porting), mFolder(folder), mInPlayer(inPlayer) {
        for (const SeedInput& seed : mSeeds) {
            if (runsInPlayer(seed.kind) == mInPlayer) {
                runHostileInput(seed.kind, seed.bytes.data(), seed.bytes.size(), mFolder);
            }
        }
    }

    void expectEverySeedAcceptedAndLeavingNothing() {
        for (size_t i = 0; i < mSeeds.size(); ++i) {
            const SeedInput& seed = mSeeds[i];
            if (runsInPlayer(seed.kind) != mInPlayer) {
                continue;
            }
            const int64_t before = mPorting.liveBlocks;
            EXPECT_TRUE(runHostileInput(seed.kind, seed.bytes.data(), seed.bytes.size(), mFolder))
                << i << " " << inputKindName(seed.kind);
            expectNothingLeft(before, inputKindName(seed.kind));
        }
    }

    void expectEveryFoundInputToRunCleanly() {
        // Some of these once made the engine or a library take a gigabyte for a file of a few
        // hundred bytes.
        constexpr long kMostKilobytes = 256 << 10;
        for (const FoundInput& found : kFoundInputs) {
            if (runsInPlayer(found.kind) != mInPlayer) {
                continue;
            }
            const Bytes bytes = fromHex(found.hex);
            const int64_t before = mPorting.liveBlocks;
            const long peak = peakKilobytes();
            runHostileInput(found.kind, bytes.data(), bytes.size(), mFolder);
            EXPECT_LT(peakKilobytes() - peak, kMostKilobytes) << found.fault;
            expectNothingLeft(before, found.fault);
        }
    }

private:
    void expectNothingLeft(int64_t blocksBefore, const std::string& what) {
        EXPECT_EQ(mPorting.liveBlocks, blocksBefore) << what;
        EXPECT_EQ(mPorting.openFiles, 0) << what;
        EXPECT_EQ(engineFaultLines(mPorting.logLines), std::vector<std::string>{}) << what;
        mPorting.logLines.clear();
    }

    CountingPorting& mPorting;
    std::string mFolder;
    bool mInPlayer;
    const std::vector<SeedInput> mSeeds = seedInputs();
};

/// The engine as the fuzzers install it: its heap off, so that every block is the table's.
class RegressionTest : public EngineTest {
protected:
    RegressionTest() : EngineTest({kVyrnOptionEngineHeap, 0}) {}

    HostileRuns mRuns{mPorting, mFolder.path(), false};
};

/// Gives players a table for the engine for its lifetime.
class PlayerEngineTable {
public:
    explicit PlayerEngineTable(CountingPorting* table) { setPlayerEngineTable(table); }
    ~PlayerEngineTable() { setPlayerEngineTable(nullptr); }
    PlayerEngineTable(const PlayerEngineTable&) = delete;
    PlayerEngineTable& operator=(const PlayerEngineTable&) = delete;
};

/// Scene, themes and items files, each run by a player of its own, which installs the engine with
/// its heap off and this table.
class SceneRegressionTest : public testing::Test {
protected:
    CountingPorting mPorting;
    TempDir mFolder;
    PlayerEngineTable mTable{&mPorting};
    HostileRuns mRuns{mPorting, mFolder.path(), true};
};

TEST_F(RegressionTest, EverySeedIsAcceptedAndLeavesNothing) {
    mRuns.expectEverySeedAcceptedAndLeavingNothing();
}

TEST_F(RegressionTest, EveryFoundInputRunsCleanly) {
    mRuns.expectEveryFoundInputToRunCleanly();
}

TEST(EngineFaultLinesTest, AreTheEngineOwnLinesAndNoLineThatQuotesThem) {
    const std::vector<std::string> lines = {
        "Left Memory Calls: 0 size: 0\n",
        "Left Memory Calls: 3 size: 96\n",
        " Attempt to free object not from MU 0x1234\n",
        // A scene once named its model so.
        "\t===Vyrn2: Failed to Load file: /tmp/modeLeft Memory Callsl.my\n",
        "\t===Vyrn2: Failed to Load file: /tmp/ Attempt to free object not from MU.my\n",
    };
    EXPECT_EQ(engineFaultLines(lines), (std::vector<std::string>{lines[1], lines[2]}));
}

// No scene, themes or items file has found a fault yet; those that do join the seeds here.
TEST_F(SceneRegressionTest, EverySeedIsAcceptedAndEveryFoundInputRunsCleanly) {
    mRuns.expectEverySeedAcceptedAndLeavingNothing();
    mRuns.expectEveryFoundInputToRunCleanly();
}

} // namespace
