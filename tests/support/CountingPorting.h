#pragma once

#include <string>
#include <vector>

#include "vexo_VYRN_Porting_api.h"

/// The foundation's porting table, watched, and able to fail on demand. One exists at a time.
class CountingPorting : public vexo_VYRN_Porting_api {
public:
    static constexpr int64_t kNever = -1;

    CountingPorting();

    int countLogLines(const std::string& part) const;

    int64_t liveBlocks = 0;
    int64_t allocations = 0;
    int64_t openFiles = 0;
    int64_t reads = 0;
    std::vector<std::string> logLines;
    std::vector<std::string> failedAssertions;

    /// The values of `allocations` and `reads` at which a call fails, once.
    int64_t failingAllocation = kNever;
    int64_t failingRead = kNever;
    size_t largestAllocation = SIZE_MAX;

private:
    VYRN_Porting_api mReal = *this;
};
