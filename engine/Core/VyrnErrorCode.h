#pragma once

#include <cstdint>

/// Every code that the engine records, as 0xKKCCNN. KK is the kind: 1 illegal argument, 2 null
/// reference, 3 index out of range, 4 arithmetic, 5 illegal state, 6 malformed data. CC is the
/// class that owns the code and NN a running number.
enum VyrnErrorCode : int32_t {
    kErrNone = 0,
    kErrOutOfMemory = 0x000505,

    // Animation tracks
    kErrIncompatibleTrack = 0x010202,

    // Appearances
    kErrBadLayer = 0x030303,

    // Backgrounds
    kErrBadBackgroundCropWidth = 0x010400,
    kErrBadBackgroundCropHeight = 0x010401,
    kErrBackgroundNotAnImage = kErrBadBackgroundCropHeight,
    kErrBadBackgroundFormat = 0x010402,
    kErrBadBackgroundMode = 0x010403,

    // Cameras
    kErrUnknownProjection = 0x000508,
    kErrBadFieldOfView = 0x010503,
    kErrBadViewVolume = 0x010504,
    kErrUndefinedProjection = 0x040501,

    // Compositing modes
    kErrBadBlending = 0x010601,

    // The graphics context
    kErrSingularCamera = 0x04080A,

    // Groups
    kErrChildMakesCycle = 0x010901,
    kErrChildIsBone = 0x010909,
    kErrCameraInOtherTree = 0x05090B,

    // Images
    kErrImageNotLoaded = 0x020A03,

    // Keyframe sequences
    kErrBadInterpolation = 0x010B02,
    kErrBadRepeatMode = 0x010B06,
    kErrBadDuration = 0x030B05,
    kErrBadValidRange = 0x030B07,

    // Lights
    kErrNegativeAttenuation = 0x010C00,
    kErrZeroAttenuation = 0x010C01,
    kErrUnknownLightMode = 0x010C02,
    kErrBadSpotAngle = 0x010C03,
    kErrBadSpotExponent = 0x010C04,

    // Loaders and streams
    kErrReferenceAhead = 0x000D06,
    kErrNoData = 0x020D00,
    kErrNoFileName = 0x020D01,
    kErrStartOutsideData = 0x030D09,
    kErrReservedObjectType = 0x030D0A,
    kErrNotM3G = 0x060D05,
    kErrMisplacedExternal = 0x060D0A,
    kErrMalformedData = 0x060D03,
    kErrPastEndOfData = 0x060D08,
    kErrBadPng = 0x060D09,
    kErrBadCompression = 0x060D0B,

    // Materials
    kErrBadShininess = 0x010E01,

    // Mesh drawing
    kErrNoPositions = 0x050F08,
    kErrStripBeyondVertices = 0x050F09,
    kErrIndexBeyondVertices = 0x050F0A,
    kErrFirstIndexTooLarge = 0x030F04,

    // Nodes
    kErrAlignedToItself = 0x011101,
    kErrBadAlignmentTarget = 0x011102,
    kErrEqualAlignments = 0x011103,
    kErrAlignmentInOtherTree = 0x011106,
    kErrAlignmentWithoutParent = 0x021100,
    kErrBadAlignmentReference = 0x051107,

    // 3D objects
    kErrDuplicateTrack = 0x011204,
    kErrUnresolvedTrack = 0x021200,
    kErrInvalidSequence = 0x051207,

    // Polygon modes
    kErrBadCulling = 0x001300,
    kErrBadShading = 0x001301,
    kErrBadWinding = 0x001302,

    // Skinned meshes
    kErrSkeletonTaken = 0x000001,
    kErrNoSkeleton = 0x000002,
    kErrUnresolvedBone = 0x021503,
    kErrBadBoneWeight = 0x011504,
    kErrBadBoneVertexCount = 0x011505,
    kErrBadBoneFirstVertex = 0x031506,
    kErrBoneVerticesBeyondLimit = 0x031507,

    // Textures
    kErrBadTexture2DFilter = 0x011702,
    kErrBadTextureWrapping = 0x011703,
    kErrBadTextureBlending = 0x011704,
    kErrBadTextureFilter = 0x011E00,

    // Transforms and transformables
    kErrZeroRotationAxis = 0x011900,
    kErrTransformNotAffine = 0x011902,
    kErrLoadedTransformNotAffine = 0x021909,
    kErrSingularMatrix = 0x041809,

    // Files; these go to the status word
    kErrUndecodableImage = 0x062400,
    kErrUnreadableFile = 0x062500,
};
