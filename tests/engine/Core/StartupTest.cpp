/*
 * Covers the life of the engine: installing it with an option list, installing it again, removing
 * it, and calling it when it is gone. Options are pairs of key and value closed by kVyrnOptionEnd,
 * and they set up the memory units and the graphics properties. The service singletons are made by
 * installation, and the tests look for them with existing(). Scene units made by a test become
 * current and must be released by it.
 */
#include <gmock/gmock.h>

#include "Core/VyrnEngine.h"
#include "Core/VyrnFixedPoint.h"
#include "Core/VyrnMemoryUnit.h"
#include "Effects/VyrnBillboardController.h"
#include "Effects/VyrnEffectManager.h"
#include "Effects/VyrnParticleServer.h"
#include "IO/VyrnFileHandeler.h"
#include "IO/VyrnLoader.h"
#include "IO/VyrnMyLoader.h"
#include "Image/VyrnTextureLoader.h"
#include "Render/VyrnGraphics2D.h"
#include "Render/VyrnGraphics3D.h"
#include "Shader/VyrnShaderLoader.h"
#include "support/EngineTest.h"

namespace {

using Options = std::vector<int32_t>;

/// Whether every service that installation makes exists.
bool servicesExist() {
    return VyrnGraphics3D::existing() && VyrnGraphics2D::existing() &&
           VyrnFileHandeler::existing() && VyrnLoader::existing() && VyrnMyLoader::existing() &&
           VyrnError::existing() && VyrnTextureLoader::existing() &&
           VyrnEffectManager::existing() && VyrnParticleServer::existing() &&
           VyrnBillboardController::existing();
}

// This is stricter than the negation of servicesExist: a single service left behind makes both
// functions false.
bool noServiceExists() {
    return !VyrnGraphics3D::existing() && !VyrnGraphics2D::existing() &&
           !VyrnFileHandeler::existing() && !VyrnLoader::existing() && !VyrnMyLoader::existing() &&
           !VyrnError::existing() && !VyrnTextureLoader::existing() &&
           !VyrnEffectManager::existing() && !VyrnParticleServer::existing() &&
           !VyrnBillboardController::existing();
}

class StartupTest : public EngineTest {
protected:
    /// Installs with exactly these options; the renderer stays off, as there is no GL context.
    void installWith(Options options) {
        // Removal has to come first, because a second installation would keep the units of the
        // first and ignore the new sizes.
        uninstall();
        // The list is a copy, so the caller's options stay as they are while the closing pairs are
        // appended.
        options.insert(options.end(), {kVyrnOptionRendererReady, 0, kVyrnOptionEnd});
        vyrnSetPorting(&mPorting, options.data());
    }

    static int32_t property(VyrnGraphicsProperty index) {
        return VyrnGraphics3D::Instance()->getProperty(index);
    }
};

TEST_F(StartupTest, OptionsAreReadUntilTheEnd) {
    // Each row lists the options and the values expected from them. Key 9 is unknown and is
    // skipped together with its value, so the slots after it are still read. When a key occurs
    // twice the last one counts: 4, 0, 4, 7 gives 7. The image pool can differ from the main pool,
    // as with 5000.
    const struct {
        Options options;
        int32_t poolBytes, imagePoolBytes, slots, particles, fixedFunction;
    } cases[] = {
        {{}, 2048000, 2048000, 10, 1, 1},
        {{5, 0}, 2048000, 2048000, 10, 1, 0},
        {{1, 102400, 2, 102400, 3, 10, 4, 0, 5, 0}, 102400, 102400, 10, 0, 0},
        {{9, 123, 3, 20}, 2048000, 2048000, 20, 1, 1},
        {{4, 0, 4, 7, 2, 5000}, 2048000, 5000, 10, 7, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.options));
        installWith(c.options);
        const VyrnMemoryUnit* unit = currentMemoryUnit();
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->basicPoolSize(), c.poolBytes);
        EXPECT_EQ(unit->imageUnit()->basicPoolSize(), c.imagePoolBytes);
        EXPECT_EQ(unit->slotCount(), c.slots);
        EXPECT_EQ(unit->imageUnit()->slotCount(), c.slots);
        EXPECT_EQ(property(kPropParticlesEnabled), c.particles);
        EXPECT_EQ(property(kPropFixedFunctionEnabled), c.fixedFunction);
        EXPECT_EQ(property(kPropRendererReady), 0);
        EXPECT_TRUE(servicesExist());
    }
}

// Without the heap each block is a platform block of its own: the live count rises by one and
// falls back, and no pool appears.
TEST_F(StartupTest, WithTheHeapOffEveryBlockComesFromThePlatform) {
    installWith({kVyrnOptionEngineHeap, 0});
    const int32_t pools = currentMemoryUnit()->poolCount();
    const int64_t before = mPorting.liveBlocks;
    void* block = VyrnMalloc(100);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(mPorting.liveBlocks, before + 1);
    EXPECT_EQ(currentMemoryUnit()->poolCount(), pools);
    VyrnFree(block);
    EXPECT_EQ(mPorting.liveBlocks, before);
}

TEST_F(StartupTest, InstallingAgainKeepsTheEngineAndReappliesTheProperties) {
    VyrnMemoryUnit* engineUnit = currentMemoryUnit();
    VyrnGraphics3D* context = VyrnGraphics3D::Instance();
    VyrnFileHandeler* files = VyrnFileHandeler::Instance();
    // Asks for a new pool size and slot count, which are ignored, and for particles, which are
    // applied.
    const Options options = {1, 5000, 3, 4, 4, 1, kVyrnOptionRendererReady, 0, kVyrnOptionEnd};
    // The scene's unit is current when the second installation runs, which shows that installing
    // switches back to the engine's unit. The scene's unit survives and is released at the end.
    VyrnMemoryUnit* scene = startMemoryUnit(createMemoryUnit(4096, 4096, 2));
    vyrnSetPorting(&mPorting, options.data());

    EXPECT_EQ(currentMemoryUnit(), engineUnit);
    // 102400 comes from the fixture's installation; the 5000 asked for above has no effect.
    EXPECT_EQ(engineUnit->basicPoolSize(), 102400) << "the first sizes stay";
    EXPECT_EQ(VyrnGraphics3D::Instance(), context);
    EXPECT_EQ(VyrnFileHandeler::Instance(), files);
    EXPECT_EQ(property(kPropParticlesEnabled), 1);
    releaseMemoryUnit(scene);
}

TEST_F(StartupTest, InstallingAgainKeepsTheHeapThatTheEngineUnitWasMadeWith) {
    for (const int32_t heap : {1, 0}) {
        SCOPED_TRACE(heap);
        installWith({kVyrnOptionEngineHeap, heap});
        // The second installation asks for the opposite heap setting. If it were obeyed, blocks
        // taken from a pool would be returned to the platform, or the other way round.
        const Options other = {kVyrnOptionEngineHeap, 1 - heap, kVyrnOptionRendererReady, 0,
                               kVyrnOptionEnd};
        vyrnSetPorting(&mPorting, other.data());
        const int64_t platformBlocks = mPorting.liveBlocks;
        void* block = VyrnMalloc(100);
        // With the heap on, the 100 bytes fit into an existing pool and the count stays; with it
        // off, they add one block.
        EXPECT_EQ(mPorting.liveBlocks, platformBlocks + (heap == 0 ? 1 : 0));
        VyrnFree(block);
        // The singletons made at the first installation go back where they came from.
        uninstall();
    }
}

// The option sets how many pool slots a unit starts with. Larger requests are cut to
// kMaxInitialSlots, so a huge number cannot demand a huge table at the start.
TEST_F(StartupTest, ThePoolSlotsAreBounded) {
    const struct {
        int32_t asked, given;
    } cases[] = {
        {20, 20},
        {VyrnMemoryUnit::kMaxInitialSlots, VyrnMemoryUnit::kMaxInitialSlots},
        {100000000, VyrnMemoryUnit::kMaxInitialSlots},
        {INT32_MAX, VyrnMemoryUnit::kMaxInitialSlots},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        installWith({kVyrnOptionPoolSlots, c.asked});
        const VyrnMemoryUnit* unit = currentMemoryUnit();
        EXPECT_EQ(unit->slotCount(), c.given);
        EXPECT_EQ(unit->imageUnit()->slotCount(), c.given);
        // A unit that starts with few slots still grows past the bound.
        VyrnMemoryUnit* scene = startMemoryUnit(createMemoryUnit(4096, 4096, c.asked));
        // A block of 4096 bytes takes a pool of its own here, so one block more than the bound
        // forces the table to grow beyond it.
        std::vector<void*> blocks(VyrnMemoryUnit::kMaxInitialSlots + 1);
        for (void*& block : blocks) {
            block = VyrnMalloc(4096);
            ASSERT_NE(block, nullptr);
        }
        EXPECT_GT(scene->poolCount(), VyrnMemoryUnit::kMaxInitialSlots);
        // The blocks go back before the unit, which would otherwise log them as left over.
        std::for_each(blocks.begin(), blocks.end(), VyrnFree);
        releaseMemoryUnit(scene);
    }
}

// A unit may outlive the engine. Without the platform table its pools cannot be returned, so
// releasing it only prints a message and leaves the unit usable for a later release.
TEST_F(StartupTest, AUnitReleasedAfterRemovalIsLeftAsItIs) {
    VyrnMemoryUnit* scene = startMemoryUnit(createMemoryUnit(4096, 4096, 2));
    // Allocating and freeing leaves one empty pool behind, the one counted below.
    VyrnFree(VyrnMalloc(100));
    vyrnUnsetPorting();
    // Capturing starts before the release, as the message goes to standard output once the table
    // is gone.
    testing::internal::CaptureStdout();
    releaseMemoryUnit(scene);
    startMemoryUnit(scene);
    // 8000 bytes do not fit the remaining small pool, so a new one would be needed.
    EXPECT_EQ(VyrnMalloc(8000), nullptr) << "there is no table to ask for a pool";
    EXPECT_EQ(scene->poolCount(), 1);
    EXPECT_THAT(testing::internal::GetCapturedStdout(), testing::HasSubstr("after the engine"));

    // Whoever installs the table again may still release it; the fixture checks that it does.
    install();
    releaseMemoryUnit(scene);
}

TEST_F(StartupTest, RemovalLeavesNothingBehindAndTheEngineStartsAgain) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Use what installation made: read a file, record an error, fill a scene's unit.
        int32_t size = 0;
        const std::string path = mFolder.write("data", Bytes(3000, 7));
        ASSERT_NE(VyrnFileHandeler::Instance()->readFileData(path.c_str(), size), nullptr);
        VyrnMemoryUnit* scene = startMemoryUnit(createMemoryUnit(4096, 4096, 2));
        // More than the basic 4096 bytes, so the unit needs a larger pool. The block is left for
        // releaseMemoryUnit to clear, and the log line this causes is dropped below.
        EXPECT_NE(VyrnMalloc(5000), nullptr);
        setLastError(kErrMalformedData);
        releaseMemoryUnit(scene);
        mPorting.logLines.clear();

        uninstall();
        EXPECT_EQ(pVyrnPorting, nullptr);
        EXPECT_EQ(currentMemoryUnit(), nullptr);
        EXPECT_TRUE(noServiceExists());

        // Late callers find no engine, and nothing breaks.
        setLastError(kErrBadPng);
        // The address of a local variable was never allocated; with no unit current the call must
        // not touch it.
        VyrnFree(&size);
        EXPECT_EQ(VyrnMalloc(8), nullptr);
        EXPECT_EQ(takeError(), kErrBadPng);
        // Discards what the late error calls left, so that the next installation starts with a
        // clean error state.
        VyrnError::release();

        install();
        EXPECT_TRUE(servicesExist());
        EXPECT_EQ(takeError(), kErrNone);
        EXPECT_EQ(VyrnError::Instance()->getStatus(), kErrNone);
    }
}

// The first call removes the services but keeps the engine's unit. The second finds nothing to
// remove, and its only effect is to make that unit current in place of the scene's; it allocates
// nothing.
TEST_F(StartupTest, FreeingWithNoServicesOnlyMakesTheEngineUnitCurrent) {
    VyrnMemoryUnit* engineUnit = currentMemoryUnit();
    vyrnFreeAllData();
    EXPECT_TRUE(noServiceExists());
    VyrnMemoryUnit* scene = startMemoryUnit(createMemoryUnit(4096, 4096, 2));
    const int64_t allocations = mPorting.allocations;
    vyrnFreeAllData();
    EXPECT_EQ(currentMemoryUnit(), engineUnit);
    EXPECT_EQ(mPorting.allocations, allocations);
    EXPECT_TRUE(noServiceExists());
    releaseMemoryUnit(scene);
}

TEST_F(StartupTest, VersionTexts) {
    EXPECT_STREQ(GetVyrnVersion(), "2.60");
    EXPECT_STREQ(GetVyrnReleaseDate(), "29_MAR_2011");
    EXPECT_STREQ(getFXMathVersion(), "Float32_6.09");
    EXPECT_STREQ(getFXMathReleaseDate(), "05_DEC_2010");
}

} // namespace
