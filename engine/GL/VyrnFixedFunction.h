#pragma once

#include "GL/VyrnGLTypes.h"

// The fixed-function pipeline of OpenGL ES 1.x on a built-in program. State is written to whichever
// program is current and declares the matching uniform. It is also remembered, and the built-in
// program receives what it missed before each of its draws.

/// The built-in program's GL name; 0 while it is not built.
extern GLuint FFXProgramIndex;
/// The program last made current through the GL table.
extern GLuint currentShaderProgram;
extern int32_t currentActiveTextureUnit;
extern int32_t currentClientActiveTextureUnit;

inline bool isBuiltInProgramCurrent() {
    return FFXProgramIndex != 0 && currentShaderProgram == FFXProgramIndex;
}

/// Builds the built-in program, or takes note that it has been linked again.
void InitFFXShader(int hasCompiler);
/// Mode 0 makes the built-in program current.
void useFFXShaders(int32_t mode);
/// Takes the program in use from GL into the record, which a new context does not share.
void takeUpProgramInUse();
/// Deletes the built-in program and forgets the state that was meant for it.
void cleanFFXShaders();
void setActiveTextureUnit(GLenum unit);

/// These two surround every draw, and act only on the built-in program.
void glLoadShaderParams_2_0();
void releaseClientArrays();

/// Matrices are column by column. A push on a full stack, a pop on an empty one and degenerate
/// arguments are ignored.
void glMatrixMode_2_0(GLenum mode);
void glLoadIdentity_2_0();
void glLoadMatrixf_2_0(const GLfloat* matrix);
void glMultMatrixf_2_0(const GLfloat* matrix);
void glPushMatrix_2_0();
void glPopMatrix_2_0();
void glTranslatef_2_0(GLfloat x, GLfloat y, GLfloat z);
void glScalef_2_0(GLfloat x, GLfloat y, GLfloat z);
void glRotatef_2_0(GLfloat degrees, GLfloat x, GLfloat y, GLfloat z);
void gles_gluPerspective(double fovy, double aspect, double near, double far);
/// Unlike GL's, these two replace the current matrix.
void glFrustumf_2_0(GLfloat left, GLfloat right, GLfloat bottom, GLfloat top, GLfloat near,
                    GLfloat far);
void gles_glOrtho(GLfloat left, GLfloat right, GLfloat bottom, GLfloat top, GLfloat near,
                  GLfloat far);
/// The top of the stack of that matrix mode.
const GLfloat* topMatrix(GLenum mode);

void glAlphaFunc_2_0(GLenum function, GLfloat reference);
void glFogf_2_0(GLenum parameter, GLfloat value);
void glFogfv_2_0(GLenum parameter, const GLfloat* values);
void glLightModelf_2_0(GLenum parameter, GLfloat value);
void glLightModelfv_2_0(GLenum parameter, const GLfloat* values);
void glTexEnvf_2_0(GLenum target, GLenum parameter, GLfloat value);
void glTexEnvfv_2_0(GLenum target, GLenum parameter, const GLfloat* values);
void glMaterialf_2_0(GLenum face, GLenum parameter, GLfloat value);
void glMaterialfv_2_0(GLenum face, GLenum parameter, const GLfloat* values);
void glLightf_2_0(GLenum light, GLenum parameter, GLfloat value);
void glLightfv_2_0(GLenum light, GLenum parameter, const GLfloat* values);
/// For programs that declare "glLightSource" instead of "light_state".
void glLightfv_2_0_old(GLenum light, GLenum parameter, const GLfloat* values);
void glColor4f_2_0(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
void glColor4f_Ext(const GLfloat* color);
inline void glHint_2_0(GLenum, GLenum) {}
inline void glShadeModel_2_0(GLenum) {}

/// Returns whether the capability is GL's own business.
bool glToggle(GLenum capability, bool on);
/// Whether OpenGL ES 2.0 lacks the capability.
bool isInvalidEnum(GLenum capability);

/// Texture coordinates are those of the active texture unit.
void glEnableClientState_2_0(GLenum array);
void glDisableClientState_2_0(GLenum array);
void glClientActiveTexture_2_0(GLenum unit);
void glVertexPointer_2_0(GLint size, GLenum type, GLsizei stride, const void* data);
void glNormalPointer_2_0(GLenum type, GLsizei stride, const void* data);
void glColorPointer_2_0(GLint size, GLenum type, GLsizei stride, const void* data);
void glTexCoordPointer_2_0(GLint size, GLenum type, GLsizei stride, const void* data);

/// The parts of the per-draw load and of the clean-up.
void loadEmulatedState();
void markEmulatedStateUnsent();
void forgetEmulatedState();
bool isLightingEnabled();
void bindClientArrays();
void forgetClientArrays();
