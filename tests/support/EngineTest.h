#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "Core/VyrnError.h"
#include "support/CountingPorting.h"
#include "support/TempDir.h"

/// Installs the engine for a test, with no renderer set up, and fails the test if it leaks a block
/// or a file, or frees under the wrong memory unit.
class EngineTest : public testing::Test {
protected:
    /// Key, value, key, value..., over the fixture's own.
    using Options = std::vector<int32_t>;

    explicit EngineTest(const Options& options = {}) { install(options); }
    ~EngineTest() override { uninstall(); }

    void install(const Options& options = {});
    /// Does nothing when the engine is not installed.
    void uninstall();
    void reinstall(const Options& options) {
        uninstall();
        install(options);
    }

    /// Of the current unit, its image memory included.
    static int32_t blocksInUse();

    /// The pending error code, which is cleared.
    static int32_t takeError();

    CountingPorting mPorting;
    TempDir mFolder;
};
