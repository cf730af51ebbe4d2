#pragma once

#include <cstdint>

/// The depth, alpha and stencil tests, by their GL values.
enum VyrnCompareFunction : int32_t {
    kCompareNever = 512,
    kCompareLess = 513,
    kCompareEqual = 514,
    kCompareLessOrEqual = 515,
    kCompareGreater = 516,
    kCompareNotEqual = 517,
    kCompareGreaterOrEqual = 518,
    kCompareAlways = 519,
};
