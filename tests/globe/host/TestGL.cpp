// The Java tests' window onto GL: an off-screen context for the library to draw into, and its
// pixels.

#include <GLES2/gl2.h>
#include <jni.h>

#include <cstdlib>

#include "OffscreenContext.h"

namespace {

OffscreenContext* gContext = nullptr;

} // namespace

extern "C" {

/// Makes a new context, current on this thread; the one before is lost.
JNIEXPORT jboolean JNICALL Java_TestGL_create(JNIEnv*, jclass, jint width, jint height) {
    setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 1);
    if (gContext == nullptr) {
        gContext = new OffscreenContext();
    }
    return gContext->create(width, height) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_TestGL_destroy(JNIEnv*, jclass) {
    delete gContext;
    gContext = nullptr;
}

/// 0xRRGGBBAA of the pixel, counted from the bottom-left corner.
JNIEXPORT jint JNICALL Java_TestGL_pixel(JNIEnv*, jclass, jint x, jint y) {
    GLubyte rgba[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return static_cast<jint>(static_cast<unsigned>(rgba[0]) << 24 | rgba[1] << 16 | rgba[2] << 8 |
                             rgba[3]);
}

JNIEXPORT jint JNICALL Java_TestGL_error(JNIEnv*, jclass) {
    return static_cast<jint>(glGetError());
}

} // extern "C"
