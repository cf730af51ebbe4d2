/*
 * Base of the GL function tables, which stores the pipeline announced for the next draws and lets
 * a derived table override both the setter and the getter.
 */
#pragma once

#include "Core/VyrnMemory.h"

enum eRendererMethod : int32_t { kRendererSoftware = 1, kRendererOpenGLES = 2 };

enum VyrnRenderingMode : int32_t { kRenderingFixedFunction = 0, kRenderingProgrammable = 1 };

/// The root of the GL function tables.
class VyrnRendererImplementation : public VyrnAllocated {
public:
    VyrnRendererImplementation(const VyrnRendererImplementation&) = delete;
    VyrnRendererImplementation& operator=(const VyrnRendererImplementation&) = delete;
    virtual ~VyrnRendererImplementation() = default;

    /// Announces the pipeline that the next draws use.
    virtual void setRenderingMode(VyrnRenderingMode mode) { mRenderingMode = mode; }
    virtual VyrnRenderingMode getRenderingMode() const { return mRenderingMode; }

protected:
    // Protected, so that an instance exists only as part of a derived table.
    VyrnRendererImplementation() = default;

private:
    VyrnRenderingMode mRenderingMode = kRenderingFixedFunction;
};
