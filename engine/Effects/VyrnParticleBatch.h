#pragma once

#include "Core/VyrnMemory.h"
#include "Effects/Vec3.h"

/// The vertices of the particles that go into one draw call: two triangles each, which the vertex
/// shader sizes, turns and sets facing the camera.
struct VyrnParticleBatch : VyrnAllocated {
    static constexpr uint32_t kQuadVertices = 6;
    static constexpr uint32_t kCapacity = 165 * kQuadVertices;

    bool isFull() const { return vertexCount == kCapacity; }
    void addQuad(const Vec3& center, const Vec3& color, float alpha, float rotation, float size);

    uint32_t vertexCount = 0;
    Vec3 positions[kCapacity];
    float texCoords[kCapacity][2];
    float colors[kCapacity][4];
    float data[kCapacity][4]; ///< The corner's x and y, the rotation in degrees, the size.
};
