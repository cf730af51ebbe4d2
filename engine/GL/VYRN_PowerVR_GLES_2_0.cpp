/*
 * Fills the function table for OpenGL ES 2.0: the constructor first sets entries by the kind of
 * backing named in the entry list, then assigns its own wrappers and the fixed-function emulation.
 * State calls such as glEnable, glActiveTexture and glUseProgram update the emulation's records on
 * their way to GL. A draw uses those records: it sends the uniforms, adds the noise effect, binds
 * the client arrays, draws, and releases the arrays. A program made current past the table stays
 * unknown to the emulation until resetContext reads it back.
 */
#include "GL/VYRN_PowerVR_GLES_2_0.h"

#include "GL/VyrnFixedFunction.h"
#include "GL/VyrnNoiseEffect.h"

namespace {

bool compressionEnabled = false;

/// Fits any entry that OpenGL ES 2.0 cannot serve.
template <typename Result, typename... Arguments>
Result glUnsupportedFunc_2_0(Arguments...) {
    // Value-initialised, so a number is 0 and a pointer null; for a void entry this is a valid
    // return too, which lets one template fit each signature.
    return Result();
}

/// The built-in program needs the state and the arrays that were meant for it. The draw itself is
/// always made: a program made current by other means is not seen here.
void beginDraw() {
    glLoadShaderParams_2_0();
    addNoiseEffect();
    // Paired with releaseClientArrays after the draw. An attribute array left enabled would be
    // read again by the next draw, through a pointer that may be stale by then.
    bindClientArrays();
}

void glActiveTexture_2_0(GLenum unit) {
    // The emulation names its texture uniforms and picks its texture coordinate array by this
    // record, so it has to follow each change of unit.
    setActiveTextureUnit(unit);
    ::glActiveTexture(unit);
}

void glClear_2_0(GLbitfield mask) {
    // A caller that clears depth loses the stencil contents as well: a mask of 0x100 reaches GL as
    // 0x500.
    if (mask & GL_DEPTH_BUFFER_BIT) {
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    ::glClear(mask);
}

void glDrawArrays_2_0(GLenum mode, GLint first, GLsizei count) {
    beginDraw();
    ::glDrawArrays(mode, first, count);
    releaseClientArrays();
}

void glDrawElements_2_0(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    beginDraw();
    ::glDrawElements(mode, count, type, indices);
    releaseClientArrays();
}

void glEnable_2_0(GLenum capability) {
    // The emulation sees the capability first and answers whether GL should too. GL_LIGHTING ends
    // as a uniform and gives false; GL_BLEND is unknown to the emulation and gives true.
    if (glToggle(capability, true)) {
        ::glEnable(capability);
    }
}

void glDisable_2_0(GLenum capability) {
    if (glToggle(capability, false)) {
        ::glDisable(capability);
    }
}

void glUseProgram_2_0(GLuint program) {
    // Setters of emulated state look at this record to decide whether a value is uploaded at once
    // or waits for the next built-in draw.
    currentShaderProgram = program;
    ::glUseProgram(program);
}

void gles_glBindTexture(GLenum target, GLuint texture) {
    ::glBindTexture(target, texture);
}

void gles_glDeleteTextures(GLsizei count, const GLuint* textures) {
    ::glDeleteTextures(count, textures);
}

void gles_glGenTextures(GLsizei count, GLuint* textures) {
    ::glGenTextures(count, textures);
}

void gles_glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                       GLsizei height, GLint border, GLenum format, GLenum type,
                       const void* pixels) {
    ::glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
}

void glGenFramebuffers_2_0(GLsizei count, GLuint* names) {
    ::glGenFramebuffers(count, names);
}

void glGenRenderbuffers_2_0(GLsizei count, GLuint* names) {
    ::glGenRenderbuffers(count, names);
}

void glBindRenderbuffer_2_0(GLenum target, GLuint name) {
    ::glBindRenderbuffer(target, name);
}

void glBindFramebuffer_2_0(GLenum target, GLuint name) {
    ::glBindFramebuffer(target, name);
}

void glFramebufferTexture2D_2_0(GLenum target, GLenum attachment, GLenum textureTarget,
                                GLuint texture, GLint level) {
    ::glFramebufferTexture2D(target, attachment, textureTarget, texture, level);
}

void glFramebufferRenderbuffer_2_0(GLenum target, GLenum attachment, GLenum renderbufferTarget,
                                   GLuint renderbuffer) {
    ::glFramebufferRenderbuffer(target, attachment, renderbufferTarget, renderbuffer);
}

void glDeleteRenderbuffers_2_0(GLsizei count, const GLuint* names) {
    ::glDeleteRenderbuffers(count, names);
}

void glDeleteFramebuffers_2_0(GLsizei count, const GLuint* names) {
    ::glDeleteFramebuffers(count, names);
}

// Indexed by kind minus one: kind 1 cannot be made active, kind 2 can.
constexpr bool kEnabledKinds[] = {false, true};

} // namespace

VYRN_PowerVR_GLES_2_0::VYRN_PowerVR_GLES_2_0()
    : VYRN_gl_implementation("POWERVR_GLES_2.0", kProgrammable) {
// Each row of the entry list names one of these macros as its backing. The global qualifier is
// needed because the entry has the same name as the platform's function; without it the member
// would be assigned to itself.
#define NATIVE(name) name = ::name;
// Left alone here and assigned by hand below. A row marked this way without such an assignment
// keeps the function that does nothing.
#define WRAPPED(name)
#define UNSUPPORTED(name) name = glUnsupportedFunc_2_0;
// Null, so a caller has to test the entry before calling it.
#define ABSENT(name) name = nullptr;
// Keeps the do-nothing function that the class definition gave the entry.
#define IDLE(name)
#define VYRN_FILL_ENTRY(backing, Result, name, parameters) backing(name)
    VYRN_GL_ENTRIES(VYRN_FILL_ENTRY)
#undef VYRN_FILL_ENTRY
#undef IDLE
#undef ABSENT
#undef UNSUPPORTED
#undef WRAPPED
#undef NATIVE

    glActiveTexture = glActiveTexture_2_0;
    glClear = glClear_2_0;
    glDrawArrays = glDrawArrays_2_0;
    glDrawElements = glDrawElements_2_0;
    glEnable = glEnable_2_0;
    glDisable = glDisable_2_0;
    glUseProgram = glUseProgram_2_0;
    glBindTexture = gles_glBindTexture;
    glDeleteTextures = gles_glDeleteTextures;
    glGenTextures = gles_glGenTextures;
    glTexImage2D = gles_glTexImage2D;
    glGenFramebuffers = glGenFramebuffers_2_0;
    glGenRenderbuffers = glGenRenderbuffers_2_0;
    glBindRenderbuffer = glBindRenderbuffer_2_0;
    glBindFramebuffer = glBindFramebuffer_2_0;
    glFramebufferTexture2D = glFramebufferTexture2D_2_0;
    glFramebufferRenderbuffer = glFramebufferRenderbuffer_2_0;
    glDeleteRenderbuffers = glDeleteRenderbuffers_2_0;
    glDeleteFramebuffers = glDeleteFramebuffers_2_0;

    // From here on the entries lead to the emulation, which itself calls GL through pGL_impl. This
    // table must therefore be the active one when they are used.
    glAlphaFunc = glAlphaFunc_2_0;
    glColor4f = glColor4f_2_0;
    glColor4f_Ext = ::glColor4f_Ext;
    glColorPointer = glColorPointer_2_0;
    glDisableClientState = glDisableClientState_2_0;
    glEnableClientState = glEnableClientState_2_0;
    glFogf = glFogf_2_0;
    glFogfv = glFogfv_2_0;
    glFrustumf = glFrustumf_2_0;
    gluPerspective = gles_gluPerspective;
    glHint = glHint_2_0;
    glLightModelf = glLightModelf_2_0;
    glLightModelfv = glLightModelfv_2_0;
    glLightf = glLightf_2_0;
    glLightfv = glLightfv_2_0;
    glLoadIdentity = glLoadIdentity_2_0;
    glLoadMatrixf = glLoadMatrixf_2_0;
    glMaterialf = glMaterialf_2_0;
    glMaterialfv = glMaterialfv_2_0;
    glMatrixMode = glMatrixMode_2_0;
    glMultMatrixf = glMultMatrixf_2_0;
    glNormalPointer = glNormalPointer_2_0;
    glOrthof = gles_glOrtho;
    glPopMatrix = glPopMatrix_2_0;
    glPushMatrix = glPushMatrix_2_0;
    glRotatef = glRotatef_2_0;
    glScalef = glScalef_2_0;
    glTexCoordPointer = glTexCoordPointer_2_0;
    glTexEnvf = glTexEnvf_2_0;
    glTexEnvfv = glTexEnvfv_2_0;
    glTranslatef = glTranslatef_2_0;
    glVertexPointer = glVertexPointer_2_0;
    InitFFXShader = ::InitFFXShader;
}

VYRN_PowerVR_GLES_2_0::~VYRN_PowerVR_GLES_2_0() {
    // Runs before the base destructor puts the idle table in place, so if this table is active it
    // still is while the emulation's objects are deleted.
    cleanFFXShaders();
}

void VYRN_PowerVR_GLES_2_0::setRenderingMode(VyrnRenderingMode mode) {
    VYRN_gl_implementation::setRenderingMode(mode);
    if (mode == kRenderingFixedFunction) {
        // This is the table's entry, not the platform's function, so the change is recorded. With
        // no built-in program the index is 0, and no program is current.
        glUseProgram(FFXProgramIndex);
    }
}

void VYRN_PowerVR_GLES_2_0::resetContext() {
    takeUpProgramInUse();
}

VYRN_gl_implementation* VYRN_InitGLAPI() {
    return new VYRN_PowerVR_GLES_2_0;
}

void VYRN_CleanGLAPI(VYRN_gl_implementation* table) {
    delete table;
}

bool VYRN_IsEnabled(eRendererMethod kind) {
    // Kind 0 wraps round to 0xFFFFFFFF and fails the range test below, so one comparison rejects
    // both ends. Kind 2 gives index 1.
    const uint32_t index = static_cast<uint32_t>(kind) - 1;
    return index < std::size(kEnabledKinds) && kEnabledKinds[index];
}

bool setCompressionEnable(bool enable) {
    compressionEnabled = enable;
    return compressionEnabled;
}

void resetCompressionEnable() {
    compressionEnabled = false;
}

GLint glGetAttribLocation_2_0(GLuint program, const GLchar* name) {
    return ::glGetAttribLocation(program, name);
}

GLint glGetUniformLocation_2_0(GLuint program, const GLchar* name) {
    return ::glGetUniformLocation(program, name);
}

void glRenderbufferStorage_2_0(GLenum target, GLenum format, GLsizei width, GLsizei height) {
    ::glRenderbufferStorage(target, format, width, height);
}

GLint gles_glBuild2DMipmaps(GLenum, GLint, GLsizei, GLsizei, GLenum, const void*) {
    return 0;
}
