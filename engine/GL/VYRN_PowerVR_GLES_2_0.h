#pragma once

#include <iterator>

#include "GL/VYRN_gl_implementation.h"

/// The OpenGL ES 2.0 back end: the platform's functions, with the fixed-function entries emulated.
/// A draw is skipped unless a program has been made current through the table.
class VYRN_PowerVR_GLES_2_0 : public VYRN_gl_implementation {
public:
    VYRN_PowerVR_GLES_2_0();
    /// Also releases the emulation's program.
    ~VYRN_PowerVR_GLES_2_0() override;

    /// The fixed-function mode makes the emulation's program current.
    void setRenderingMode(VyrnRenderingMode mode) override;
    /// The emulation takes the program in use from GL; nothing in GL changes.
    void resetContext() override;
};

/// A new back end in the current memory unit, or null.
VYRN_gl_implementation* VYRN_InitGLAPI();
/// Deletes a table. Null is allowed.
void VYRN_CleanGLAPI(VYRN_gl_implementation* table);
/// Whether a renderer of that kind can be made active.
bool VYRN_IsEnabled(eRendererMethod kind);

/// The switch is only stored. Returns its argument.
bool setCompressionEnable(bool enable);
/// The built-in program's set-up clears the switch.
void resetCompressionEnable();

/// Functions of the back end that are in no entry. The first three are the platform's.
GLint glGetAttribLocation_2_0(GLuint program, const GLchar* name);
GLint glGetUniformLocation_2_0(GLuint program, const GLchar* name);
void glRenderbufferStorage_2_0(GLenum target, GLenum format, GLsizei width, GLsizei height);
/// Builds nothing and returns 0.
GLint gles_glBuild2DMipmaps(GLenum target, GLint components, GLsizei width, GLsizei height,
                            GLenum format, const void* data);
