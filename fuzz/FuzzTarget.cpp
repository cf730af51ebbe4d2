// One fuzz target for each kind of input, chosen by FUZZ_KIND when it is compiled.

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "Core/VyrnMemoryUnit.h"
#include "HostileInput.h"
#include "HostileScene.h"
#include "Seeds.h"
#include "support/CountingPorting.h"
#include "support/TempDir.h"

namespace {

/// The engine with its heap off, so that the sanitizers see every block, installed for the whole
/// run, or by each input's player for the kinds that run in one. Whatever the first input of a kind
/// allocates once and keeps is allocated before counting.
class FuzzEngine {
public:
    FuzzEngine() {
        const int32_t options[] = {
            kVyrnOptionEngineHeap,    0, kVyrnOptionParticles, 0, kVyrnOptionFixedFunction, 0,
            kVyrnOptionRendererReady, 0, kVyrnOptionEnd};
        if (runsInPlayer(FUZZ_KIND)) {
            setPlayerEngineTable(&mPorting);
        } else {
            vyrnSetPorting(&mPorting, options);
        }
        for (const SeedInput& seed : seedInputs()) {
            if (runsInPlayer(seed.kind) == runsInPlayer(FUZZ_KIND)) {
                runHostileInput(seed.kind, seed.bytes.data(), seed.bytes.size(), mFolder.path());
            }
        }
        mPorting.logLines.clear();
    }
    ~FuzzEngine() {
        if (!runsInPlayer(FUZZ_KIND)) {
            vyrnUnsetPorting();
        }
        setPlayerEngineTable(nullptr);
    }

    void run(const uint8_t* data, size_t size) {
        const int64_t before = mPorting.liveBlocks;
        runHostileInput(FUZZ_KIND, data, size, mFolder.path());
        if (mPorting.liveBlocks != before || mPorting.openFiles != 0) {
            std::fprintf(stderr, "%s input left %" PRId64 " blocks and %" PRId64 " files open\n",
                         inputKindName(FUZZ_KIND), mPorting.liveBlocks - before,
                         mPorting.openFiles);
            std::abort();
        }
        for (const std::string& line : engineFaultLines(mPorting.logLines)) {
            std::fprintf(stderr, "%s input made the engine log: %s\n", inputKindName(FUZZ_KIND),
                         line.c_str());
            std::abort();
        }
        // The engine reports some damage through its assertions, which go on; that is no fault.
        mPorting.failedAssertions.clear();
        mPorting.logLines.clear();
    }

private:
    TempDir mFolder;
    CountingPorting mPorting;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzEngine engine;
    engine.run(data, size);
    return 0;
}
