/*
 * Logs a vertex buffer line by line, as decoded positions or as stored bytes. The scale and the
 * three biases that getPositions fills in are logged first and then used for decoding; a buffer
 * without positions gets just the heading lines.
 */
#include "Core/VyrnLog.h"
#include "Geometry/VyrnVertexArray.h"
#include "Geometry/VyrnVertexBuffer.h"
#include "Math/VyrnDebugDump.h"

void printVertexBuffer(const char* title, const VyrnVertexBuffer* buffer, bool raw) {
    float scaleBias[4] = {};
    const VyrnVertexArray* positions = buffer->getPositions(scaleBias);
    VYRN_LOG("%s\n=============\n", title);
    VYRN_LOG("scaleBias: (%f, %f, %f, %f)\n", scaleBias[0], scaleBias[1], scaleBias[2],
             scaleBias[3]);
    const uint32_t vertices = positions ? positions->getVertexCount() : 0;
    if (!raw) {
        for (uint32_t i = 0; i < vertices; ++i) {
            float value[4];
            positions->getValue(i, value);
            VYRN_LOG("%d: (%f, %f, %f)\n", static_cast<int>(i),
                     scaleBias[0] * value[0] + scaleBias[1], scaleBias[0] * value[1] + scaleBias[2],
                     scaleBias[0] * value[2] + scaleBias[3]);
        }
    } else if (const auto* bytes =
                   static_cast<const int8_t*>(positions ? positions->getData() : nullptr)) {
        const uint32_t step = positions->getComponentCount();
        const size_t size = positions->getDataSize();
        // The data size bounds the loop as well as the vertex count, so no read passes the end:
        // with a step of 3 and 10 bytes, vertices 0 to 2 are logged.
        for (uint32_t i = 0; i < vertices && size_t{i} * step + 3 <= size; ++i) {
            const int8_t* v = bytes + size_t{i} * step;
            VYRN_LOG("%d: (%d, %d, %d)\n", static_cast<int>(i), v[0], v[1], v[2]);
        }
    }
    VYRN_LOG("\n");
}
