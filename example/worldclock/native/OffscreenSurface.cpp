// The world clock's own window onto GL: an off-screen context on the calling thread, whose frames
// the Java host reads back to show them. It lives outside the globe library, which only draws
// into whatever context is current.

#include <GLES2/gl2.h>
#include <jni.h>
#include <malloc.h>

#include <memory>
#include <vector>

#include "OffscreenContext.h"

namespace {

/// One per process: the host makes every native call on one thread.
std::unique_ptr<OffscreenContext> gContext;
/// The last frame as GL reads it and as Java takes it, kept from frame to frame so that an idle
/// window allocates nothing, and let go at a new size, so that a window made small again does not
/// keep what the large one needed.
std::vector<uint8_t> gRgba;
std::vector<jint> gArgb;

/// Empties the vector and frees its memory, which assigning an empty one would keep.
template <typename T>
void release(std::vector<T>& buffer) {
    std::vector<T>().swap(buffer);
}

OffscreenContext& context() {
    if (!gContext) {
        gContext = std::make_unique<OffscreenContext>();
    }
    return *gContext;
}

} // namespace

extern "C" {

JNIEXPORT jboolean JNICALL Java_worldclock_OffscreenSurface_nativeCreate(JNIEnv*, jclass,
                                                                         jint width, jint height) {
    if (width < 1 || height < 1) {
        return JNI_FALSE;
    }
    return context().create(width, height) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_worldclock_OffscreenSurface_nativeResize(JNIEnv*, jclass,
                                                                         jint width, jint height) {
    if (width < 1 || height < 1 || !context().resize(width, height)) {
        return JNI_FALSE;
    }
    glViewport(0, 0, width, height);
    release(gRgba);
    release(gArgb);
    return JNI_TRUE;
}

/// Hands the memory that the C heap holds free back to the system. The software rasteriser
/// allocates on many threads while it draws, and each thread's heap keeps what it once held, so
/// that a process which draws now and then grows for many minutes though it uses no more.
JNIEXPORT void JNICALL Java_worldclock_OffscreenSurface_nativeGiveBack(JNIEnv*, jclass) {
    malloc_trim(0);
}

JNIEXPORT jstring JNICALL Java_worldclock_OffscreenSurface_nativeError(JNIEnv* env, jclass) {
    return env->NewStringUTF(context().error().c_str());
}

/// Fills `pixels` with the frame as 0xAARRGGBB values, the top row first. False when the array
/// does not hold width x height values or there is no context.
JNIEXPORT jboolean JNICALL Java_worldclock_OffscreenSurface_nativeRead(JNIEnv* env, jclass,
                                                                       jintArray pixels) {
    OffscreenContext& surface = context();
    const jsize count = pixels ? env->GetArrayLength(pixels) : 0;
    const int width = surface.width();
    const int height = surface.height();
    if (!surface.isCreated() || static_cast<long long>(width) * height != count) {
        return JNI_FALSE;
    }
    gRgba.resize(static_cast<size_t>(count) * 4);
    gArgb.resize(static_cast<size_t>(count));
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, gRgba.data());
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = gRgba.data() + static_cast<size_t>(height - 1 - y) * width * 4;
        jint* out = gArgb.data() + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = row + x * 4;
            // Opaque: the globe draws its own sky, and what alpha is left is no window's business.
            out[x] = static_cast<jint>(0xFF000000u | p[0] << 16 | p[1] << 8 | p[2]);
        }
    }
    env->SetIntArrayRegion(pixels, 0, count, gArgb.data());
    return JNI_TRUE;
}

JNIEXPORT void JNICALL Java_worldclock_OffscreenSurface_nativeDestroy(JNIEnv*, jclass) {
    gContext.reset();
    release(gRgba);
    release(gArgb);
}

} // extern "C"
