#pragma once

#include "GL/VYRN_gl_implementation.h"

/// Holds the place of a software renderer. Most of its entries are null, so it is never made
/// active.
class VYRN_Kwil : public VYRN_gl_implementation {
public:
    VYRN_Kwil();

    /// What the visitor would tell a software renderer.
    int32_t notifyEvent(int32_t event) { return event; }
    void setProjection(const float* /*columns*/) {}
};
