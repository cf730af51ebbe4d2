#pragma once

#include <cstddef>
#include <cstdint>

/// Marks a function that the shared library exports; everything else stays hidden.
#define VEXO_EXPORT __attribute__((visibility("default")))

/// Has the compiler check printf-style arguments. Positions count from 1, `this` included.
#define VEXO_PRINTF(formatPosition, argumentPosition) \
    __attribute__((format(printf, formatPosition, argumentPosition)))

using vexo_uint8 = uint8_t;
using vexo_uint16 = uint16_t;
using vexo_int32 = int32_t;
using vexo_uint32 = uint32_t;
using vexo_bool = bool;

/// Milliseconds for tick times, seconds for calendar times.
using vexo_time_t = uint64_t;

enum vexo_UtilsRetCode : vexo_uint32 {
    vexo_OK = 0,
    vexo_XML_ERROR = 0x20001,
    vexo_XML_LOAD_FILE_ERROR = 0x20002,
    vexo_XML_SAVE_FILE_ERROR = 0x20003,
    vexo_XML_NODE_ERROR = 0x20004,
};

template <typename Coordinate>
struct vexo_Point2d {
    Coordinate x{};
    Coordinate y{};
};

template <typename Coordinate>
struct vexo_Rectangle {
    Coordinate x{};
    Coordinate y{};
    Coordinate width{};
    Coordinate height{};
};

using vexo_Rect = vexo_Rectangle<vexo_int32>;

template <typename First, typename Second>
struct vexo_pair {
    First first{};
    Second second{};
};
