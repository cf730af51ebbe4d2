#pragma once

#include "Core/VyrnMemory.h"

/// A full-screen effect, which takes part in each frame before and after everything else.
class VyrnEffect : public VyrnAllocated {
public:
    enum Event : int32_t {
        kTouch = 0, ///< At a pixel.
        kDrag = 1,  ///< By so many pixels.
    };

    VyrnEffect(const VyrnEffect&) = delete;
    VyrnEffect& operator=(const VyrnEffect&) = delete;
    /// Leaves the effect manager, every entry of it where it was added more than once.
    virtual ~VyrnEffect();

    /// Prepares for a screen of this size. It comes before the effect is added to the manager, and
    /// may be repeated.
    virtual bool init(int32_t width, int32_t height) = 0;
    /// `time` is the scene's tick time in milliseconds.
    virtual void preRender(int32_t time) = 0;
    virtual void postRender(int32_t time) = 0;
    virtual void handleEvent(int32_t type, int32_t x, int32_t y) = 0;
    virtual void handleEvent(int32_t type) = 0;
    /// Releases the GL objects.
    virtual void destroy() = 0;

protected:
    VyrnEffect() = default;
};
