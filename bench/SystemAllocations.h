#pragma once

#include <cstdint>

/// Blocks asked of the C allocator, from any thread, since the process began. The program that
/// links SystemAllocations.cpp takes over the allocator's entries to count them, and hands every
/// call on to the C library's own.
uint64_t systemAllocations();
