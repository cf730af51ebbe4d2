/*
 * Starts the engine on the counting porting table with a key-value option list, and after stopping
 * it checks what the table and the log recorded. The caller's options follow the fixture's own,
 * and the end marker must come last.
 */
#include "support/EngineTest.h"

#include "Core/VyrnMemoryUnit.h"

void EngineTest::install(const Options& options) {
    constexpr int32_t kPoolBytes = 102400;
    Options list = {kVyrnOptionObjectPoolBytes, kPoolBytes, kVyrnOptionImagePoolBytes, kPoolBytes};
    for (const int32_t key :
         {kVyrnOptionParticles, kVyrnOptionFixedFunction, kVyrnOptionRendererReady}) {
        list.insert(list.end(), {key, 0});
    }
    list.insert(list.end(), options.begin(), options.end());
    list.push_back(kVyrnOptionEnd);
    vyrnSetPorting(&mPorting, list.data());
}

void EngineTest::uninstall() {
    // A test may have uninstalled the engine itself before the destructor does.
    if (!pVyrnPorting) {
        return;
    }
    vyrnUnsetPorting();
    for (const std::string& line : mPorting.logLines) {
        const bool leak =
            line.find("Left Memory Calls") == 0 && line.find("Calls: 0 ") == line.npos;
        EXPECT_FALSE(leak || line.find("not from MU") != line.npos) << line;
    }
    EXPECT_EQ(mPorting.liveBlocks, 0);
    EXPECT_EQ(mPorting.openFiles, 0);
    // A later uninstall must not judge these lines again, since mPorting outlives a reinstall.
    mPorting.logLines.clear();
}

int32_t EngineTest::blocksInUse() {
    return currentMemoryUnit()->blocksInUse() + currentMemoryUnit()->imageUnit()->blocksInUse();
}

int32_t EngineTest::takeError() {
    const int32_t code = getLastError();
    setLastError(kErrNone);
    return code;
}
