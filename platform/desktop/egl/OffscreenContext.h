#pragma once

#include <EGL/egl.h>

#include <string>

/// An OpenGL ES context that needs no display. It draws into an 8-bit RGBA buffer with depth and
/// stencil, which is read with glReadPixels.
class OffscreenContext {
public:
    enum class Api { kES1 = 1, kES2 = 2 };

    OffscreenContext() = default;
    ~OffscreenContext() { destroy(); }
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    /// Makes a new context, current on this thread, in place of any earlier one: every GL object
    /// is lost, as when a device drops its context. On failure see `error`.
    bool create(int width, int height, Api api = Api::kES2);
    /// Does nothing when there is no context.
    void destroy();
    /// Replaces the drawing buffer, whose memory goes back to the system, and keeps the context.
    /// The GL viewport is left to the caller. On failure a new buffer of the old size takes its
    /// place, with its pixels lost.
    bool resize(int width, int height);
    bool makeCurrent();

    bool isCreated() const { return mContext != EGL_NO_CONTEXT; }
    int width() const { return mWidth; }
    int height() const { return mHeight; }
    /// Why the last call that returned false failed.
    const std::string& error() const { return mError; }

private:
    bool openDisplay();
    bool createContext(Api api);
    void releaseSurface();
    bool makeSurface(int width, int height);
    bool fail(const char* what);

    EGLDisplay mDisplay = EGL_NO_DISPLAY;
    EGLConfig mConfig = nullptr;
    EGLContext mContext = EGL_NO_CONTEXT;
    EGLSurface mSurface = EGL_NO_SURFACE;
    int mWidth = 0;
    int mHeight = 0;
    std::string mError;
};
