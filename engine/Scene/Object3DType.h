#pragma once

#include <cstdint>

/// The class numbers, as model files store them.
enum class Object3DType : uint32_t {
    kAnimationController = 1,
    kAnimationTrack = 2,
    kAppearance = 3,
    kBackground = 4,
    kCamera = 5,
    kCompositingMode = 6,
    kFog = 7,
    kPolygonMode = 8,
    kGroup = 9,
    kImage2D = 10,
    kTriangleStripArray = 11,
    kLight = 12,
    kMaterial = 13,
    kMesh = 14,
    kMorphingMesh = 15,
    kSkinnedMesh = 16,
    kTexture2D = 17,
    kSprite3D = 18,
    kKeyframeSequence = 19,
    kVertexArray = 20,
    kVertexBuffer = 21,
    kWorld = 22,
    kBlender = 23,
    kFragmentShader = 25,
    kShaderAppearance = 31,
    kShaderProgram = 32,
    kShaderUniforms = 33,
    kVertexShader = 37,
    kCameraAim = 102,
    kCollisionMesh = 103,
    kGraphNode = 104,
    kMySkinnedMesh = 105,
    kCluster = 106,
    kAnchor = 107,
    kJointCluster = 108,
    kCurrentMesh = 111,  ///< In a shader binding, stands for the mesh being drawn.
    kActiveCamera = 112, ///< In a shader binding, stands for the camera of the frame.
    kParticleEmitter = 113,
    kObject3D = 256,
    kNode = 257,
    kSprite2D = 1001,
    kBillboard = 6001,
};
