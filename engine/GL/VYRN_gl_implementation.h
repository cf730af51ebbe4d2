#pragma once

#include "Core/VyrnBuffer.h"
#include "GL/VyrnGLEntries.h"
#include "GL/VyrnGLTypes.h"
#include "GL/VyrnRendererImplementation.h"

/// Fits any entry: it does nothing, and its result is 0.
template <typename Result, typename... Arguments>
Result glDummyFunc(Arguments...) {
    return Result();
}

/// In pixels from the bottom left corner.
struct VyrnViewport {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

/// The table through which every GL call is made: `pGL_impl->glClear(mask)`. In this base class no
/// entry does anything, so the engine can load models before there is a GL context.
class VYRN_gl_implementation : public VyrnRendererImplementation {
public:
    /// Capability bit: shaders, uniforms and vertex attributes are available.
    static constexpr uint32_t kProgrammable = 2;

    VYRN_gl_implementation() : VYRN_gl_implementation(nullptr, 0) {}
    /// If this is the active table, one that does nothing takes its place.
    ~VYRN_gl_implementation() override;

    virtual void resetContext() {}
    virtual void applyDeviceProperties() {}

    /// Null for the default table.
    const char* getName() const { return mName; }
    uint32_t getCapabilities() const { return mCapabilities; }
    bool isProgrammable() const { return (mCapabilities & kProgrammable) != 0; }

    /// Sets the GL viewport and remembers it; a negative size, which GL refuses, changes neither.
    void ViewportImpl(int32_t x, int32_t y, int32_t width, int32_t height);
    const VyrnViewport& getViewport() const { return mViewport; }

    /// Packs each 4 x 4 block into its largest value, its smallest value and sixteen 2-bit indices.
    /// The result is the table's and lasts until the next call; without memory it is `pixels`.
    uint16_t* compress_xt1(int32_t width, int32_t height, uint16_t* pixels);

#define VYRN_DECLARE_ENTRY(backing, Result, name, parameters) \
    Result(*name) parameters = glDummyFunc;
    VYRN_GL_ENTRIES(VYRN_DECLARE_ENTRY)
#undef VYRN_DECLARE_ENTRY

protected:
    VYRN_gl_implementation(const char* name, uint32_t capabilities);

private:
    static constexpr uint64_t kInitialCompressionPixels = 0x40000;

    const char* mName;
    uint32_t mCapabilities;
    VyrnViewport mViewport;
    VyrnBuffer<uint16_t> mCompressed;
};

/// The active table, never null. The visitor chooses it; while there is none, no entry does
/// anything.
extern VYRN_gl_implementation* pGL_impl;
