#include "Math/VyrnDebugDump.h"

#include "Core/VyrnLog.h"
#include "GL/VYRN_gl_implementation.h"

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
