#include "Math/VyrnDebugDump.h"

#include "Core/VyrnLog.h"
#include "GL/VYRN_gl_implementation.h"
#include "Geometry/VyrnVertexArray.h"
#include "Geometry/VyrnVertexBuffer.h"

namespace {

constexpr GLenum kModelViewMatrix = 0x0BA6;
constexpr GLenum kProjectionMatrix = 0x0BA7;

// Each row is logged by itself, so that large numbers cannot overflow the log line.

void printTitle(const char* title) {
    VYRN_LOG("%s\n==============\n", title);
}

const char* rowEnd(int row) {
    return row == 3 ? "\n\n\n" : "\n";
}

} // namespace

void printMatrix(const char* title, const float* m) {
    printTitle(title);
    for (int row = 0; row < 4; ++row) {
        const float* r = m + 4 * row;
        VYRN_LOG("%f,  %f,  %f,  %f%s", r[0], r[1], r[2], r[3], rowEnd(row));
    }
}

void printMatrix(const char* title, const int* m) {
    printTitle(title);
    for (int row = 0; row < 4; ++row) {
        const int* r = m + 4 * row;
        VYRN_LOG("%d,  %d,  %d,  %d%s", r[0], r[1], r[2], r[3], rowEnd(row));
    }
}

void GET_MAT(const char* title) {
    float modelView[16] = {};
    float projection[16] = {};
    pGL_impl->glGetFloatv(kModelViewMatrix, modelView);
    pGL_impl->glGetFloatv(kProjectionMatrix, projection);
    printMatrix(title, modelView);
    printMatrix("Projection", projection);
}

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
            VYRN_LOG("%u: (%f, %f, %f)\n", i, scaleBias[0] * value[0] + scaleBias[1],
                     scaleBias[0] * value[1] + scaleBias[2],
                     scaleBias[0] * value[2] + scaleBias[3]);
        }
    } else if (const auto* bytes =
                   static_cast<const int8_t*>(positions ? positions->getData() : nullptr)) {
        const uint32_t step = positions->getComponentCount();
        const size_t size = positions->getDataSize();
        for (uint32_t i = 0; i < vertices && size_t{i} * step + 3 <= size; ++i) {
            const int8_t* v = bytes + size_t{i} * step;
            VYRN_LOG("%u: (%d, %d, %d)\n", i, v[0], v[1], v[2]);
        }
    }
    VYRN_LOG("\n");
}
