/*
 * Appends a particle as six vertices that share centre, colour, rotation and size and differ only
 * in corner and texture coordinates.
 */
#include "Effects/VyrnParticleBatch.h"

namespace {

struct Corner {
    float x, y;
    float u, v;
};

/// Two triangles that share the quad's diagonal from (1, 1) to (-1, -1).
constexpr Corner kQuad[VyrnParticleBatch::kQuadVertices] = {
    {1, 1, 1, 1}, {-1, 1, 0, 1}, {-1, -1, 0, 0}, {1, -1, 1, 0}, {1, 1, 1, 1}, {-1, -1, 0, 0},
};

} // namespace

void VyrnParticleBatch::addQuad(const Vec3& center, const Vec3& color, float alpha, float rotation,
                                float size) {
    for (const Corner& corner : kQuad) {
        // The capacity of 990 is a multiple of six, so a batch filled only through addQuad becomes
        // full between quads, never inside one. A quad for a full batch is dropped.
        if (isFull()) {
            return;
        }
        const uint32_t i = vertexCount++;
        positions[i] = center;
        texCoords[i][0] = corner.u;
        texCoords[i][1] = corner.v;
        colors[i][0] = color.x;
        colors[i][1] = color.y;
        colors[i][2] = color.z;
        colors[i][3] = alpha;
        data[i][0] = corner.x;
        data[i][1] = corner.y;
        data[i][2] = rotation;
        data[i][3] = size;
    }
}
