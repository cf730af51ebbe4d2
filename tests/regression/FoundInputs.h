#pragma once

#include <vector>

#include "HostileInput.h"

/// A small file that once crashed, hung or leaked in the engine, kept so that it never does again.
struct FoundInput {
    InputKind kind;
    /// What went wrong with it.
    const char* fault;
    /// The file's bytes in hexadecimal.
    const char* hex;
};

extern const std::vector<FoundInput> kFoundInputs;
