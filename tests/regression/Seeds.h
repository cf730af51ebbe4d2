#pragma once

#include <vector>

#include "HostileInput.h"
#include "support/TempDir.h"

struct SeedInput {
    InputKind kind;
    Bytes bytes;
};

/// Sound files of every kind, written by our own writers, from which hostile ones are grown.
std::vector<SeedInput> seedInputs();
