#pragma once

#include <cstdint>

/// Every code that the engine records, as 0xKKCCNN. KK is the kind: 1 illegal argument, 2 null
/// reference, 3 index out of range, 4 arithmetic, 5 illegal state, 6 malformed data. CC is the
/// class that owns the code and NN a running number.
enum VyrnErrorCode : int32_t {
    kErrNone = 0,
    kErrOutOfMemory = 0x000505,

    // Animation tracks

    // Appearances

    // Backgrounds

    // Cameras
    kErrUndefinedProjection = 0x040501,

    // Compositing modes

    // The graphics context
    kErrSingularCamera = 0x04080A,

    // Groups

    // Images

    // Keyframe sequences

    // Lights

    // Loaders and streams
    kErrMalformedData = 0x060D03,
    kErrPastEndOfData = 0x060D08,
    kErrBadPng = 0x060D09,
    kErrBadCompression = 0x060D0B,

    // Materials

    // Mesh drawing
    kErrNoPositions = 0x050F08,
    kErrStripBeyondVertices = 0x050F09,
    kErrIndexBeyondVertices = 0x050F0A,

    // Nodes

    // 3D objects
    kErrDuplicateTrack = 0x011204,
    kErrUnresolvedTrack = 0x021200,
    kErrInvalidSequence = 0x051207,

    // Polygon modes

    // Skinned meshes

    // Textures

    // Transforms and transformables
    kErrSingularMatrix = 0x041809,

    // Files; these go to the status word
    kErrUndecodableImage = 0x062400,
    kErrUnreadableFile = 0x062500,
};
