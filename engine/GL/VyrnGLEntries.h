#pragma once

/// The entries of the GL function table, as ENTRY(backing, result, name, parameters). `backing`
/// says what the OpenGL ES 2.0 back end puts there:
///   NATIVE       the platform's function of that name
///   WRAPPED      a function of the back end or of the fixed-function emulation
///   UNSUPPORTED  a stub, for what OpenGL ES 2.0 cannot do
///   ABSENT       null; callers test for it
///   IDLE         nothing: the entry keeps its default
#define VYRN_GL_ENTRIES(ENTRY) VYRN_GL_COMMON_ENTRIES(ENTRY) VYRN_GL_LATER_ENTRIES(ENTRY)

// clang-format off

/// The common profile of OpenGL ES 1.0, with a few additions.
#define VYRN_GL_COMMON_ENTRIES(ENTRY) \
    ENTRY(WRAPPED, void, glActiveTexture, (GLenum)) \
    ENTRY(WRAPPED, void, glAlphaFunc, (GLenum, GLfloat)) \
    ENTRY(UNSUPPORTED, void, glAlphaFuncx, (GLenum, GLfixed)) \
    ENTRY(WRAPPED, void, glBindTexture, (GLenum, GLuint)) \
    ENTRY(NATIVE, void, glBlendFunc, (GLenum, GLenum)) \
    ENTRY(WRAPPED, void, glClear, (GLbitfield)) \
    ENTRY(NATIVE, void, glClearColor, (GLfloat, GLfloat, GLfloat, GLfloat)) \
    ENTRY(UNSUPPORTED, void, glClearColorx, (GLfixed, GLfixed, GLfixed, GLfixed)) \
    ENTRY(NATIVE, void, glClearDepthf, (GLfloat)) \
    ENTRY(UNSUPPORTED, void, glClearDepthx, (GLfixed)) \
    ENTRY(NATIVE, void, glClearStencil, (GLint)) \
    ENTRY(UNSUPPORTED, void, glClientActiveTexture, (GLenum)) \
    ENTRY(WRAPPED, void, glColor4f, (GLfloat, GLfloat, GLfloat, GLfloat)) \
    ENTRY(UNSUPPORTED, void, glColor4x, (GLfixed, GLfixed, GLfixed, GLfixed)) \
    ENTRY(NATIVE, void, glColorMask, (GLboolean, GLboolean, GLboolean, GLboolean)) \
    ENTRY(WRAPPED, void, glColorPointer, (GLint, GLenum, GLsizei, const void*)) \
    ENTRY(NATIVE, void, glCompressedTexImage2D, \
          (GLenum, GLint, GLenum, GLsizei, GLsizei, GLint, GLsizei, const void*)) \
    ENTRY(NATIVE, void, glCompressedTexSubImage2D, \
          (GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLsizei, const void*)) \
    ENTRY(NATIVE, void, glCopyTexImage2D, \
          (GLenum, GLint, GLenum, GLint, GLint, GLsizei, GLsizei, GLint)) \
    ENTRY(NATIVE, void, glCopyTexSubImage2D, \
          (GLenum, GLint, GLint, GLint, GLint, GLint, GLsizei, GLsizei)) \
    ENTRY(NATIVE, void, glCullFace, (GLenum)) \
    ENTRY(WRAPPED, void, glDeleteTextures, (GLsizei, const GLuint*)) \
    ENTRY(NATIVE, void, glDepthFunc, (GLenum)) \
    ENTRY(NATIVE, void, glDepthMask, (GLboolean)) \
    ENTRY(NATIVE, void, glDepthRangef, (GLfloat, GLfloat)) \
    ENTRY(UNSUPPORTED, void, glDepthRangex, (GLfixed, GLfixed)) \
    ENTRY(WRAPPED, void, glDisable, (GLenum)) \
    ENTRY(WRAPPED, void, glDisableClientState, (GLenum)) \
    ENTRY(WRAPPED, void, glDrawArrays, (GLenum, GLint, GLsizei)) \
    ENTRY(WRAPPED, void, glDrawElements, (GLenum, GLsizei, GLenum, const void*)) \
    ENTRY(WRAPPED, void, glEnable, (GLenum)) \
    ENTRY(WRAPPED, void, glEnableClientState, (GLenum)) \
    ENTRY(NATIVE, void, glFinish, ()) \
    ENTRY(NATIVE, void, glFlush, ()) \
    ENTRY(WRAPPED, void, glFogf, (GLenum, GLfloat)) \
    ENTRY(WRAPPED, void, glFogfv, (GLenum, const GLfloat*)) \
    ENTRY(UNSUPPORTED, void, glFogx, (GLenum, GLfixed)) \
    ENTRY(UNSUPPORTED, void, glFogxv, (GLenum, const GLfixed*)) \
    ENTRY(NATIVE, void, glFrontFace, (GLenum)) \
    ENTRY(WRAPPED, void, glFrustumf, (GLfloat, GLfloat, GLfloat, GLfloat, GLfloat, GLfloat)) \
    ENTRY(UNSUPPORTED, void, glFrustumx, (GLfixed, GLfixed, GLfixed, GLfixed, GLfixed, GLfixed)) \
    ENTRY(WRAPPED, void, gluPerspective, (double, double, double, double)) \
    ENTRY(WRAPPED, void, glGenTextures, (GLsizei, GLuint*)) \
    ENTRY(NATIVE, GLenum, glGetError, ()) \
    ENTRY(NATIVE, void, glGetIntegerv, (GLenum, GLint*)) \
    ENTRY(NATIVE, const GLubyte*, glGetString, (GLenum)) \
    ENTRY(WRAPPED, void, glHint, (GLenum, GLenum)) \
    ENTRY(WRAPPED, void, glLightModelf, (GLenum, GLfloat)) \
    ENTRY(WRAPPED, void, glLightModelfv, (GLenum, const GLfloat*)) \
    ENTRY(UNSUPPORTED, void, glLightModelx, (GLenum, GLfixed)) \
    ENTRY(UNSUPPORTED, void, glLightModelxv, (GLenum, const GLfixed*)) \
    ENTRY(WRAPPED, void, glLightf, (GLenum, GLenum, GLfloat)) \
    ENTRY(WRAPPED, void, glLightfv, (GLenum, GLenum, const GLfloat*)) \
    ENTRY(UNSUPPORTED, void, glLightx, (GLenum, GLenum, GLfixed)) \
    ENTRY(UNSUPPORTED, void, glLightxv, (GLenum, GLenum, const GLfixed*)) \
    ENTRY(NATIVE, void, glLineWidth, (GLfloat)) \
    ENTRY(UNSUPPORTED, void, glLineWidthx, (GLfixed)) \
    ENTRY(WRAPPED, void, glLoadIdentity, ()) \
    ENTRY(WRAPPED, void, glLoadMatrixf, (const GLfloat*)) \
    ENTRY(UNSUPPORTED, void, glLoadMatrixx, (const GLfixed*)) \
    ENTRY(UNSUPPORTED, void, glLogicOp, (GLenum)) \
    ENTRY(WRAPPED, void, glMaterialf, (GLenum, GLenum, GLfloat)) \
    ENTRY(WRAPPED, void, glMaterialfv, (GLenum, GLenum, const GLfloat*)) \
    ENTRY(UNSUPPORTED, void, glMaterialx, (GLenum, GLenum, GLfixed)) \
    ENTRY(UNSUPPORTED, void, glMaterialxv, (GLenum, GLenum, const GLfixed*)) \
    ENTRY(WRAPPED, void, glMatrixMode, (GLenum)) \
    ENTRY(WRAPPED, void, glMultMatrixf, (const GLfloat*)) \
    ENTRY(UNSUPPORTED, void, glMultMatrixx, (const GLfixed*)) \
    ENTRY(UNSUPPORTED, void, glMultiTexCoord4f, (GLenum, GLfloat, GLfloat, GLfloat, GLfloat)) \
    ENTRY(UNSUPPORTED, void, glMultiTexCoord4x, (GLenum, GLfixed, GLfixed, GLfixed, GLfixed)) \
    ENTRY(UNSUPPORTED, void, glNormal3f, (GLfloat, GLfloat, GLfloat)) \
    ENTRY(UNSUPPORTED, void, glNormal3x, (GLfixed, GLfixed, GLfixed)) \
    ENTRY(WRAPPED, void, glNormalPointer, (GLenum, GLsizei, const void*)) \
    ENTRY(WRAPPED, void, glOrthof, (GLfloat, GLfloat, GLfloat, GLfloat, GLfloat, GLfloat)) \
    ENTRY(UNSUPPORTED, void, glOrthox, (GLfixed, GLfixed, GLfixed, GLfixed, GLfixed, GLfixed)) \
    ENTRY(NATIVE, void, glPixelStorei, (GLenum, GLint)) \
    ENTRY(UNSUPPORTED, void, glPointSize, (GLfloat)) \
    ENTRY(UNSUPPORTED, void, glPointSizex, (GLfixed)) \
    ENTRY(NATIVE, void, glPolygonOffset, (GLfloat, GLfloat)) \
    ENTRY(UNSUPPORTED, void, glPolygonOffsetx, (GLfixed, GLfixed)) \
    ENTRY(WRAPPED, void, glPopMatrix, ()) \
    ENTRY(WRAPPED, void, glPushMatrix, ()) \
    ENTRY(NATIVE, void, glReadPixels, (GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*)) \
    ENTRY(WRAPPED, void, glRotatef, (GLfloat, GLfloat, GLfloat, GLfloat)) \
    ENTRY(UNSUPPORTED, void, glRotatex, (GLfixed, GLfixed, GLfixed, GLfixed)) \
    ENTRY(NATIVE, void, glSampleCoverage, (GLfloat, GLboolean)) \
    ENTRY(UNSUPPORTED, void, glSampleCoveragex, (GLclampx, GLboolean)) \
    ENTRY(WRAPPED, void, glScalef, (GLfloat, GLfloat, GLfloat)) \
    ENTRY(UNSUPPORTED, void, glScalex, (GLfixed, GLfixed, GLfixed)) \
    ENTRY(NATIVE, void, glScissor, (GLint, GLint, GLsizei, GLsizei)) \
    ENTRY(UNSUPPORTED, void, glShadeModel, (GLenum)) \
    ENTRY(NATIVE, void, glStencilFunc, (GLenum, GLint, GLuint)) \
    ENTRY(NATIVE, void, glStencilMask, (GLuint)) \
    ENTRY(NATIVE, void, glStencilOp, (GLenum, GLenum, GLenum)) \
    ENTRY(WRAPPED, void, glTexCoordPointer, (GLint, GLenum, GLsizei, const void*)) \
    ENTRY(WRAPPED, void, glTexEnvf, (GLenum, GLenum, GLfloat)) \
    ENTRY(WRAPPED, void, glTexEnvfv, (GLenum, GLenum, const GLfloat*)) \
    ENTRY(UNSUPPORTED, void, glTexEnvx, (GLenum, GLenum, GLfixed)) \
    ENTRY(UNSUPPORTED, void, glTexEnvxv, (GLenum, GLenum, const GLfixed*)) \
    ENTRY(WRAPPED, void, glTexImage2D, \
          (GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*)) \
    ENTRY(NATIVE, void, glTexParameterf, (GLenum, GLenum, GLfloat)) \
    ENTRY(UNSUPPORTED, void, glTexParameterx, (GLenum, GLenum, GLfixed)) \
    ENTRY(NATIVE, void, glTexParameterfv, (GLenum, GLenum, const GLfloat*)) \
    ENTRY(NATIVE, void, glTexSubImage2D, \
          (GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*)) \
    ENTRY(WRAPPED, void, glTranslatef, (GLfloat, GLfloat, GLfloat)) \
    ENTRY(UNSUPPORTED, void, glTranslatex, (GLfixed, GLfixed, GLfixed)) \
    ENTRY(WRAPPED, void, glVertexPointer, (GLint, GLenum, GLsizei, const void*)) \
    ENTRY(NATIVE, void, glViewport, (GLint, GLint, GLsizei, GLsizei)) \
    ENTRY(NATIVE, void, glGetFloatv, (GLenum, GLfloat*))

/// Extensions, buffer objects, shaders and frame buffers.
#define VYRN_GL_LATER_ENTRIES(ENTRY) \
    ENTRY(ABSENT, void, glDrawTexiOES, (GLint, GLint, GLint, GLint, GLint)) \
    ENTRY(ABSENT, void, glDrawTexivOES, (const GLint*)) \
    ENTRY(WRAPPED, void, InitFFXShader, (int)) \
    ENTRY(NATIVE, void, glBindBuffer, (GLenum, GLuint)) \
    ENTRY(NATIVE, void, glDeleteBuffers, (GLsizei, const GLuint*)) \
    ENTRY(NATIVE, void, glGenBuffers, (GLsizei, GLuint*)) \
    ENTRY(NATIVE, GLboolean, glIsBuffer, (GLuint)) \
    ENTRY(NATIVE, void, glBufferData, (GLenum, GLsizeiptr, const void*, GLenum)) \
    ENTRY(NATIVE, void, glBufferSubData, (GLenum, GLintptr, GLsizeiptr, const void*)) \
    ENTRY(NATIVE, void, glGetBufferParameteriv, (GLenum, GLenum, GLint*)) \
    ENTRY(IDLE, void, glStencilOpSeparate, (GLenum, GLenum, GLenum, GLenum)) \
    ENTRY(IDLE, void, glStencilFuncSeparate, (GLenum, GLenum, GLint, GLuint)) \
    ENTRY(IDLE, void, glStencilMaskSeparate, (GLenum, GLuint)) \
    ENTRY(IDLE, void, glBlendEquationSeparate, (GLenum, GLenum)) \
    ENTRY(IDLE, void, glBlendFuncSeparate, (GLenum, GLenum, GLenum, GLenum)) \
    ENTRY(NATIVE, void, glAttachShader, (GLuint, GLuint)) \
    ENTRY(IDLE, void, glBindAttribLocation, (GLuint, GLuint, const GLchar*)) \
    ENTRY(NATIVE, void, glCompileShader, (GLuint)) \
    ENTRY(NATIVE, GLuint, glCreateProgram, ()) \
    ENTRY(NATIVE, GLuint, glCreateShader, (GLenum)) \
    ENTRY(NATIVE, void, glDeleteProgram, (GLuint)) \
    ENTRY(NATIVE, void, glDeleteShader, (GLuint)) \
    ENTRY(NATIVE, void, glDetachShader, (GLuint, GLuint)) \
    ENTRY(NATIVE, void, glDisableVertexAttribArray, (GLuint)) \
    ENTRY(NATIVE, void, glEnableVertexAttribArray, (GLuint)) \
    ENTRY(NATIVE, void, glGetActiveAttrib, \
          (GLuint, GLuint, GLsizei, GLsizei*, GLint*, GLenum*, GLchar*)) \
    ENTRY(NATIVE, void, glGetActiveUniform, \
          (GLuint, GLuint, GLsizei, GLsizei*, GLint*, GLenum*, GLchar*)) \
    ENTRY(NATIVE, void, glGetAttachedShaders, (GLuint, GLsizei, GLsizei*, GLuint*)) \
    ENTRY(NATIVE, GLint, glGetAttribLocation, (GLuint, const GLchar*)) \
    ENTRY(NATIVE, void, glGetProgramiv, (GLuint, GLenum, GLint*)) \
    ENTRY(NATIVE, void, glGetProgramInfoLog, (GLuint, GLsizei, GLsizei*, GLchar*)) \
    ENTRY(NATIVE, void, glGetShaderiv, (GLuint, GLenum, GLint*)) \
    ENTRY(NATIVE, void, glGetShaderInfoLog, (GLuint, GLsizei, GLsizei*, GLchar*)) \
    ENTRY(NATIVE, void, glGetShaderSource, (GLuint, GLsizei, GLsizei*, GLchar*)) \
    ENTRY(NATIVE, GLint, glGetUniformLocation, (GLuint, const GLchar*)) \
    ENTRY(NATIVE, void, glGetUniformfv, (GLuint, GLint, GLfloat*)) \
    ENTRY(NATIVE, void, glGetUniformiv, (GLuint, GLint, GLint*)) \
    ENTRY(UNSUPPORTED, void, glGetVertexAttribdv, (GLuint, GLenum, double*)) \
    ENTRY(NATIVE, void, glGetVertexAttribfv, (GLuint, GLenum, GLfloat*)) \
    ENTRY(NATIVE, void, glGetVertexAttribiv, (GLuint, GLenum, GLint*)) \
    ENTRY(NATIVE, void, glGetVertexAttribPointerv, (GLuint, GLenum, void**)) \
    ENTRY(NATIVE, GLboolean, glIsProgram, (GLuint)) \
    ENTRY(NATIVE, GLboolean, glIsShader, (GLuint)) \
    ENTRY(NATIVE, void, glLinkProgram, (GLuint)) \
    ENTRY(NATIVE, void, glShaderSource, (GLuint, GLsizei, const GLchar* const*, const GLint*)) \
    ENTRY(WRAPPED, void, glUseProgram, (GLuint)) \
    ENTRY(NATIVE, void, glUniform1f, (GLint, GLfloat)) \
    ENTRY(NATIVE, void, glUniform2f, (GLint, GLfloat, GLfloat)) \
    ENTRY(NATIVE, void, glUniform3f, (GLint, GLfloat, GLfloat, GLfloat)) \
    ENTRY(NATIVE, void, glUniform4f, (GLint, GLfloat, GLfloat, GLfloat, GLfloat)) \
    ENTRY(NATIVE, void, glUniform1i, (GLint, GLint)) \
    ENTRY(NATIVE, void, glUniform2i, (GLint, GLint, GLint)) \
    ENTRY(NATIVE, void, glUniform3i, (GLint, GLint, GLint, GLint)) \
    ENTRY(NATIVE, void, glUniform4i, (GLint, GLint, GLint, GLint, GLint)) \
    ENTRY(NATIVE, void, glUniform1fv, (GLint, GLsizei, const GLfloat*)) \
    ENTRY(NATIVE, void, glUniform2fv, (GLint, GLsizei, const GLfloat*)) \
    ENTRY(NATIVE, void, glUniform3fv, (GLint, GLsizei, const GLfloat*)) \
    ENTRY(NATIVE, void, glUniform4fv, (GLint, GLsizei, const GLfloat*)) \
    ENTRY(NATIVE, void, glUniform1iv, (GLint, GLsizei, const GLint*)) \
    ENTRY(NATIVE, void, glUniform2iv, (GLint, GLsizei, const GLint*)) \
    ENTRY(NATIVE, void, glUniform3iv, (GLint, GLsizei, const GLint*)) \
    ENTRY(NATIVE, void, glUniform4iv, (GLint, GLsizei, const GLint*)) \
    ENTRY(NATIVE, void, glUniformMatrix2fv, (GLint, GLsizei, GLboolean, const GLfloat*)) \
    ENTRY(NATIVE, void, glUniformMatrix3fv, (GLint, GLsizei, GLboolean, const GLfloat*)) \
    ENTRY(NATIVE, void, glUniformMatrix4fv, (GLint, GLsizei, GLboolean, const GLfloat*)) \
    ENTRY(NATIVE, void, glValidateProgram, (GLuint)) \
    ENTRY(IDLE, void, glVertexAttrib1d, (GLuint, double)) \
    ENTRY(IDLE, void, glVertexAttrib1dv, (GLuint, const double*)) \
    ENTRY(NATIVE, void, glVertexAttrib1f, (GLuint, GLfloat)) \
    ENTRY(NATIVE, void, glVertexAttrib1fv, (GLuint, const GLfloat*)) \
    ENTRY(IDLE, void, glVertexAttrib1s, (GLuint, GLshort)) \
    ENTRY(IDLE, void, glVertexAttrib1sv, (GLuint, const GLshort*)) \
    ENTRY(IDLE, void, glVertexAttrib2d, (GLuint, double, double)) \
    ENTRY(IDLE, void, glVertexAttrib2dv, (GLuint, const double*)) \
    ENTRY(NATIVE, void, glVertexAttrib2f, (GLuint, GLfloat, GLfloat)) \
    ENTRY(NATIVE, void, glVertexAttrib2fv, (GLuint, const GLfloat*)) \
    ENTRY(IDLE, void, glVertexAttrib2s, (GLuint, GLshort, GLshort)) \
    ENTRY(IDLE, void, glVertexAttrib2sv, (GLuint, const GLshort*)) \
    ENTRY(IDLE, void, glVertexAttrib3d, (GLuint, double, double, double)) \
    ENTRY(IDLE, void, glVertexAttrib3dv, (GLuint, const double*)) \
    ENTRY(NATIVE, void, glVertexAttrib3f, (GLuint, GLfloat, GLfloat, GLfloat)) \
    ENTRY(NATIVE, void, glVertexAttrib3fv, (GLuint, const GLfloat*)) \
    ENTRY(IDLE, void, glVertexAttrib3s, (GLuint, GLshort, GLshort, GLshort)) \
    ENTRY(IDLE, void, glVertexAttrib3sv, (GLuint, const GLshort*)) \
    ENTRY(IDLE, void, glVertexAttrib4Nbv, (GLuint, const GLbyte*)) \
    ENTRY(IDLE, void, glVertexAttrib4Niv, (GLuint, const GLint*)) \
    ENTRY(IDLE, void, glVertexAttrib4Nsv, (GLuint, const GLshort*)) \
    ENTRY(IDLE, void, glVertexAttrib4Nub, (GLuint, GLubyte, GLubyte, GLubyte, GLubyte)) \
    ENTRY(IDLE, void, glVertexAttrib4Nubv, (GLuint, const GLubyte*)) \
    ENTRY(IDLE, void, glVertexAttrib4Nuiv, (GLuint, const GLuint*)) \
    ENTRY(IDLE, void, glVertexAttrib4Nusv, (GLuint, const GLushort*)) \
    ENTRY(IDLE, void, glVertexAttrib4bv, (GLuint, const GLbyte*)) \
    ENTRY(IDLE, void, glVertexAttrib4d, (GLuint, double, double, double, double)) \
    ENTRY(IDLE, void, glVertexAttrib4dv, (GLuint, const double*)) \
    ENTRY(NATIVE, void, glVertexAttrib4f, (GLuint, GLfloat, GLfloat, GLfloat, GLfloat)) \
    ENTRY(NATIVE, void, glVertexAttrib4fv, (GLuint, const GLfloat*)) \
    ENTRY(IDLE, void, glVertexAttrib4iv, (GLuint, const GLint*)) \
    ENTRY(IDLE, void, glVertexAttrib4s, (GLuint, GLshort, GLshort, GLshort, GLshort)) \
    ENTRY(IDLE, void, glVertexAttrib4sv, (GLuint, const GLshort*)) \
    ENTRY(IDLE, void, glVertexAttrib4ubv, (GLuint, const GLubyte*)) \
    ENTRY(IDLE, void, glVertexAttrib4uiv, (GLuint, const GLuint*)) \
    ENTRY(IDLE, void, glVertexAttrib4usv, (GLuint, const GLushort*)) \
    ENTRY(NATIVE, void, glVertexAttribPointer, \
          (GLuint, GLint, GLenum, GLboolean, GLsizei, const void*)) \
    ENTRY(ABSENT, void, glShaderBinary, (GLsizei, const GLuint*, GLenum, const void*, GLsizei)) \
    ENTRY(IDLE, void, glPointParameterfv, (GLenum, const GLfloat*)) \
    ENTRY(IDLE, void, glPointParameterf, (GLenum, GLfloat)) \
    ENTRY(WRAPPED, void, glColor4f_Ext, (const GLfloat*)) \
    ENTRY(WRAPPED, void, glGenFramebuffers, (GLsizei, GLuint*)) \
    ENTRY(WRAPPED, void, glGenRenderbuffers, (GLsizei, GLuint*)) \
    ENTRY(WRAPPED, void, glBindRenderbuffer, (GLenum, GLuint)) \
    ENTRY(WRAPPED, void, glBindFramebuffer, (GLenum, GLuint)) \
    ENTRY(NATIVE, void, glRenderbufferStorage, (GLenum, GLenum, GLsizei, GLsizei)) \
    ENTRY(WRAPPED, void, glFramebufferTexture2D, (GLenum, GLenum, GLenum, GLuint, GLint)) \
    ENTRY(WRAPPED, void, glFramebufferRenderbuffer, (GLenum, GLenum, GLenum, GLuint)) \
    ENTRY(WRAPPED, void, glDeleteRenderbuffers, (GLsizei, const GLuint*)) \
    ENTRY(WRAPPED, void, glDeleteFramebuffers, (GLsizei, const GLuint*)) \
    ENTRY(NATIVE, GLenum, glCheckFramebufferStatus, (GLenum)) \
    ENTRY(NATIVE, GLboolean, glIsFramebuffer, (GLuint)) \
    ENTRY(NATIVE, GLboolean, glIsRenderbuffer, (GLuint)) \
    ENTRY(NATIVE, void, glGetFramebufferAttachmentParameteriv, (GLenum, GLenum, GLenum, GLint*)) \
    ENTRY(NATIVE, void, glGetRenderbufferParameteriv, (GLenum, GLenum, GLint*))

// clang-format on
