/*
 * Gives a program an OpenGL ES context without a window, drawing into an EGL pbuffer. create()
 * opens the display, makes the context and then the buffer, each step needing the one before, and
 * takes everything down again if one fails. resize() replaces only the buffer, so the context and
 * its objects live on. A failed step leaves its reason in mError through fail(), whose false
 * result ends the return expressions.
 */
#include "OffscreenContext.h"

#include <EGL/eglext.h>

#include <cstdio>

bool OffscreenContext::create(int width, int height, Api api) {
    destroy();
    if (openDisplay() && createContext(api) && resize(width, height)) {
        return true;
    }
    // Leaves mError alone, so the reason for the failure can still be read.
    destroy();
    return false;
}

// The display stays initialised: EGL shares it between all contexts of the process.
void OffscreenContext::destroy() {
    if (!isCreated()) {
        return;
    }
    // EGL puts off destroying a context while it is current, so this thread lets go of it first.
    if (eglGetCurrentContext() == mContext) {
        eglMakeCurrent(mDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    if (mSurface != EGL_NO_SURFACE) {
        eglDestroySurface(mDisplay, mSurface);
    }
    eglDestroyContext(mDisplay, mContext);
    mSurface = EGL_NO_SURFACE;
    mContext = EGL_NO_CONTEXT;
    mWidth = 0;
    mHeight = 0;
}

bool OffscreenContext::resize(int width, int height) {
    if (!isCreated()) {
        return fail("There is no context to resize");
    }
    // The driver frees a buffer only once no context draws into it, so the old one goes first:
    // made the other way round, a window made small again kept what its largest size took.
    const int oldWidth = mWidth;
    const int oldHeight = mHeight;
    // Sets the size to 0 by 0, which is why the old one is saved above.
    releaseSurface();
    if (makeSurface(width, height)) {
        return true;
    }
    // Going back to the old size can fail too and would overwrite the reason that matters to the
    // caller.
    const std::string why = mError;
    // Without an earlier buffer, as during create(), there is no size to go back to. A restored
    // buffer is a new one and does not hold the old picture.
    if (oldWidth > 0 && oldHeight > 0) {
        makeSurface(oldWidth, oldHeight);
    }
    mError = why;
    return false;
}

void OffscreenContext::releaseSurface() {
    if (mSurface == EGL_NO_SURFACE) {
        return;
    }
    // A driver without contexts that draw nowhere lets go of the context too.
    if (!eglMakeCurrent(mDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, mContext)) {
        eglMakeCurrent(mDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    eglDestroySurface(mDisplay, mSurface);
    mSurface = EGL_NO_SURFACE;
    mWidth = 0;
    mHeight = 0;
}

bool OffscreenContext::makeSurface(int width, int height) {
    const EGLint size[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    const EGLSurface surface = eglCreatePbufferSurface(mDisplay, mConfig, size);
    if (surface == EGL_NO_SURFACE) {
        return fail("Cannot create a drawing buffer of that size");
    }
    if (!eglMakeCurrent(mDisplay, surface, surface, mContext)) {
        // Recorded before the clean-up, because eglDestroySurface would replace the status that
        // fail() reads.
        fail("Cannot draw into the new buffer");
        eglDestroySurface(mDisplay, surface);
        return false;
    }
    // The members change only once the buffer is current, so a failure leaves no handle to a
    // destroyed surface.
    mSurface = surface;
    mWidth = width;
    mHeight = height;
    return true;
}

bool OffscreenContext::makeCurrent() {
    return (isCreated() && eglMakeCurrent(mDisplay, mSurface, mSurface, mContext)) ||
           fail("Cannot make the context current");
}

bool OffscreenContext::openDisplay() {
    mDisplay = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    // Initialising a display again is harmless in EGL, so create() may be called repeatedly.
    if (mDisplay == EGL_NO_DISPLAY || !eglInitialize(mDisplay, nullptr, nullptr)) {
        return fail(
            "Cannot open a surfaceless EGL display; it needs libegl-mesa0 and "
            "libgl1-mesa-dri");
    }
    // The bound API decides what kind of context eglCreateContext makes, so this must come before
    // createContext().
    return eglBindAPI(EGL_OPENGL_ES_API) || fail("EGL does not offer OpenGL ES");
}

bool OffscreenContext::createContext(Api api) {
    // clang-format off
    const EGLint wanted[] = {
        EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
        EGL_RENDERABLE_TYPE, api == Api::kES1 ? EGL_OPENGL_ES_BIT : EGL_OPENGL_ES2_BIT,
        EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
        EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8,
        EGL_NONE};
    // clang-format on
    EGLint count = 0;
    // EGL reports success even when nothing matches, so the count is tested too. The sizes asked
    // for are minimums.
    if (!eglChooseConfig(mDisplay, wanted, &mConfig, 1, &count) || count == 0) {
        return fail("EGL has no 8-bit RGBA configuration with a depth buffer");
    }
    // The enumerator's number is itself the client version that EGL is asked for.
    const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, static_cast<EGLint>(api), EGL_NONE};
    mContext = eglCreateContext(mDisplay, mConfig, EGL_NO_CONTEXT, version);
    return isCreated() || fail("Cannot create an OpenGL ES context");
}

bool OffscreenContext::fail(const char* what) {
    char code[32];
    // eglGetError reports on the latest EGL call of this thread and resets the status, so fail()
    // has to follow the failed call directly. If that call succeeded, the text shows 0x3000.
    std::snprintf(code, sizeof code, " (EGL status 0x%04X).", static_cast<unsigned>(eglGetError()));
    mError = std::string(what) + code;
    return false;
}
