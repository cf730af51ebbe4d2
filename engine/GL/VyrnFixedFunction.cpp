/*
 * Emulates the fixed-function pipeline with one built-in shader program. The matrix calls work on
 * stacks kept in memory, the client array calls record pointers, and the light, fog, material and
 * texture environment calls store values by uniform name. At a draw, glLoadShaderParams_2_0 sends
 * the stored values and the matrices, bindClientArrays points the attributes at the arrays, and
 * releaseClientArrays switches them off afterwards. InitFFXShader must have built the program and
 * it must be current, or the sending and binding do nothing. The state is global and has no lock.
 */
#include "GL/VyrnFixedFunction.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Core/VyrnMemory.h"
#include "GL/VYRN_PowerVR_GLES_2_0.h"
#include "GL/VyrnFixedFunctionShaders.h"
#include "GL/VyrnGLMatrix.h"
#include "GL/VyrnNoiseEffect.h"
#include "Shader/VyrnFragmentShader.h"
#include "Shader/VyrnShaderProgram.h"
#include "Shader/VyrnVertexShader.h"

// 0 while there is no usable built-in program; locate then answers -1 without asking GL.
GLuint FFXProgramIndex = 0;
// The name last given to glUseProgram_2_0 or read back by takeUpProgramInUse. Whether to upload is
// decided from this record, so it must agree with GL.
GLuint currentShaderProgram = 0;
int32_t currentActiveTextureUnit = 0;
int32_t currentClientActiveTextureUnit = 0;

namespace {

// A depth counts the bottom matrix too: 4 allows three nested pushes, 2 allows one.
constexpr int32_t kModelviewDepth = 4;
constexpr int32_t kProjectionDepth = 2;
constexpr int32_t kTextureDepth = 2;
constexpr float kTiny = 1e-7f;
constexpr int32_t kLightCount = 8;

// Only the bottom matrix of each stack starts as the identity. The others need no start value,
// because a push writes a matrix before it becomes the top.
VyrnGLMatrix modelviewStack[kModelviewDepth] = {kGLIdentity};
VyrnGLMatrix projectionStack[kProjectionDepth] = {kGLIdentity};
VyrnGLMatrix textureStack[kTextureDepth] = {kGLIdentity};
int32_t modelviewStackIndex = 0;
int32_t projectionStackIndex = 0;
int32_t textureStackIndex = 0;

// These three describe the selected stack and must change together, as they do in
// glMatrixMode_2_0. A depth left from another stack would let a push write past the end of a
// shorter one.
VyrnGLMatrix* currentStack = modelviewStack;
int32_t* currentStackIndex = &modelviewStackIndex;
int32_t currentStackMaxDepth = kModelviewDepth;

float* currentMatrix() {
    return currentStack[*currentStackIndex].data();
}

// Owned here: made by InitFFXShader, deleted by cleanFFXShaders.
VyrnVertexShader* FFXVertex = nullptr;
VyrnFragmentShader* FFXFragment = nullptr;
VyrnShaderProgram* FFXProgram = nullptr;

// Valid for the last link only. -1 means that the program has no such uniform, and the upload is
// skipped.
GLint modelview_matrix_location = -1;
GLint inv_modelview_matrix_location = -1;
GLint tex_matrix0_location = -1;
// A copy of the lighting switch, so that a draw can leave out the matrices that only lighting
// needs.
bool lighting_enabled = false;

/// The client arrays, in the order of their attribute names.
enum ClientArray { kPositions, kNormals, kColors, kUnused, kTexCoords0, kTexCoords1, kArrayCount };
// Must follow the order of the enum above. The blank name only fills its place; bindClientArrays
// never looks it up.
const char* const stateNames[kArrayCount] = {"a_position", "a_normal",    "a_color",
                                             " ",          "a_texcoord0", "a_texcoord1"};

struct ClientArrayState {
    bool enabled = false;
    GLint size = 4;
    GLenum type = GL_FLOAT;
    GLsizei stride = 0;
    // Borrowed from the caller and read by GL at the draw, so the memory has to last until then.
    // Null counts as no array.
    const void* data = nullptr;
};

ClientArrayState clientArrays[kArrayCount];
/// The locations that the last built-in draw enabled.
GLint boundLocations[kArrayCount] = {-1, -1, -1, -1, -1, -1};
GLfloat currentColor[4] = {1, 1, 1, 1};

/// What the fixed-function calls have set, by uniform name, so that the built-in program gets it
/// at each of its draws whatever program was current when it was set.
struct EmulatedUniform {
    // kFree is 0, so the zero-initialised table below starts out empty.
    enum Kind { kFree, kInt, kFloat, kVec3, kVec4 };
    char name[48];
    Kind kind;
    // The kind says which member holds the value: integer for kInt, floats for the rest.
    union {
        GLint integer;
        GLfloat floats[4];
    };
    // The program in which the location was looked up; 0 means that it has yet to be looked up.
    GLuint program;
    GLint location;
};

// A slot is taken for each distinct name. Eight lights with eight members and one switch each can
// take 72 of them. When the table is full, a new name is dropped without notice.
constexpr int32_t kEmulatedUniformCount = 160;
EmulatedUniform emulated[kEmulatedUniformCount];

struct LightAttenuation {
    // Constant, linear and quadratic factor; 1, 0, 0 means no falloff with distance.
    GLfloat factors[3] = {1, 0, 0};
};
LightAttenuation attenuations[kLightCount];

GLint locate(GLuint program, const char* name) {
    return program != 0 ? pGL_impl->glGetUniformLocation(program, name) : -1;
}

void upload(const EmulatedUniform& uniform, GLint location) {
    // glUniform calls write to the program in use, so the location must come from that program.
    // The callers see to this.
    if (location < 0) {
        return;
    }
    switch (uniform.kind) {
        case EmulatedUniform::kInt: pGL_impl->glUniform1i(location, uniform.integer); break;
        case EmulatedUniform::kFloat: pGL_impl->glUniform1f(location, uniform.floats[0]); break;
        case EmulatedUniform::kVec3: pGL_impl->glUniform3fv(location, 1, uniform.floats); break;
        case EmulatedUniform::kVec4: pGL_impl->glUniform4fv(location, 1, uniform.floats); break;
        case EmulatedUniform::kFree: break;
    }
}

// Finds the slot of a name, or prepares the first free one. A new slot stays marked free until the
// caller sets its kind, and the result is null when the table is full.
EmulatedUniform* slotFor(const char* name) {
    EmulatedUniform* free = nullptr;
    for (EmulatedUniform& uniform : emulated) {
        if (uniform.kind == EmulatedUniform::kFree) {
            free = free ? free : &uniform;
        } else if (std::strcmp(uniform.name, name) == 0) {
            return &uniform;
        }
    }
    if (free) {
        // Holds up to 47 characters. A longer name would be cut, never match again and take a new
        // slot at each call; the longest light name, with attenuation_factors, has 34.
        std::snprintf(free->name, sizeof free->name, "%s", name);
        free->program = 0;
        free->location = -1;
    }
    return free;
}

/// Remembers the value; `everyProgram` also writes it to a current program of another kind.
void setEmulated(const char* name, EmulatedUniform::Kind kind, const GLfloat* floats, GLint integer,
                 bool everyProgram) {
    EmulatedUniform* uniform = slotFor(name);
    if (!uniform) {
        return;
    }
    uniform->kind = kind;
    if (kind == EmulatedUniform::kInt) {
        uniform->integer = integer;
    } else {
        const int32_t count = kind == EmulatedUniform::kFloat  ? 1
                              : kind == EmulatedUniform::kVec3 ? 3
                                                               : 4;
        // Copies only what the kind holds: a kVec3 caller may pass an array of just three floats.
        std::memcpy(uniform->floats, floats, sizeof(GLfloat) * count);
    }
    // Otherwise the value waits in its slot for loadEmulatedState. The location is looked up
    // afresh here because the slot caches the built-in program's location, and another program may
    // be current.
    if (isBuiltInProgramCurrent() || (everyProgram && currentShaderProgram != 0)) {
        upload(*uniform, locate(currentShaderProgram, name));
    }
}

void setInt(const char* name, GLint value, bool everyProgram = true) {
    setEmulated(name, EmulatedUniform::kInt, nullptr, value, everyProgram);
}

void setFloat(const char* name, GLfloat value, bool everyProgram = true) {
    setEmulated(name, EmulatedUniform::kFloat, &value, 0, everyProgram);
}

void setVec3(const char* name, const GLfloat* values, bool everyProgram = true) {
    setEmulated(name, EmulatedUniform::kVec3, values, 0, everyProgram);
}

void setVec4(const char* name, const GLfloat* values, bool everyProgram = true) {
    setEmulated(name, EmulatedUniform::kVec4, values, 0, everyProgram);
}

int32_t lightIndex(GLenum light) {
    // GL numbers its lights consecutively, so GL_LIGHT0 + 3 gives 3. What falls outside the eight
    // gives -1, which glToggle also uses to tell lights from other capabilities.
    const int32_t index = static_cast<int32_t>(light) - GL_LIGHT0;
    return index >= 0 && index < kLightCount ? index : -1;
}

void lightName(char* out, size_t size, int32_t light, const char* member) {
    std::snprintf(out, size, "light_state[%d].%s", light, member);
}

int32_t clientArrayOf(GLenum array) {
    switch (array) {
        case GL_VERTEX_ARRAY: return kPositions;
        case GL_NORMAL_ARRAY: return kNormals;
        case GL_COLOR_ARRAY: return kColors;
        case GL_TEXTURE_COORD_ARRAY:
            // Texture coordinates go by the unit that setActiveTextureUnit recorded. Units 0 and 1
            // have an array each; for a higher unit the result is -1 and the callers do nothing.
            return currentActiveTextureUnit == 0   ? kTexCoords0
                   : currentActiveTextureUnit == 1 ? kTexCoords1
                                                   : -1;
        default: return -1;
    }
}

void setPointer(int32_t array, GLint size, GLenum type, GLsizei stride, const void* data) {
    if (array < 0) {
        return;
    }
    // Nothing is sent to GL yet. The attribute location is only known at the draw, when
    // bindClientArrays looks it up.
    ClientArrayState& state = clientArrays[array];
    state.size = size;
    state.type = type;
    state.stride = stride;
    state.data = data;
}

void replaceCurrent(const GLfloat* matrix) {
    std::memcpy(currentMatrix(), matrix, sizeof(GLfloat) * 16);
}

void multiplyCurrent(const GLfloat* matrix) {
    // The new matrix goes on the right, so the transform given last is the first to act on a
    // vertex. The product is built apart because the current matrix is read throughout.
    const VyrnGLMatrix product = multiplyGL(currentMatrix(), matrix);
    replaceCurrent(product.data());
}

/// The upper-left 3 x 3 block of the inverse, column by column; false when singular.
bool inverseRotation(const float* m, float* out) {
    VyrnGLMatrix inverse;
    if (!inverseGL(m, inverse)) {
        return false;
    }
    // Matrices are stored by column, so this skips every fourth value, the bottom row, and the
    // last column, which holds the translation.
    const int32_t block[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};
    for (int32_t i = 0; i < 9; ++i) {
        out[i] = inverse[block[i]];
    }
    return true;
}

/// A volume with no extent along some axis has no projection.
bool isFlatVolume(double width, double height, double depth) {
    return std::fabs(width) < kTiny || std::fabs(height) < kTiny || std::fabs(depth) < kTiny;
}

} // namespace

// Reads a stack without changing the selected one, so a draw or a light can use it under whatever
// matrix mode the caller has set. An unknown mode gives the modelview matrix.
const GLfloat* topMatrix(GLenum mode) {
    switch (mode) {
        case GL_PROJECTION: return projectionStack[projectionStackIndex].data();
        case GL_TEXTURE: return textureStack[textureStackIndex].data();
        default: return modelviewStack[modelviewStackIndex].data();
    }
}

void glMatrixMode_2_0(GLenum mode) {
    switch (mode) {
        case GL_MODELVIEW:
            currentStack = modelviewStack;
            currentStackIndex = &modelviewStackIndex;
            currentStackMaxDepth = kModelviewDepth;
            break;
        case GL_PROJECTION:
            currentStack = projectionStack;
            currentStackIndex = &projectionStackIndex;
            currentStackMaxDepth = kProjectionDepth;
            break;
        case GL_TEXTURE:
            currentStack = textureStack;
            currentStackIndex = &textureStackIndex;
            currentStackMaxDepth = kTextureDepth;
            break;
        // An unknown mode keeps the stack selected before.
        default: break;
    }
}

void glLoadIdentity_2_0() {
    replaceCurrent(kGLIdentity.data());
}

void glLoadMatrixf_2_0(const GLfloat* matrix) {
    replaceCurrent(matrix);
}

void glMultMatrixf_2_0(const GLfloat* matrix) {
    multiplyCurrent(matrix);
}

void glPushMatrix_2_0() {
    // A push on a full stack is ignored and leaves no trace, so its pop would take off an outer
    // level. Modelview pushes must not nest deeper than three.
    if (*currentStackIndex + 1 >= currentStackMaxDepth) {
        return;
    }
    currentStack[*currentStackIndex + 1] = currentStack[*currentStackIndex];
    ++*currentStackIndex;
}

void glPopMatrix_2_0() {
    // The bottom matrix stays, so there is always a current one.
    if (*currentStackIndex > 0) {
        --*currentStackIndex;
    }
}

void glTranslatef_2_0(GLfloat x, GLfloat y, GLfloat z) {
    float* m = currentMatrix();
    for (int32_t row = 0; row < 4; ++row) {
        // Multiplies by a translation in place; only the last column changes. From the identity,
        // (2, 3, 4) gives 2, 3, 4 in m[12] to m[14]. The bottom row is included, as it matters for
        // a projection.
        m[12 + row] += m[row] * x + m[4 + row] * y + m[8 + row] * z;
    }
}

void glScalef_2_0(GLfloat x, GLfloat y, GLfloat z) {
    float* m = currentMatrix();
    for (int32_t row = 0; row < 3; ++row) {
        // Scales the first three columns in place. The bottom row is not touched; in an affine
        // matrix it is 0 there, so the result is the full product.
        m[row] *= x;
        m[4 + row] *= y;
        m[8 + row] *= z;
    }
}

void glRotatef_2_0(GLfloat degrees, GLfloat x, GLfloat y, GLfloat z) {
    const float length = std::sqrt(x * x + y * y + z * z);
    // An axis of zero length has no direction and would divide by zero, so the matrix stays as it
    // was.
    if (std::fabs(length) < kTiny) {
        return;
    }
    x /= length;
    y /= length;
    z /= length;
    const float radians = degrees * static_cast<float>(M_PI) / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const float t = 1.0f - c;
    // Written column by column. For 90 degrees about z, c is 0 and s and t are 1: the first column
    // becomes (0, 1, 0), so the x axis turns onto the y axis.
    const GLfloat rotation[16] = {t * x * x + c,
                                  t * x * y + s * z,
                                  t * x * z - s * y,
                                  0,
                                  t * x * y - s * z,
                                  t * y * y + c,
                                  t * y * z + s * x,
                                  0,
                                  t * x * z + s * y,
                                  t * y * z - s * x,
                                  t * z * z + c,
                                  0,
                                  0,
                                  0,
                                  0,
                                  1};
    multiplyCurrent(rotation);
}

void glFrustumf_2_0(GLfloat left, GLfloat right, GLfloat bottom, GLfloat top, GLfloat near,
                    GLfloat far) {
    // The subtraction is done in double, so that bounds lying close together lose less precision.
    const double width = double{right} - left;
    const double height = double{top} - bottom;
    const double depth = double{far} - near;
    if (isFlatVolume(width, height, depth)) {
        return;
    }
    GLfloat m[16] = {};
    m[0] = static_cast<float>(2.0 * near / width);
    m[5] = static_cast<float>(2.0 * near / height);
    m[8] = static_cast<float>((double{right} + left) / width);
    m[9] = static_cast<float>((double{top} + bottom) / height);
    m[10] = static_cast<float>(-(double{far} + near) / depth);
    // Sends -z into w, which makes the later division the perspective one. With near 1 and far 3,
    // m[10] is -2 and m[14] is -3: z = -1 ends at -1, and z = -3 at 3 / 3 = 1.
    m[11] = -1.0f;
    m[14] = static_cast<float>(-2.0 * far * near / depth);
    // Replaces the top of the selected stack instead of multiplying into it.
    replaceCurrent(m);
}

void gles_glOrtho(GLfloat left, GLfloat right, GLfloat bottom, GLfloat top, GLfloat near,
                  GLfloat far) {
    const double width = double{right} - left;
    const double height = double{top} - bottom;
    const double depth = double{far} - near;
    if (isFlatVolume(width, height, depth)) {
        return;
    }
    GLfloat m[16] = {};
    // Maps each range onto -1 to 1. For left 0 and right 800, m[0] is 0.0025 and m[12] is -1, so x
    // = 800 ends at 1.
    m[0] = static_cast<float>(2.0 / width);
    m[5] = static_cast<float>(2.0 / height);
    m[10] = static_cast<float>(-2.0 / depth);
    m[12] = static_cast<float>(-(double{right} + left) / width);
    m[13] = static_cast<float>(-(double{top} + bottom) / height);
    m[14] = static_cast<float>(-(double{far} + near) / depth);
    m[15] = 1.0f;
    // Goes through the active table and replaces the top of the selected stack, so what was there
    // before is lost.
    pGL_impl->glLoadMatrixf(m);
}

void gles_gluPerspective(double fovy, double aspect, double near, double far) {
    // These values would divide by zero or give no usable opening angle; the matrix then stays
    // unchanged.
    if (fovy <= 0 || fovy >= 180 || aspect == 0 || near == far) {
        return;
    }
    const double half = fovy / 2 * M_PI / 180;
    // The cotangent of half the angle: 90 degrees gives 1, and with an aspect of 2 m[0] becomes
    // 0.5.
    const double c = std::cos(half) / std::sin(half);
    GLfloat m[16] = {};
    m[0] = static_cast<float>(c / aspect);
    m[5] = static_cast<float>(c);
    m[10] = static_cast<float>((far + near) / (near - far));
    m[11] = -1.0f;
    m[14] = static_cast<float>(2 * far * near / (near - far));
    // Multiplied into the current matrix, unlike glFrustumf_2_0 and gles_glOrtho, so a plain
    // projection needs the identity loaded first.
    pGL_impl->glMultMatrixf(m);
}

void glAlphaFunc_2_0(GLenum function, GLfloat reference) {
    // Sent to another current program as well, since the last argument defaults to true. Setters
    // that pass false keep their value for the built-in program.
    setInt("alpha_func", static_cast<GLint>(function));
    setFloat("alpha_ref", reference);
}

void glFogf_2_0(GLenum parameter, GLfloat value) {
    switch (parameter) {
        case GL_FOG_START: setFloat("fog_start", value); break;
        case GL_FOG_END: setFloat("fog_end", value); break;
        // The mode is an enum that arrives as a float; values of that size convert back exactly.
        case GL_FOG_MODE: setInt("fog_mode", static_cast<GLint>(value)); break;
        default: break;
    }
}

void glFogfv_2_0(GLenum, const GLfloat* values) {
    // The parameter is not looked at: four floats are read and taken as the fog colour.
    setVec4("fog_color", values);
}

void glLightModelf_2_0(GLenum, GLfloat value) {
    setInt("light_model_two_sided", static_cast<GLint>(value));
}

void glLightModelfv_2_0(GLenum, const GLfloat* values) {
    setVec4("ambient_scene_color", values, false);
}

void glTexEnvf_2_0(GLenum, GLenum, GLfloat value) {
    setInt("tex_env_mode", static_cast<GLint>(value), false);
}

void glTexEnvfv_2_0(GLenum, GLenum, const GLfloat* values) {
    setVec4("tex_env_color", values, false);
}

void glMaterialf_2_0(GLenum, GLenum, GLfloat value) {
    // Face and parameter are not looked at, so each scalar is taken as the shininess.
    setFloat("material_state.shininess_exponent", value);
}

void glMaterialfv_2_0(GLenum, GLenum parameter, const GLfloat* values) {
    switch (parameter) {
        case GL_AMBIENT: setVec4("material_state.ambient_color", values); break;
        case GL_DIFFUSE: setVec4("material_state.diffuse_color", values); break;
        case GL_SPECULAR: setVec4("material_state.specular_color", values); break;
        case GL_EMISSION: setVec4("material_state.emissive_color", values); break;
        default: break;
    }
}

void glLightf_2_0(GLenum light, GLenum parameter, GLfloat value) {
    const int32_t index = lightIndex(light);
    if (index < 0) {
        return;
    }
    char name[48];
    switch (parameter) {
        case GL_SPOT_EXPONENT:
            lightName(name, sizeof name, index, "spot_exponent");
            setFloat(name, value, false);
            break;
        case GL_SPOT_CUTOFF:
            lightName(name, sizeof name, index, "spot_cutoff_angle");
            setFloat(name, value, false);
            break;
        // The three enums are consecutive, so the subtraction below gives 0, 1 or 2, the factor's
        // place in the vector.
        case GL_CONSTANT_ATTENUATION:
        case GL_LINEAR_ATTENUATION:
        case GL_QUADRATIC_ATTENUATION:
            // The factors form one vec3, which takes no scalar upload.
            attenuations[index].factors[parameter - GL_CONSTANT_ATTENUATION] = value;
            lightName(name, sizeof name, index, "attenuation_factors");
            // The whole vector goes out with the two factors set earlier, so the order in which
            // they are set does not matter.
            setVec3(name, attenuations[index].factors, false);
            break;
        default: break;
    }
}

void glLightfv_2_0(GLenum light, GLenum parameter, const GLfloat* values) {
    const int32_t index = lightIndex(light);
    // In the order of the consecutive enums from GL_AMBIENT to GL_SPOT_DIRECTION. The range test
    // below keeps the index inside the five names.
    static const char* const members[] = {"ambient_color", "diffuse_color", "specular_color",
                                          "position", "spot_direction"};
    if (index < 0 || parameter < GL_AMBIENT || parameter > GL_SPOT_DIRECTION) {
        return;
    }
    char name[48];
    lightName(name, sizeof name, index, members[parameter - GL_AMBIENT]);
    // Stored as given, without the modelview matrix, and only three floats are read.
    if (parameter == GL_SPOT_DIRECTION) {
        setVec3(name, values);
        return;
    }
    if (parameter != GL_POSITION) {
        setVec4(name, values);
        return;
    }
    // The position is moved to eye space by the modelview matrix of this moment. The camera must
    // be loaded before the call, and later matrix changes do not move the light.
    VyrnGLVector position = transformGL(topMatrix(GL_MODELVIEW), values);
    // A w of 0 marks a directional light, whose vector is made unit length: (0, 3, 4, 0) becomes
    // (0, 0.6, 0.8, 0). A zero vector is left alone, as it would divide by zero.
    if (position[3] == 0.0f) {
        const float length = std::sqrt(position[0] * position[0] + position[1] * position[1] +
                                       position[2] * position[2]);
        for (int32_t i = 0; length > 0.0f && i < 3; ++i) {
            position[i] /= length;
        }
    }
    setVec4(name, position.data());
}

// Writes the light straight into the program in use, under the names of its glLightSource array.
// Nothing is remembered, so the call has to be repeated for each program. Parameters above
// GL_SPOT_DIRECTION are scalars and take the remembered path of glLightf_2_0.
void glLightfv_2_0_old(GLenum light, GLenum parameter, const GLfloat* values) {
    const int32_t index = lightIndex(light);
    if (index < 0) {
        return;
    }
    if (parameter > GL_SPOT_DIRECTION) {
        glLightf_2_0(light, parameter, values[0]);
        return;
    }
    static const char* const members[] = {"ambient", "diffuse", "specular", "position",
                                          "spotDirection"};
    if (parameter < GL_AMBIENT) {
        return;
    }
    char name[48];
    std::snprintf(name, sizeof name, "glLightSource[%d].%s", index,
                  members[parameter - GL_AMBIENT]);
    const GLint location = locate(currentShaderProgram, name);
    if (location < 0) {
        return;
    }
    if (parameter == GL_POSITION || parameter == GL_SPOT_DIRECTION) {
        const VyrnGLVector moved = transformGL(topMatrix(GL_MODELVIEW), values);
        if (parameter == GL_POSITION) {
            pGL_impl->glUniform4fv(location, 1, moved.data());
        } else {
            pGL_impl->glUniform3fv(location, 1, moved.data());
        }
        return;
    }
    pGL_impl->glUniform4fv(location, 1, values);
}

void glColor4f_2_0(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    // Kept apart from the uniform too, because bindClientArrays gives it to the colour attribute
    // when no colour array is enabled.
    currentColor[0] = red;
    currentColor[1] = green;
    currentColor[2] = blue;
    currentColor[3] = alpha;
    // The colour of unlit and colour-tracking vertices.
    setVec4("default_colors", currentColor, false);
    setInt("useDefaultColor", 1, false);
}

void glColor4f_Ext(const GLfloat* color) {
    glColor4f_2_0(color[0], color[1], color[2], color[3]);
}

// Turns a fixed-function capability into uniforms and returns whether the platform's glEnable or
// glDisable should still be called. False therefore means handled or refused, not failed.
bool glToggle(GLenum capability, bool on) {
    const GLint value = on ? 1 : 0;
    switch (capability) {
        case GL_NORMALIZE: return false;
        case GL_LIGHTING:
            lighting_enabled = on;
            setInt("enable_lighting", value);
            return false;
        case GL_COLOR_MATERIAL: setInt("enable_color_material", value); return false;
        case GL_FOG: setInt("enable_fog", value); return false;
        case GL_ALPHA_TEST:
            // OpenGL ES 2.0 has no such capability; the programs that know it read the uniform.
            setInt("enable_alpha_test", value);
            return false;
        case GL_TEXTURE_2D: {
            char name[32];
            // The switch belongs to the active unit: with unit 1 active the names are
            // enable_tex[1] and enable_tex_matrix[1].
            std::snprintf(name, sizeof name, "enable_tex[%d]", currentActiveTextureUnit);
            setInt(name, value, false);
            std::snprintf(name, sizeof name, "enable_tex_matrix[%d]", currentActiveTextureUnit);
            setInt(name, value, false);
            // Ties the two samplers to units 0 and 1.
            setInt("tex_0", 0, false);
            setInt("tex_1", 1, false);
            return false;
        }
        default: break;
    }
    if (lightIndex(capability) >= 0) {
        char name[32];
        std::snprintf(name, sizeof name, "light_enable_state[%d]", lightIndex(capability));
        setInt(name, value, false);
        return false;
    }
    // What is left belongs to GL, unless it is on the list of capabilities to hold back.
    return !isInvalidEnum(capability);
}

// True for the capabilities that glToggle must not pass on, the eight lights included.
bool isInvalidEnum(GLenum capability) {
    switch (capability) {
        case 0x0B10:
        case 0x0B20:
        case GL_COLOR_MATERIAL:
        case GL_FOG:
        case GL_NORMALIZE:
        case GL_ALPHA_TEST:
        case 0x803A:
        case GL_VERTEX_ARRAY:
        case GL_NORMAL_ARRAY:
        case GL_COLOR_ARRAY:
        case GL_TEXTURE_COORD_ARRAY:
        case 0x809D:
        case 0x809F:
        case 0x80A0: return true;
        default: return capability >= GL_LIGHT0 && capability <= GL_LIGHT0 + 7;
    }
}

void glEnableClientState_2_0(GLenum array) {
    // For GL_TEXTURE_COORD_ARRAY the unit active now decides which array is meant, so the unit has
    // to be set first.
    const int32_t index = clientArrayOf(array);
    if (index >= 0) {
        clientArrays[index].enabled = true;
    }
}

void glDisableClientState_2_0(GLenum array) {
    const int32_t index = clientArrayOf(array);
    if (index >= 0) {
        clientArrays[index].enabled = false;
    }
}

void glClientActiveTexture_2_0(GLenum unit) {
    currentClientActiveTextureUnit = static_cast<int32_t>(unit) - GL_TEXTURE0;
}

void glVertexPointer_2_0(GLint size, GLenum type, GLsizei stride, const void* data) {
    setPointer(kPositions, size, type, stride, data);
}

void glNormalPointer_2_0(GLenum type, GLsizei stride, const void* data) {
    setPointer(kNormals, 3, type, stride, data);
}

void glColorPointer_2_0(GLint size, GLenum type, GLsizei stride, const void* data) {
    // A colour pointer enables its array by itself. To return to the constant colour, the caller
    // has to disable GL_COLOR_ARRAY.
    clientArrays[kColors].enabled = true;
    setPointer(kColors, size, type, stride, data);
}

void glTexCoordPointer_2_0(GLint size, GLenum type, GLsizei stride, const void* data) {
    setPointer(clientArrayOf(GL_TEXTURE_COORD_ARRAY), size, type, stride, data);
}

void bindClientArrays() {
    // Other programs have attributes of their own, which their users set up.
    if (!isBuiltInProgramCurrent()) {
        return;
    }
    for (int32_t i = 0; i < kArrayCount; ++i) {
        const ClientArrayState& state = clientArrays[i];
        // Looked up at each draw, so a relink of the built-in program needs no extra step here.
        const GLint location =
            i == kUnused ? -1 : pGL_impl->glGetAttribLocation(FFXProgramIndex, stateNames[i]);
        boundLocations[i] = -1;
        if (location < 0) {
            continue;
        }
        if (!state.enabled || !state.data) {
            // Without an array the attribute gets one constant value, the last colour set. The
            // other attributes keep the constant GL has for them.
            if (i == kColors) {
                pGL_impl->glVertexAttrib4f(location, currentColor[0], currentColor[1],
                                           currentColor[2], currentColor[3]);
            }
            continue;
        }
        // Byte values are scaled to the range 0 to 1, so a colour byte of 255 arrives as 1.0.
        // Other types are passed on as they are.
        const GLboolean normalised = state.type == GL_UNSIGNED_BYTE ? GL_TRUE : GL_FALSE;
        pGL_impl->glEnableVertexAttribArray(static_cast<GLuint>(location));
        pGL_impl->glVertexAttribPointer(static_cast<GLuint>(location), state.size, state.type,
                                        normalised, state.stride, state.data);
        boundLocations[i] = location;
    }
}

// Switches off just the arrays that the last bindClientArrays enabled. When another program was
// drawn the locations are all -1, and nothing happens.
void releaseClientArrays() {
    for (GLint& location : boundLocations) {
        if (location >= 0) {
            pGL_impl->glDisableVertexAttribArray(static_cast<GLuint>(location));
            location = -1;
        }
    }
}

void forgetClientArrays() {
    for (ClientArrayState& state : clientArrays) {
        // Drops the records without a GL call, unlike releaseClientArrays, so the borrowed
        // pointers are gone as well.
        state = ClientArrayState();
    }
    for (GLint& location : boundLocations) {
        location = -1;
    }
}

bool isLightingEnabled() {
    return lighting_enabled;
}

void loadEmulatedState() {
    if (!isBuiltInProgramCurrent()) {
        return;
    }
    for (EmulatedUniform& uniform : emulated) {
        if (uniform.kind == EmulatedUniform::kFree) {
            continue;
        }
        // The first draw after a link looks the location up; later draws reuse it. A result of -1
        // is kept too, so a uniform the program lacks is not searched for again.
        if (uniform.program != FFXProgramIndex) {
            uniform.program = FFXProgramIndex;
            uniform.location = locate(FFXProgramIndex, uniform.name);
        }
        // Sent at each draw, whether or not the value has changed.
        upload(uniform, uniform.location);
    }
}

// Keeps the values and drops only their locations, so that the next built-in draw looks them up
// and sends the values to the new link.
void markEmulatedStateUnsent() {
    for (EmulatedUniform& uniform : emulated) {
        uniform.program = 0;
        uniform.location = -1;
    }
}

void forgetEmulatedState() {
    for (EmulatedUniform& uniform : emulated) {
        uniform.kind = EmulatedUniform::kFree;
    }
    // The factors are kept outside the slots, so they need a reset of their own; otherwise the
    // next single factor would bring the old two back.
    for (LightAttenuation& attenuation : attenuations) {
        attenuation = LightAttenuation();
    }
}

void glLoadShaderParams_2_0() {
    if (!isBuiltInProgramCurrent()) {
        return;
    }
    loadEmulatedState();
    // The projection goes on the left, so a vertex passes through the modelview matrix first.
    const VyrnGLMatrix mvp = multiplyGL(topMatrix(GL_PROJECTION), topMatrix(GL_MODELVIEW));
    const GLint mvpLocation = locate(FFXProgramIndex, "mvp_matrix");
    if (mvpLocation >= 0) {
        pGL_impl->glUniformMatrix4fv(mvpLocation, 1, GL_FALSE, mvp.data());
    }
    if (lighting_enabled) {
        if (modelview_matrix_location >= 0) {
            pGL_impl->glUniformMatrix4fv(modelview_matrix_location, 1, GL_FALSE,
                                         topMatrix(GL_MODELVIEW));
        }
        float rotation[9];
        if (inv_modelview_matrix_location >= 0 &&
            inverseRotation(topMatrix(GL_MODELVIEW), rotation)) {
            pGL_impl->glUniformMatrix3fv(inv_modelview_matrix_location, 1, GL_FALSE, rotation);
        }
    }
    if (tex_matrix0_location >= 0) {
        // Transposed here because OpenGL ES 2.0 accepts only GL_FALSE for the transpose argument.
        const VyrnGLMatrix transposed = transposeGL(topMatrix(GL_TEXTURE));
        pGL_impl->glUniformMatrix4fv(tex_matrix0_location, 1, GL_FALSE, transposed.data());
    }
}

namespace {

/// Takes up the name and the locations that each link of the built-in program gives it.
void takeUpProgram() {
    FFXProgramIndex =
        FFXProgram->getProgramID() > 0 ? static_cast<GLuint>(FFXProgram->getProgramID()) : 0;
    // Locations can differ from one link to the next, so they are read again each time. With a
    // program name of 0 they all become -1.
    modelview_matrix_location = locate(FFXProgramIndex, "modelview_matrix");
    inv_modelview_matrix_location = locate(FFXProgramIndex, "inv_modelview_matrix");
    tex_matrix0_location = locate(FFXProgramIndex, "tex_matrix[0]");
    // A new link may reuse the old name, and it starts from uniforms of its own.
    markEmulatedStateUnsent();
}

} // namespace

void InitFFXShader(int) {
    EngineUnitScope engineUnit;
    // Relinked by a refresh, the program is taken up as it is: the program in use and the active
    // texture unit stay as GL has them.
    if (FFXProgram) {
        takeUpProgram();
        return;
    }
    FFXVertex =
        new VyrnVertexShader(kFixedFunctionVertexText, nullptr, sizeof kFixedFunctionVertexText, 0);
    FFXFragment = new VyrnFragmentShader(kFixedFunctionFragmentText, nullptr,
                                         sizeof kFixedFunctionFragmentText, 0);
    // The program is built from both shaders, so neither may be missing.
    if (FFXVertex && FFXFragment) {
        FFXProgram = new VyrnShaderProgram(FFXVertex, FFXFragment);
    }
    if (!FFXProgram) {
        // Deletes whichever shader was made, so that a later call starts again from nothing.
        cleanFFXShaders();
        return;
    }
    takeUpProgram();
    // The objects are kept even though there is no program name; a later call then takes the short
    // way at the top.
    if (FFXProgramIndex == 0) {
        return;
    }
    // Made current before the values below are set, so that they are uploaded at once as well as
    // remembered.
    pGL_impl->glUseProgram(FFXProgramIndex);
    // Through GL, so that its unit and the emulation's record of it stay one.
    pGL_impl->glActiveTexture(GL_TEXTURE0);
    const GLfloat one = 1.0f;
    setFloat("alpha_factor", one, false);
    setVec4("default_colors", currentColor, false);
    resetCompressionEnable();
}

void useFFXShaders(int32_t mode) {
    // Only mode 0 has an effect; other modes leave the current program as it is.
    if (mode == 0) {
        pGL_impl->glUseProgram(FFXProgramIndex);
    }
}

void takeUpProgramInUse() {
    // A new context starts with no program in use, whatever the lost one had, and the programs
    // relinked there may be given the very name that was last in use: trusted, the record would
    // send state to no program, or to another one.
    GLint inUse = 0;
    // If the active table's entry does nothing, the variable stays 0 and the record says that no
    // program is in use.
    pGL_impl->glGetIntegerv(GL_CURRENT_PROGRAM, &inUse);
    currentShaderProgram = inUse > 0 ? static_cast<GLuint>(inUse) : 0;
}

void cleanFFXShaders() {
    EngineUnitScope engineUnit;
    // The program goes before the two shaders it was built from. Deleting null does nothing, so
    // this also serves a set that was only partly made, and a second call.
    delete FFXProgram;
    delete FFXVertex;
    delete FFXFragment;
    FFXProgram = nullptr;
    FFXVertex = nullptr;
    FFXFragment = nullptr;
    // The name belongs to a program that is gone; another may be given it.
    FFXProgramIndex = 0;
    modelview_matrix_location = -1;
    inv_modelview_matrix_location = -1;
    tex_matrix0_location = -1;
    markEmulatedStateUnsent();
    forgetClientArrays();
    forgetNoiseTexture();
}

void setActiveTextureUnit(GLenum unit) {
    // Counted from 0, so GL_TEXTURE1 gives 1. This changes the record alone; glActiveTexture_2_0
    // makes the matching GL call right after it.
    currentActiveTextureUnit = static_cast<int32_t>(unit) - GL_TEXTURE0;
}
