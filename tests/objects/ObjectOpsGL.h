#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// A seeded generator that gives the same numbers on every machine and with every library.
class OpsRandom {
public:
    explicit OpsRandom(uint64_t seed) : mState(seed) {}

    uint64_t next() {
        uint64_t z = (mState += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    /// From 0 to `count` - 1; 0 for a count of 0.
    uint32_t below(uint32_t count) { return count ? static_cast<uint32_t>(next() % count) : 0; }
    int32_t between(int32_t low, int32_t high) {
        return low + static_cast<int32_t>(below(static_cast<uint32_t>(high - low + 1)));
    }
    bool chance(uint32_t percent) { return below(100) < percent; }
    float unit() { return static_cast<float>(next() >> 40) / static_cast<float>(1 << 24); }
    float around(float span) { return (unit() * 2 - 1) * span; }

private:
    uint64_t mState;
};

/// What one seed did: the operations applied, one line each, and the faults that the checks saw.
struct OpsReport {
    std::vector<std::string> steps;
    std::vector<std::string> faults;
};

/// Faults that are known and not mended yet. While one is open the operations step around what
/// sets it off, so that a run can look for others.
enum OpsOpenFault : uint32_t {
    kOpenNone = 0,
};

/// Runs `count` seeded random operations on a pool of engine objects, through the engine's public
/// headers alone, on a real GL context of its own: the engine is installed with its heap off, so
/// that the address sanitizer sees every block, and removed at the end, when nothing may be left.
/// The files that models and clips are read from go to `folder`.
///
/// While it runs, a sanitizer that stops the process first prints the seed and the steps so far.
OpsReport runObjectOps(uint64_t seed, int32_t count, const std::string& folder, uint32_t open);

/// The steps of a report as one text, for a failure message.
std::string describe(uint64_t seed, const OpsReport& report);
