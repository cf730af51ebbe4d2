#include "Math/VyrnDebugDump.h"

#include <cstdio>
#include <cstring>

#include "Core/VyrnLog.h"
#include "GL/VYRN_gl_implementation.h"

namespace {

constexpr GLenum kModelViewMatrix = 0x0BA6;
constexpr GLenum kProjectionMatrix = 0x0BA7;
constexpr int kRows = 4;

/// The dump is built in one text and logged once; a text longer than a log line is cut there.
struct DumpText {
    char text[4 * kVyrnLogLineSize] = {};
    char scratch[4 * kVyrnLogLineSize] = {};

    /// Each format begins with "%s", which takes the text built so far. What does not fit is
    /// left out.
    template <typename... Values>
    void append(const char* format, Values... values) {
        if (std::snprintf(scratch, sizeof(scratch), format, text, values...) >= 0) {
            std::memcpy(text, scratch, sizeof(text));
        }
    }
};

template <typename T>
void dump(const char* title, const T* m, const char* rowFormat, const char* lastRowFormat) {
    DumpText out;
    if (std::snprintf(out.text, sizeof(out.text), "%s\n==============\n", title) < 0) {
        return;
    }
    for (int row = 0; row < kRows; ++row) {
        const T* r = m + kRows * row;
        out.append(row == kRows - 1 ? lastRowFormat : rowFormat, r[0], r[1], r[2], r[3]);
    }
    VYRN_LOG("%s", out.text);
}

} // namespace

void printMatrix(const char* title, const float* m) {
    dump(title, m, "%s%f,  %f,  %f,  %f\n", "%s%f,  %f,  %f,  %f\n\n\n");
}

void printMatrix(const char* title, const int* m) {
    dump(title, m, "%s%d,  %d,  %d,  %d\n", "%s%d,  %d,  %d,  %d\n\n\n");
}

void GET_MAT(const char* title) {
    float modelView[16] = {};
    float projection[16] = {};
    pGL_impl->glGetFloatv(kModelViewMatrix, modelView);
    pGL_impl->glGetFloatv(kProjectionMatrix, projection);
    printMatrix(title, modelView);
    printMatrix("Projection", projection);
}
