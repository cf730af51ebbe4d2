/*
 * Draws shader-appearance meshes, sprites and tiled images through the GL function table
 * `pGL_impl`, and builds the shaders, textures and frame buffers they need. A mesh draw makes its
 * program current, applies blending, depth and face state, feeds attributes and uniforms, draws
 * the strips and then disables the arrays. Texture units are handed out upwards from
 * `mNextTextureUnit` and spare ones downwards from the limit; `applyAppearance` resets both for a
 * new draw. Flat drawing goes through `init2DRendering`, `start2DRendering`, the draws and
 * `end2DRendering`, which share the attribute locations in `mQuadLocations`. State set through
 * `renderState()` is cached there, so code that calls GL directly for cached state must make the
 * cache forget it.
 */
#include "Render/VyrnVisitorGL2.h"

#include <algorithm>
#include <cstring>

#include "Appearance/VyrnBlender.h"
#include "Appearance/VyrnCompositingMode.h"
#include "Appearance/VyrnPolygonMode.h"
#include "Appearance/VyrnStencil.h"
#include "Core/VyrnError.h"
#include "Core/VyrnLog.h"
#include "Effects/VyrnSprite2D.h"
#include "GL/VYRN_PowerVR_GLES_2_0.h"
#include "Geometry/VyrnTriangleStripArray.h"
#include "Geometry/VyrnVertexArray.h"
#include "Geometry/VyrnVertexBuffer.h"
#include "Image/VyrnImage2D.h"
#include "Image/VyrnTexture2D.h"
#include "Image/VyrnTextureCube.h"
#include "Image/VyrnTextureLoader.h"
#include "Image/VyrnTiledImage.h"
#include "Render/VyrnGraphics3D.h"
#include "Render/VyrnQuadShaders.h"
#include "Shader/VyrnFragmentShader.h"
#include "Shader/VyrnShaderAppearance.h"
#include "Shader/VyrnShaderProgram.h"
#include "Shader/VyrnShaderUniforms.h"
#include "Shader/VyrnVertexShader.h"

namespace {

// Size of the stack buffers for compile and link logs. GL cuts a longer log to fit, with its
// terminator, so at most 399 characters are kept.
constexpr int32_t kLogBytes = 400;
// Also the size of the `units` array in `setSamplers`. `readTextureLimits` clamps the unit limit
// to it, and that clamp is what keeps the array from overrunning on hardware with more units.
constexpr int32_t kMaxSamplerUnits = 8;

// The program that was current when `start2DRenderingYCrCb` took over, for `end2DRenderingYCrCb`
// to give back. There is one slot for all visitors, so the two calls must pair up without nesting.
GLint programBeforeYCrCb = 0;

/// The GL types that glUniform takes a value of the variable's type for: the float and integer
/// calls also set booleans, and the single integer call samplers.
bool takesValuesOf(VyrnShaderVariable::Type type, GLenum declared) {
    using V = VyrnShaderVariable;
    switch (type) {
        case V::kFloat: return declared == GL_FLOAT || declared == GL_BOOL;
        case V::kBool:
        case V::kInt:
        case V::kSampler2D:
        case V::kSamplerCube:
            return declared == GL_INT || declared == GL_BOOL || declared == GL_SAMPLER_2D ||
                   declared == GL_SAMPLER_CUBE;
        case V::kVec2: return declared == GL_FLOAT_VEC2 || declared == GL_BOOL_VEC2;
        case V::kVec3: return declared == GL_FLOAT_VEC3 || declared == GL_BOOL_VEC3;
        // A `kMat3x4` has no matrix type of its own in GL ES 2.0: the shader declares it as an
        // array of vec4, three to a matrix, and `setUniformValue` sends it with `glUniform4fv`.
        case V::kMat3x4:
        case V::kVec4: return declared == GL_FLOAT_VEC4 || declared == GL_BOOL_VEC4;
        case V::kBVec2:
        case V::kIVec2: return declared == GL_INT_VEC2 || declared == GL_BOOL_VEC2;
        case V::kBVec3:
        case V::kIVec3: return declared == GL_INT_VEC3 || declared == GL_BOOL_VEC3;
        case V::kBVec4:
        case V::kIVec4: return declared == GL_INT_VEC4 || declared == GL_BOOL_VEC4;
        case V::kMat2: return declared == GL_FLOAT_MAT2;
        case V::kMat3: return declared == GL_FLOAT_MAT3;
        case V::kMat4: return declared == GL_FLOAT_MAT4;
        default: return false;
    }
}

/// The length of a uniform's name without the "[0]" that GL adds to the names of arrays.
size_t baseLength(const char* name) {
    const size_t length = std::strlen(name);
    // `sizeof` counts the terminator, hence the minus one: the suffix is 3 characters long.
    // "bones[0]" gives 5 and "bones" gives 5 as well, so both spellings compare equal.
    constexpr size_t kFirst = sizeof "[0]" - 1;
    return length >= kFirst && std::strcmp(name + length - kFirst, "[0]") == 0 ? length - kFirst
                                                                               : length;
}

/// Whether the linked program's declaration of the uniform takes `count` elements of `type`.
/// GL refuses a value of another type, and several for a uniform that is not an array, with
/// GL_INVALID_OPERATION; a name that is not found among the active uniforms, as a member of a
/// structure, is left to GL.
bool matchesDeclaration(GLuint program, const char* name, VyrnShaderVariable::Type type,
                        GLsizei count) {
    // Stays 0 if the query writes nothing. The loop then finds no declaration and the value is
    // passed on to GL.
    GLint active = 0;
    pGL_impl->glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &active);
    const size_t wanted = baseLength(name);
    for (GLint i = 0; i < active; ++i) {
        // GL cuts a declared name to 127 characters here. A longer one does not match its full
        // name and so ends in the `return true` below.
        char declaredName[128] = {};
        GLint size = 0;
        GLenum declared = 0;
        pGL_impl->glGetActiveUniform(program, static_cast<GLuint>(i), sizeof declaredName, nullptr,
                                     &size, &declared, declaredName);
        if (baseLength(declaredName) == wanted && std::strncmp(declaredName, name, wanted) == 0) {
            // Several elements are accepted when GL reports a size above 1. For example, 4 floats
            // for `uniform float w[8]` pass, while 4 floats for a plain `uniform float w` do not.
            return takesValuesOf(type, declared) && (count <= 1 || size > 1);
        }
    }
    return true;
}

// The element type that `glVertexAttribPointer` reads an array with. A code that is not listed is
// read as floats, four bytes to a component.
GLenum componentType(uint32_t type) {
    switch (type) {
        case 0: return GL_UNSIGNED_BYTE;
        case VyrnVertexArray::kByte: return GL_BYTE;
        case VyrnVertexArray::kShort: return GL_SHORT;
        default: return GL_FLOAT;
    }
}

/// Replaces a log slot that holds a text by GL's log.
template <typename GetLog>
void takeLog(char** log, GetLog getLog) {
    // The slot is in and out: a caller asks for the log by putting a text into it first. A null
    // slot, or one that holds null, leaves the log unread.
    if (!log || !*log) {
        return;
    }
    char text[kLogBytes] = {};
    GLsizei length = 0;
    getLog(static_cast<GLsizei>(sizeof text), &length, text);
    // The reported length comes from GL, so it is forced into 0 to 399 before it sizes the copy
    // and places the terminator.
    length = std::min<GLsizei>(std::max<GLsizei>(length, 0), kLogBytes - 1);
    char* copy = static_cast<char*>(VyrnMalloc(static_cast<uint64_t>(length) + 1));
    // The old text is freed only once its replacement exists, so a failed allocation leaves the
    // slot with a valid string. The new text comes from `VyrnMalloc` and belongs to the owner of
    // the slot.
    if (!copy) {
        return;
    }
    std::memcpy(copy, text, static_cast<size_t>(length));
    copy[length] = '\0';
    VyrnFree(*log);
    *log = copy;
}

// Maps consecutive engine codes, starting at `VyrnBlender::kZero`, to GL factors by position. The
// order of the table must therefore follow the order of the codes.
GLenum blendFactor(int32_t code) {
    static const GLenum factors[] = {GL_ZERO,
                                     GL_ONE,
                                     GL_SRC_COLOR,
                                     GL_ONE_MINUS_SRC_COLOR,
                                     GL_SRC_ALPHA,
                                     GL_ONE_MINUS_SRC_ALPHA,
                                     GL_DST_ALPHA,
                                     GL_ONE_MINUS_DST_ALPHA,
                                     GL_DST_COLOR,
                                     GL_ONE_MINUS_DST_COLOR,
                                     GL_SRC_ALPHA_SATURATE,
                                     GL_CONSTANT_COLOR,
                                     GL_ONE_MINUS_CONSTANT_COLOR,
                                     GL_CONSTANT_ALPHA,
                                     GL_ONE_MINUS_CONSTANT_ALPHA};
    // Unsigned arithmetic turns a code below `kZero` into a huge index, so the one comparison
    // rejects codes on both sides of the table. They become `GL_ONE`.
    const uint32_t index = static_cast<uint32_t>(code - VyrnBlender::kZero);
    return index < std::size(factors) ? factors[index] : GL_ONE;
}

GLenum blendEquation(int32_t code) {
    switch (code) {
        case VyrnBlender::kSubtract: return GL_FUNC_SUBTRACT;
        case VyrnBlender::kReverseSubtract: return GL_FUNC_REVERSE_SUBTRACT;
        default: return GL_FUNC_ADD;
    }
}

// The engine's comparison codes carry GL's own values, so one within the range is simply cast.
// Anything outside it compares as `GL_ALWAYS`, which lets every fragment pass.
GLenum compareFunction(int32_t code) {
    return code >= kCompareNever && code <= kCompareAlways ? static_cast<GLenum>(code) : GL_ALWAYS;
}

GLenum stencilOperation(int32_t code) {
    static const GLenum operations[] = {GL_KEEP,   GL_REPLACE,   GL_INCR,     GL_DECR,
                                        GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    // The same unsigned trick as in `blendFactor`: a code below `kKeep` wraps to a large index and
    // falls back to `GL_KEEP`, which leaves the stencil value alone.
    const uint32_t index = static_cast<uint32_t>(code - VyrnStencilFace::kKeep);
    return index < std::size(operations) ? operations[index] : GL_KEEP;
}

bool hasProgrammableTable() {
    return pGL_impl->isProgrammable();
}

} // namespace

GLenum VyrnVisitorGL2::minifyingFilter(int32_t imageFilter, int32_t) {
    // No texture has mipmaps, and a mipmap filter on one without would sample black.
    return imageFilter == VyrnTexture::kFilterNearest ? GL_NEAREST : GL_LINEAR;
}

// Everything but the nearest filter becomes linear, the anisotropic one included; `bindTexture`
// adds the anisotropy through a texture parameter of its own.
GLenum VyrnVisitorGL2::magnifyingFilter(int32_t imageFilter) {
    return imageFilter == VyrnTexture::kFilterNearest ? GL_NEAREST : GL_LINEAR;
}

GLenum VyrnVisitorGL2::wrapping(int32_t code) {
    return code == VyrnTexture2D::kWrapClamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
}

// Gives the channel layout, while `pixelTypeToGL` gives the packing of the same format, and an
// upload needs both. For example, `kRGB565` is `GL_RGB` with `GL_UNSIGNED_SHORT_5_6_5`, and
// `kRGBA4444` falls to the default `GL_RGBA` with `GL_UNSIGNED_SHORT_4_4_4_4`.
GLenum VyrnVisitorGL2::formatToGL(int32_t format) {
    switch (format) {
        case VyrnImageBase::kAlpha: return GL_ALPHA;
        case VyrnImageBase::kLuminance: return GL_LUMINANCE;
        case VyrnImageBase::kLuminanceAlpha: return GL_LUMINANCE_ALPHA;
        case VyrnImageBase::kRGB:
        case VyrnImageBase::kRGB565: return GL_RGB;
        case VyrnImageBase::kPvrtc2RGB: return GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG;
        case VyrnImageBase::kPvrtc2RGBA: return GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG;
        case VyrnImageBase::kPvrtc4RGB: return GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG;
        case VyrnImageBase::kPvrtc4RGBA: return GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG;
        default: return GL_RGBA;
    }
}

GLenum VyrnVisitorGL2::pixelTypeToGL(int32_t format) {
    switch (format) {
        case VyrnImageBase::kRGB565: return GL_UNSIGNED_SHORT_5_6_5;
        case VyrnImageBase::kRGBA5551: return GL_UNSIGNED_SHORT_5_5_5_1;
        case VyrnImageBase::kRGBA4444: return GL_UNSIGNED_SHORT_4_4_4_4;
        default: return GL_UNSIGNED_BYTE;
    }
}

// Relies on the PVRTC codes being consecutive, from `kPvrtc2RGB` to `kPvrtc4RGBA`. A code inserted
// between them would count as compressed too.
bool VyrnVisitorGL2::isCompressedFormat(int32_t format) {
    return format >= VyrnImageBase::kPvrtc2RGB && format <= VyrnImageBase::kPvrtc4RGBA;
}

// Installs a table as `pGL_impl` first, so that GL calls have somewhere to go before `init` runs.
// The two default modes stand in wherever an appearance has none, and the destructor deletes them.
VyrnVisitorGL2::VyrnVisitorGL2() {
    EngineUnitScope engineUnit;
    mGLTable = new VYRN_gl_implementation;
    if (mGLTable) {
        pGL_impl = mGLTable;
    }
    mDefaultCompositingMode = new VyrnCompositingMode;
    mDefaultPolygonMode = new VyrnPolygonMode;
    VyrnGLRenderState::Instance();
}

VyrnVisitorGL2::~VyrnVisitorGL2() {
    EngineUnitScope engineUnit;
    delete mDefaultPolygonMode;
    delete mDefaultCompositingMode;
    delete2DPrograms();
    delete mYCrCbProgram;
    delete mYCrCbFragmentShader;
    mYCrCbProgram = nullptr;
    mYCrCbFragmentShader = nullptr;
    // The table goes last, because the programs and shaders deleted above may still reach GL
    // through it.
    VYRN_CleanGLAPI(mGLTable);
    mGLTable = nullptr;
}

bool VyrnVisitorGL2::VyrnIsRenderEnabled(eGfxImpl kind) {
    // The two enumerations share their values, which is what the cast relies on. Software
    // rendering is ruled out before the lookup.
    return kind != kGfxSoftware && VYRN_IsEnabled(static_cast<eRendererMethod>(kind));
}

void VyrnVisitorGL2::init(eGfxImpl kind) {
    EngineUnitScope engineUnit;
    VyrnVisitor::init(kind);
    if (VyrnIsRenderEnabled(kGfxOpenGLES)) {
        VYRN_gl_implementation* table = VYRN_InitGLAPI();
        // The table in use is cleaned only after a new one has been obtained. If none comes back,
        // the renderer keeps the one from its constructor.
        if (table) {
            VYRN_CleanGLAPI(mGLTable);
            mGLTable = table;
        }
    }
}

void VyrnVisitorGL2::readTextureLimits() {
    GLint units = 0;
    pGL_impl->glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
    // With 16 units the limit is 8, and with a query that writes nothing it is 1. A limit of at
    // least 1 keeps `takeSpareUnit` from computing a negative unit when no spare has been taken.
    mTextureUnitLimit = std::clamp<int32_t>(units, 1, kMaxSamplerUnits);
    mMaxAnisotropy = 1.0f;
    // The anisotropy query belongs to the extension and is a GL error without it. A maximum of 1
    // tells `bindTexture` to leave the parameter alone.
    if (checkSupportedExtension("GL_EXT_texture_filter_anisotropic")) {
        GLfloat anisotropy = 1.0f;
        pGL_impl->glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
        mMaxAnisotropy = std::max(anisotropy, 1.0f);
    }
}

// Gives an appearance's own mode, or the default one when the appearance or its mode is null, so a
// draw does not inherit the blending and depth state of the draw before it.
VyrnCompositingMode* VyrnVisitorGL2::compositingModeOf(VyrnAppearanceBase* appearance) const {
    VyrnCompositingMode* mode = appearance ? appearance->getCompositingMode() : nullptr;
    return mode ? mode : mDefaultCompositingMode;
}

VyrnPolygonMode* VyrnVisitorGL2::polygonModeOf(VyrnAppearanceBase* appearance) const {
    VyrnPolygonMode* mode = appearance ? appearance->getPolygonMode() : nullptr;
    return mode ? mode : mDefaultPolygonMode;
}

// Draws strips whose appearance carries a linked program; anything else is dropped without a
// message. The order matters: `glUniform` calls act on the current program, and `applyAppearance`
// has to reset the texture units before `setupShaderUniforms` hands them out.
void VyrnVisitorGL2::drawTriangleStripArray(VyrnTriangleStripArray* strips,
                                            VyrnVertexBuffer* vertices,
                                            VyrnAppearanceBase* appearance) {
    if (!strips || !vertices || !appearance ||
        appearance->getType() != Object3DType::kShaderAppearance) {
        return;
    }
    auto* shaderAppearance = static_cast<VyrnShaderAppearance*>(appearance);
    VyrnShaderProgram* program = shaderAppearance->getShaderProgram();
    if (!program || program->getProgramID() <= 0) {
        return;
    }
    pGL_impl->setRenderingMode(kRenderingProgrammable);
    ++getRenderingInformation().programmableDraws;
    const GLuint name = static_cast<GLuint>(program->getProgramID());
    pGL_impl->glUseProgram(name);
    // The qualified name bypasses the override in the derived renderer, so only the shader half of
    // the state is applied.
    VyrnVisitorGL2::applyAppearance(appearance);
    const uint32_t vertexCount = setupVertexAttributes(program, vertices);
    // White is written before the appearance's own uniforms, so a `default_colors` among those
    // replaces it. A program without this uniform gives -1 and is skipped.
    const GLint defaultColors = pGL_impl->glGetUniformLocation(name, "default_colors");
    if (defaultColors >= 0) {
        const GLfloat white[4] = {1, 1, 1, 1};
        pGL_impl->glUniform4fv(defaultColors, 1, white);
    }
    setupShaderUniforms(program, shaderAppearance);
    drawStrips(*strips, vertexCount);
    disableVertexAttributes(program, vertices);
}

// The strips lie one after another, in the index list or directly in the vertices, and each has
// its own draw call. With a first index of 10 and lengths 4 and 3, the unindexed path draws
// vertices 10 to 13, then 14 to 16.
void VyrnVisitorGL2::drawStrips(const VyrnTriangleStripArray& strips, uint32_t vertexCount,
                                GLenum primitive) {
    // `vertexCount` is the shortest enabled array. GL does not check client arrays itself and
    // would read past their end, so the whole set of strips is refused before the first draw.
    if (!strips.checkRange(vertexCount)) {
        return;
    }
    const uint16_t* indices = strips.getExplicitIndices();
    GLint first = static_cast<GLint>(strips.getFirstIndex());
    for (uint32_t i = 0; i < strips.getStripCount(); ++i) {
        const GLsizei length = static_cast<GLsizei>(strips.getStripLength(i));
        if (indices) {
            pGL_impl->glDrawElements(primitive, length, GL_UNSIGNED_SHORT, indices);
            indices += length;
        } else {
            pGL_impl->glDrawArrays(primitive, first, length);
            first += length;
        }
        getRenderingInformation().verticesDrawn += static_cast<uint32_t>(length);
    }
}

// Connects the buffer's attributes to the program's inputs by name and returns how many vertices
// the shortest connected array holds. Attributes that the program does not use are skipped and do
// not shorten the count. With no array connected the result stays `UINT32_MAX`, as there is
// nothing to run out of.
uint32_t VyrnVisitorGL2::setupVertexAttributes(VyrnShaderProgram* program,
                                               VyrnVertexBuffer* vertices) {
    uint32_t shortest = UINT32_MAX;
    const GLuint name = static_cast<GLuint>(program->getProgramID());
    for (const VyrnVertexBuffer::Attribute& attribute : vertices->getAttributes()) {
        const GLint location =
            attribute.name ? pGL_impl->glGetAttribLocation(name, attribute.name) : -1;
        if (location < 0) {
            continue;
        }
        const VyrnVertexArray* array = attribute.array;
        if (!array || !array->getData()) {
            // A buffer holds an attribute without an array as a constant, its defaults.
            pGL_impl->glVertexAttrib4fv(static_cast<GLuint>(location), attribute.defaults);
            continue;
        }
        pGL_impl->glEnableVertexAttribArray(static_cast<GLuint>(location));
        // No buffer object is bound here: GL gets a pointer into the array's own memory and reads
        // it at the draw call. The array must stay alive and in place until `drawStrips` is done.
        // The stride of 0 means tightly packed vertices.
        pGL_impl->glVertexAttribPointer(
            static_cast<GLuint>(location), static_cast<GLint>(array->getComponentCount()),
            componentType(array->getComponentType()), attribute.normalised ? GL_TRUE : GL_FALSE, 0,
            array->getData());
        shortest = std::min(shortest, array->getVertexCount());
    }
    return shortest;
}

// Repeats the lookup of `setupVertexAttributes` and disables the same locations. An array left
// enabled would be read by the next draw, even one with another program, through a pointer that
// may be stale by then.
void VyrnVisitorGL2::disableVertexAttributes(VyrnShaderProgram* program,
                                             VyrnVertexBuffer* vertices) {
    const GLuint name = static_cast<GLuint>(program->getProgramID());
    for (const VyrnVertexBuffer::Attribute& attribute : vertices->getAttributes()) {
        const GLint location =
            attribute.name ? pGL_impl->glGetAttribLocation(name, attribute.name) : -1;
        if (location >= 0 && attribute.array && attribute.array->getData()) {
            pGL_impl->glDisableVertexAttribArray(static_cast<GLuint>(location));
        }
    }
}

// Walks the sets in order, so when two of them hold a variable of the same name, the later one
// wins.
void VyrnVisitorGL2::setupShaderUniforms(VyrnShaderProgram* program,
                                         VyrnShaderAppearance* appearance) {
    for (VyrnShaderUniforms* set : appearance->getShaderUniforms()) {
        const auto& variables = set->getUniforms();
        for (uint32_t j = 0; j < variables.size(); ++j) {
            setUniformValue(program, variables[j], set->getUniformValue(static_cast<int32_t>(j)));
        }
    }
}

// Gives the unit that samplers without a texture read, one for 2D and one for cubes, both kept
// until the next `applyAppearance`. Spares count down from the top: with a limit of 8 the first
// kind to ask gets unit 7 and the other gets unit 6, while real textures count up from 0.
GLint VyrnVisitorGL2::takeSpareUnit(bool cube) {
    GLint& spare = mSpareUnits[cube ? 1 : 0];
    if (spare != kNoUnit) {
        return spare;
    }
    const int32_t unit = mTextureUnitLimit - 1 - spareUnitCount();
    // With more samplers than units no choice keeps the program drawable.
    spare = unit < mNextTextureUnit ? mTextureUnitLimit - 1 : unit;
    return spare;
}

// Gives each sampler element a unit and writes all of the units in one call. For a count below 2
// `value` is the texture itself, otherwise it points to an array of texture pointers.
void VyrnVisitorGL2::setSamplers(GLint location, bool cube, int32_t count, void* value) {
    // A texture of the other kind is left out rather than taken for what it is not, and so is a
    // cube without images, which binds nothing to the unit that it names.
    const auto setUp = [this, cube](VyrnTexture* texture) {
        const bool is2D = texture && texture->getType() == Object3DType::kTexture2D;
        // The limit is lowered by the spares already given out, so a texture cannot land on a unit
        // that empty samplers read. With a limit of 8 and one spare, textures may use units 0 to
        // 6.
        if (!texture || is2D == cube || mNextTextureUnit >= mTextureUnitLimit - spareUnitCount()) {
            return kNoUnit;
        }
        if (cube) {
            auto* textureCube = static_cast<VyrnTextureCube*>(texture);
            return textureCube->hasImages() ? setupTextureCube(textureCube) : kNoUnit;
        }
        return setupTexture2D(static_cast<VyrnTexture2D*>(texture));
    };
    GLint units[kMaxSamplerUnits];
    // Elements beyond the unit limit are left out, which also keeps the loop within `units`.
    const int32_t n = std::min(count, mTextureUnitLimit);
    if (count < 2) {
        units[0] = setUp(static_cast<VyrnTexture*>(value));
    } else {
        auto* const* textures = static_cast<VyrnTexture* const*>(value);
        for (int32_t i = 0; i < n; ++i) {
            units[i] = setUp(textures[i]);
        }
    }
    // The spare units are chosen only after all textures of this array have theirs. Taken earlier,
    // a spare would lower the limit for the textures that follow.
    const int32_t written = count < 2 ? 1 : n;
    for (int32_t i = 0; i < written; ++i) {
        // OpenGL ES draws nothing while samplers of two types share a unit, so a sampler without
        // a texture reads a unit that only samplers of its own type read.
        units[i] = units[i] < 0 ? takeSpareUnit(cube) : units[i];
    }
    pGL_impl->glUniform1iv(location, written, units);
}

// Looks the variable up by name in the program and writes its value with the `glUniform` call for
// its type. The program must be current. A name that the program lacks or has optimised away is
// skipped, and so is a null value, except for samplers, which then read a spare unit.
void VyrnVisitorGL2::setUniformValue(VyrnShaderProgram* program, VyrnShaderVariable* variable,
                                     void* value) {
    if (!program || !variable || !variable->getName() || program->getProgramID() <= 0) {
        return;
    }
    const GLint location = pGL_impl->glGetUniformLocation(
        static_cast<GLuint>(program->getProgramID()), variable->getName());
    if (location < 0) {
        return;
    }
    const GLsizei n = static_cast<GLsizei>(variable->getElementCount());
    const auto* floats = static_cast<const GLfloat*>(value);
    const auto* integers = static_cast<const GLint*>(value);
    const bool sampler = variable->getType() == VyrnShaderVariable::kSampler2D ||
                         variable->getType() == VyrnShaderVariable::kSamplerCube;
    if (!value && !sampler) {
        return;
    }
    // Has to agree with the number that `setSamplers` writes, as `matchesDeclaration` decides on
    // it whether the uniform must be an array.
    const int32_t samplers =
        variable->getCount() < 2 ? 1 : std::min(variable->getCount(), mTextureUnitLimit);
    // Counts in GL elements, not in variables: a `kMat3x4` takes three vec4 each, so 2 of them are
    // checked and sent as 6.
    const GLsizei elements = sampler                                              ? samplers
                             : variable->getType() == VyrnShaderVariable::kMat3x4 ? 3 * n
                                                                                  : n;
    if (!matchesDeclaration(static_cast<GLuint>(program->getProgramID()), variable->getName(),
                            variable->getType(), elements)) {
        return;
    }
    switch (variable->getType()) {
        case VyrnShaderVariable::kFloat: pGL_impl->glUniform1fv(location, n, floats); break;
        case VyrnShaderVariable::kBool:
        case VyrnShaderVariable::kInt: pGL_impl->glUniform1iv(location, n, integers); break;
        case VyrnShaderVariable::kVec2: pGL_impl->glUniform2fv(location, n, floats); break;
        case VyrnShaderVariable::kVec3: pGL_impl->glUniform3fv(location, n, floats); break;
        case VyrnShaderVariable::kVec4: pGL_impl->glUniform4fv(location, n, floats); break;
        case VyrnShaderVariable::kBVec2:
        case VyrnShaderVariable::kIVec2: pGL_impl->glUniform2iv(location, n, integers); break;
        case VyrnShaderVariable::kBVec3:
        case VyrnShaderVariable::kIVec3: pGL_impl->glUniform3iv(location, n, integers); break;
        case VyrnShaderVariable::kBVec4:
        case VyrnShaderVariable::kIVec4: pGL_impl->glUniform4iv(location, n, integers); break;
        case VyrnShaderVariable::kMat2:
            // OpenGL ES 2.0 accepts nothing but `GL_FALSE` for the transpose argument, so matrices
            // must already be stored column by column.
            pGL_impl->glUniformMatrix2fv(location, n, GL_FALSE, floats);
            break;
        case VyrnShaderVariable::kMat3:
            pGL_impl->glUniformMatrix3fv(location, n, GL_FALSE, floats);
            break;
        case VyrnShaderVariable::kMat4:
            pGL_impl->glUniformMatrix4fv(location, n, GL_FALSE, floats);
            break;
        case VyrnShaderVariable::kMat3x4: pGL_impl->glUniform4fv(location, 3 * n, floats); break;
        case VyrnShaderVariable::kSampler2D:
            setSamplers(location, false, variable->getCount(), value);
            break;
        case VyrnShaderVariable::kSamplerCube:
            setSamplers(location, true, variable->getCount(), value);
            break;
        default: vyrnAssertionFailed(__FILE__, __LINE__, "unsupported variable type"); break;
    }
}

// Binds a texture to the active unit and uploads its image first if it has no GL name yet. False
// means that there is no image or that no name could be had, and nothing was bound for drawing.
// The caller selects the unit.
bool VyrnVisitorGL2::bindTexture(VyrnTexture2D* texture) {
    VyrnImage2D* image = texture ? texture->getImage() : nullptr;
    if (!image) {
        return false;
    }
    getRenderingInformation().textureBytesBound += image->getByteSize();
    // An image without a texture record is given to the loader first. The number is then checked
    // twice: once to decide on an upload, and once to see whether that produced a name.
    if (!image->getTexData()) {
        if (VyrnTextureLoader* loader = VyrnTextureLoader::Instance()) {
            loader->LoadTexture(image, 0, nullptr);
        }
    }
    if (image->getTextureNumber() < 0) {
        setImage2D(image);
    }
    if (image->getTextureNumber() < 0) {
        return false;
    }
    pGL_impl->glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(image->getTextureNumber()));
    // Filtering and wrapping belong to the texture object in GL, not to the unit, so they are set
    // after the bind. Before it they would change whichever texture was bound last.
    renderState().setTextureFiltering(
        static_cast<int32_t>(minifyingFilter(texture->getImageFilter(), texture->getLevelFilter())),
        static_cast<int32_t>(magnifyingFilter(texture->getImageFilter())), GL_TEXTURE_2D, true);
    if (mMaxAnisotropy > 1.0f) {
        pGL_impl->glTexParameterf(
            GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT,
            texture->getImageFilter() == VyrnTexture::kFilterAnisotropic ? mMaxAnisotropy : 1.0f);
    }
    renderState().setTextureWrapping(static_cast<int32_t>(wrapping(texture->getWrappingS())),
                                     static_cast<int32_t>(wrapping(texture->getWrappingT())), true);
    return true;
}

// Puts a texture on the next free unit and returns that unit, or `kNoUnit` if there is no image,
// no unit left or the bind fails.
int32_t VyrnVisitorGL2::setupTexture2D(VyrnTexture2D* texture) {
    if (!texture || !texture->getImage() || mNextTextureUnit >= mTextureUnitLimit) {
        return kNoUnit;
    }
    const int32_t unit = mNextTextureUnit;
    // The unit comes first, so that an upload does not displace the previous unit's texture.
    pGL_impl->glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    if (!bindTexture(texture)) {
        return kNoUnit;
    }
    // Counted only after a successful bind, so a texture that fails leaves its unit free for the
    // next one.
    ++mNextTextureUnit;
    return unit;
}

void VyrnVisitorGL2::uploadCubeFaces(VyrnTextureCube& cube) {
    // The order must match that of the cube's faces: positive before negative, for x, y and then
    // z.
    static const GLenum targets[] = {
        GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_X,
        GL_TEXTURE_CUBE_MAP_POSITIVE_Y, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y,
        GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z};
    // Rows are tightly packed. With GL's default alignment of 4, an RGB face 3 pixels wide would
    // be read with 12 bytes to a row in place of its 9, shifting every row after the first.
    pGL_impl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (size_t i = 0; i < std::size(targets); ++i) {
        VyrnImage2D* face = cube.getFaces()[i];
        const uint8_t* pixels = face ? face->getImageArray() : nullptr;
        if (!pixels) {
            continue;
        }
        const GLenum format = formatToGL(face->getFormat());
        pGL_impl->glTexImage2D(targets[i], 0, static_cast<GLint>(format), face->getWidth(),
                               face->getHeight(), 0, format, pixelTypeToGL(face->getFormat()),
                               pixels);
    }
    cube.setUploaded(true);
}

// The cube counterpart of `setupTexture2D`. The GL name is made at first use, and the faces are
// uploaded once, while `isUploaded` is false. The upload needs the cube bound, so it comes after
// the bind.
int32_t VyrnVisitorGL2::setupTextureCube(VyrnTextureCube* cube) {
    if (!cube || mNextTextureUnit >= mTextureUnitLimit) {
        return kNoUnit;
    }
    const int32_t unit = mNextTextureUnit;
    // Returns the unit without binding or counting it. `setSamplers` therefore tests `hasImages`
    // itself and sends its sampler to a spare unit.
    if (!cube->hasImages()) {
        return unit;
    }
    if (cube->getTextureNumber() < 0) {
        cube->setTextureNumber(addTexture());
        cube->setUploaded(false);
    }
    pGL_impl->glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    ++mNextTextureUnit;
    pGL_impl->glBindTexture(GL_TEXTURE_CUBE_MAP, static_cast<GLuint>(cube->getTextureNumber()));
    renderState().setTextureFiltering(
        static_cast<int32_t>(minifyingFilter(cube->getImageFilter(), cube->getLevelFilter())),
        static_cast<int32_t>(magnifyingFilter(cube->getImageFilter())), GL_TEXTURE_CUBE_MAP,
        !cube->isUploaded());
    pGL_impl->glTexParameterf(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    pGL_impl->glTexParameterf(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    if (!cube->isUploaded()) {
        uploadCubeFaces(*cube);
    }
    return unit;
}

// Starts a new draw: all texture units become free again, then blending, depth and face state are
// set and the appearance's program is made current. Units taken before this call are forgotten, so
// textures must be set up after it.
void VyrnVisitorGL2::applyAppearance(VyrnAppearanceBase* appearance) {
    if (!appearance) {
        return;
    }
    mNextTextureUnit = 0;
    mSpareUnits = {kNoUnit, kNoUnit};
    VyrnVisitorGL2::applyCompositingMode(compositingModeOf(appearance));
    VyrnVisitorGL2::applyPolygonMode(polygonModeOf(appearance));
    if (appearance->getType() == Object3DType::kShaderAppearance) {
        VyrnShaderProgram* program =
            static_cast<VyrnShaderAppearance*>(appearance)->getShaderProgram();
        if (program && program->getProgramID() > 0) {
            pGL_impl->glUseProgram(static_cast<GLuint>(program->getProgramID()));
        }
    }
}

// Each case picks the factors of result = source x S + frame x D. A code that is not listed
// returns early and leaves the blending of the previous draw in place.
void VyrnVisitorGL2::applyBlending(int32_t blending) {
    GLenum source = GL_ONE;
    GLenum destination = GL_ZERO;
    switch (blending) {
        case VyrnCompositingMode::kAlpha:
            source = GL_SRC_ALPHA;
            destination = GL_ONE_MINUS_SRC_ALPHA;
            break;
        case VyrnCompositingMode::kAlphaAdd:
            source = GL_SRC_ALPHA;
            destination = GL_ONE;
            break;
        case VyrnCompositingMode::kModulate:
            source = GL_DST_COLOR;
            destination = GL_ZERO;
            break;
        // Both products are source x frame, so their sum is twice the modulation: 0.5 over 0.5
        // gives 0.25 + 0.25 = 0.5, and mid-grey leaves the frame as it was.
        case VyrnCompositingMode::kModulateX2:
            source = GL_DST_COLOR;
            destination = GL_SRC_COLOR;
            break;
        case VyrnCompositingMode::kAdd:
            source = GL_ONE;
            destination = GL_ONE;
            break;
        // Nothing of the source colour is added; its alpha only darkens the frame. An alpha of
        // 0.25 leaves 75% of what was there.
        case VyrnCompositingMode::kAlphaDarken:
        case VyrnCompositingMode::kModulateInverse:
            source = GL_ZERO;
            destination = GL_ONE_MINUS_SRC_ALPHA;
            break;
        // The colour already holds its alpha, so it is added whole. Multiplying by `GL_SRC_ALPHA`
        // here would apply the alpha twice and darken soft edges.
        case VyrnCompositingMode::kAlphaPremultiplied:
            source = GL_ONE;
            destination = GL_ONE_MINUS_SRC_ALPHA;
            break;
        case VyrnCompositingMode::kReplace:
            renderState().disableState(VyrnRenderState::BLEND);
            return;
        default: return;
    }
    pGL_impl->glBlendFunc(source, destination);
    renderState().enableState(VyrnRenderState::BLEND);
}

void VyrnVisitorGL2::applyDepthSettings(const VyrnCompositingMode& mode) const {
    const float factor = mode.getDepthOffsetFactor();
    const float units = mode.getDepthOffsetUnits();
    // Either value alone is enough to switch the offset on. With both at 0 it is switched off, so
    // the offset of an earlier draw does not carry over.
    if (factor != 0.0f || units != 0.0f) {
        pGL_impl->glPolygonOffset(factor, units);
        renderState().enableState(VyrnRenderState::POLYGON_OFFSET_FILL);
    } else {
        renderState().disableState(VyrnRenderState::POLYGON_OFFSET_FILL);
    }
    // The depth test needs the agreement of the mode and of the graphics property; a mode that
    // asks for it is overruled while the depth buffer is disabled.
    const bool depthBuffer = getGraphics()->getProperty(kPropDepthBufferEnabled) != 0;
    renderState().setState(VyrnRenderState::DEPTH_TEST, mode.isDepthTestEnabled() && depthBuffer);
}

void VyrnVisitorGL2::applyCompositingMode(VyrnCompositingMode* mode) {
    if (!mode) {
        return;
    }
    // A blender object takes the place of the simple blending code; the two are not combined.
    if (mode->getBlender()) {
        applyBlender(mode->getBlender());
    } else {
        applyBlending(mode->getBlending());
    }
    renderState().setColorMask(mode->getColorWriteMask());
    renderState().setDepthMask(mode->isDepthWriteEnabled());
    int32_t function = mode->getDepthTest();
    switch (function) {
        case kCompareLess:
        case kCompareEqual:
        case kCompareGreater:
        case kCompareGreaterOrEqual:
        case kCompareAlways: break;
        // Codes outside the list, `kCompareNever` among them, are drawn with less-or-equal, which
        // also lets a second pass over the same geometry through at equal depth.
        default: function = kCompareLessOrEqual; break;
    }
    renderState().setDepthFunc(function);
    applyDepthSettings(*mode);
    applyStencil(mode->getStencil());
}

// Sets culling, winding and the perspective hint, unless the cache says that the mode is already
// in place. Returns whether GL was touched.
bool VyrnVisitorGL2::applyFaces(const VyrnPolygonMode& mode, bool forced) {
    const VyrnPolygonModeProperty property = mode.getProperty();
    // `setPolygonMode` stands first in the condition so that it runs in the forced case too; with
    // the operands swapped, a forced call would leave the cache on the earlier mode.
    if (!renderState().setPolygonMode(&mode) && !forced) {
        return false;
    }
    if (property.getCulling() == VyrnPolygonModeProperty::kCullNone) {
        renderState().disableState(VyrnRenderState::CULL_FACE);
    } else {
        pGL_impl->glCullFace(
            property.getCulling() == VyrnPolygonModeProperty::kCullFront ? GL_FRONT : GL_BACK);
        renderState().enableState(VyrnRenderState::CULL_FACE);
    }
    pGL_impl->glFrontFace(property.getWinding() == VyrnPolygonModeProperty::kWindingCw ? GL_CW
                                                                                       : GL_CCW);
    pGL_impl->glHint(GL_PERSPECTIVE_CORRECTION_HINT,
                     property.isPerspectiveCorrection() ? GL_NICEST : GL_FASTEST);
    return true;
}

void VyrnVisitorGL2::applyPolygonMode(VyrnPolygonMode* mode) {
    if (mode) {
        applyFaces(*mode);
    }
}

void VyrnVisitorGL2::applyStencil(VyrnStencil* stencil) {
    if (!stencil) {
        return;
    }
    // Face 0 is the front and face 1 the back. `writeMask` limits the bits that are written, while
    // `mask` limits the bits that are compared, so the two go to different calls.
    for (int32_t face = 0; face < 2; ++face) {
        const VyrnStencilFace& state = stencil->getStencilFace(face);
        const GLenum glFace = face == 0 ? GL_FRONT : GL_BACK;
        pGL_impl->glStencilMaskSeparate(glFace, static_cast<GLuint>(state.writeMask));
        pGL_impl->glStencilFuncSeparate(glFace, compareFunction(state.function), state.reference,
                                        static_cast<GLuint>(state.mask));
        pGL_impl->glStencilOpSeparate(glFace, stencilOperation(state.stencilFail),
                                      stencilOperation(state.depthFail),
                                      stencilOperation(state.pass));
    }
}

void VyrnVisitorGL2::applyBlender(VyrnBlender* blender) {
    if (!blender) {
        return;
    }
    // The equations and factors are set separately for colour and alpha. Codes that are not known
    // become addition and `GL_ONE`.
    pGL_impl->glBlendEquationSeparate(
        blendEquation(blender->getBlendFunction(VyrnBlender::kSourceColor)),
        blendEquation(blender->getBlendFunction(VyrnBlender::kSourceAlpha)));
    pGL_impl->glBlendFuncSeparate(
        blendFactor(blender->getBlendFactor(VyrnBlender::kSourceColor)),
        blendFactor(blender->getBlendFactor(VyrnBlender::kDestinationColor)),
        blendFactor(blender->getBlendFactor(VyrnBlender::kSourceAlpha)),
        blendFactor(blender->getBlendFactor(VyrnBlender::kDestinationAlpha)));
}

// Makes a GL shader from source, or from a precompiled binary if the table has no compiler, and
// returns its name, or 0 if GL gives none. A failed compile is logged but the name is still
// returned, so the failure reaches callers when the program does not link.
int32_t VyrnVisitorGL2::createShader(VyrnShader* shader, char** log) {
    const GLenum kind =
        shader->getType() == Object3DType::kVertexShader ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER;
    const GLuint name = pGL_impl->glCreateShader(kind);
    if (name == 0) {
        return 0;
    }
    if (pGL_impl->glCompileShader) {
        const char* source = shader->getSource();
        // The length is taken without the terminator, as GL is told exactly how many characters to
        // read.
        const GLint length = static_cast<GLint>(std::strlen(source));
        pGL_impl->glShaderSource(name, 1, &source, &length);
        pGL_impl->glCompileShader(name);
    } else if (pGL_impl->glShaderBinary) {
        pGL_impl->glShaderBinary(1, &name, 0, shader->getPrecompiled(),
                                 shader->getPrecompiledLength());
    }
    // Starts as true, so a query that writes nothing counts as a success. `createShaderProgram`
    // does the same with its link status.
    GLint compiled = GL_TRUE;
    pGL_impl->glGetShaderiv(name, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        char text[kLogBytes] = {};
        pGL_impl->glGetShaderInfoLog(name, sizeof text, nullptr, text);
        VYRN_LOG("\t%s %d: createShader: %s shader %u does not compile: %s\n", __FILE__, __LINE__,
                 kind == GL_VERTEX_SHADER ? "vertex" : "fragment", name, text);
    }
    takeLog(log, [name](GLsizei size, GLsizei* length, char* text) {
        pGL_impl->glGetShaderInfoLog(name, size, length, text);
    });
    return static_cast<int32_t>(name);
}

// Links the attached shaders into a program and returns its name, or 0 on failure, which the rest
// of the class treats as no program. Both shaders must have been created before, as those without
// a positive name are not attached.
int32_t VyrnVisitorGL2::createShaderProgram(VyrnShaderProgram* program, char** log) {
    const GLuint name = pGL_impl->glCreateProgram();
    if (name == 0) {
        return 0;
    }
    const VyrnShader* vertex = reinterpret_cast<const VyrnShader*>(program->getVertexShader());
    const VyrnShader* fragment = reinterpret_cast<const VyrnShader*>(program->getFragmentShader());
    if (vertex && vertex->getShaderID() > 0) {
        pGL_impl->glAttachShader(name, static_cast<GLuint>(vertex->getShaderID()));
    }
    if (fragment && fragment->getShaderID() > 0) {
        pGL_impl->glAttachShader(name, static_cast<GLuint>(fragment->getShaderID()));
    }
    pGL_impl->glLinkProgram(name);
    // The log is read before a failed program is deleted, because it goes with the program.
    takeLog(log, [name](GLsizei size, GLsizei* length, char* text) {
        pGL_impl->glGetProgramInfoLog(name, size, length, text);
    });
    GLint linked = GL_TRUE;
    pGL_impl->glGetProgramiv(name, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        char text[kLogBytes] = {};
        pGL_impl->glGetProgramInfoLog(name, sizeof text, nullptr, text);
        VYRN_LOG("\t%s %d: createShaderProgram: program %u does not link: %s\n", __FILE__, __LINE__,
                 name, text);
        pGL_impl->glDeleteProgram(name);
        return 0;
    }
    return static_cast<int32_t>(name);
}

void VyrnVisitorGL2::deleteShader(VyrnShader* shader) {
    if (shader && shader->getShaderID() > 0) {
        pGL_impl->glDeleteShader(static_cast<GLuint>(shader->getShaderID()));
    }
}

void VyrnVisitorGL2::deleteShader(int32_t name) {
    if (name > 0) {
        pGL_impl->glDeleteShader(static_cast<GLuint>(name));
    }
}

void VyrnVisitorGL2::deleteShaderProgram(VyrnShaderProgram* program) {
    if (program && program->getProgramID() > 0) {
        pGL_impl->glDeleteProgram(static_cast<GLuint>(program->getProgramID()));
    }
}

// GL validates against the state at the moment of the call, such as the units that samplers name.
// The answer holds for that state and says nothing about a later draw.
bool VyrnVisitorGL2::isValidProgram(VyrnShaderProgram* program) {
    if (!program || program->getProgramID() <= 0) {
        return false;
    }
    const GLuint name = static_cast<GLuint>(program->getProgramID());
    pGL_impl->glValidateProgram(name);
    GLint status = GL_FALSE;
    pGL_impl->glGetProgramiv(name, GL_VALIDATE_STATUS, &status);
    return status == GL_TRUE;
}

void VyrnVisitorGL2::delete2DPrograms() {
    delete m2DProgram;
    delete m2DVertexShader;
    delete m2DFragmentShader;
    m2DProgram = nullptr;
    m2DVertexShader = nullptr;
    m2DFragmentShader = nullptr;
}

// Builds the quad program and looks up its inputs. It may run again, for example after a lost
// context: the old objects are deleted first, so nobody may keep a pointer to them.
void VyrnVisitorGL2::init2DRendering() {
    EngineUnitScope engineUnit;
    delete2DPrograms();
    m2DVertexShader = new VyrnVertexShader(Shader2DVertText, nullptr, sizeof Shader2DVertText, 0);
    m2DFragmentShader =
        new VyrnFragmentShader(Shader2DFragText, nullptr, sizeof Shader2DFragText, 0);
    if (m2DVertexShader && m2DFragmentShader) {
        m2DProgram = new VyrnShaderProgram(m2DVertexShader, m2DFragmentShader);
    }
    // The conversion program shares the quad's vertex shader. Sprites prepared before point to
    // it, so it stays and is linked with the new shader (it stays unlinked without one).
    if (mYCrCbProgram) {
        mYCrCbProgram->setShaders(m2DVertexShader, mYCrCbFragmentShader);
        mYCrCbProgram->linkProgram();
    }
    // Cleared before the check, so that a program that fails to build does not leave the locations
    // of its predecessor behind.
    mQuadLocations = QuadLocations();
    if (!m2DProgram || m2DProgram->getProgramID() <= 0) {
        return;
    }
    const GLuint name = static_cast<GLuint>(m2DProgram->getProgramID());
    pGL_impl->glUseProgram(name);
    mQuadLocations.position = pGL_impl->glGetAttribLocation(name, "a_position");
    mQuadLocations.texcoord = pGL_impl->glGetAttribLocation(name, "a_texcoord");
    mQuadLocations.sampler = pGL_impl->glGetUniformLocation(name, "tex");
}

// Makes a program current for flat drawing, points its sampler at unit 0 and enables its two
// attribute arrays. `mQuadLocations` must already belong to that program. Each use needs a later
// `releaseQuadAttributes`.
void VyrnVisitorGL2::useQuadProgram(const VyrnShaderProgram* program) {
    pGL_impl->setRenderingMode(kRenderingProgrammable);
    if (!program || program->getProgramID() <= 0) {
        return;
    }
    pGL_impl->glUseProgram(static_cast<GLuint>(program->getProgramID()));
    if (mQuadLocations.sampler >= 0) {
        pGL_impl->glUniform1i(mQuadLocations.sampler, 0);
    }
    for (GLint location : {mQuadLocations.position, mQuadLocations.texcoord}) {
        if (location >= 0) {
            pGL_impl->glEnableVertexAttribArray(static_cast<GLuint>(location));
        }
    }
}

void VyrnVisitorGL2::releaseQuadAttributes() {
    // Left enabled, they would make a later draw read a sprite that may be gone.
    for (GLint location : {mQuadLocations.position, mQuadLocations.texcoord}) {
        if (location >= 0) {
            pGL_impl->glDisableVertexAttribArray(static_cast<GLuint>(location));
        }
    }
}

// Opens the 2D layer: the quad program is made current and the depth test is saved and switched
// off, so sprites cover one another in drawing order. `end2DRendering` must follow to restore it.
void VyrnVisitorGL2::start2DRendering() {
    // A refresh after a lost context links the program anew, which may place its inputs elsewhere.
    if (m2DProgram && m2DProgram->getProgramID() > 0) {
        const GLuint name = static_cast<GLuint>(m2DProgram->getProgramID());
        mQuadLocations.position = pGL_impl->glGetAttribLocation(name, "a_position");
        mQuadLocations.texcoord = pGL_impl->glGetAttribLocation(name, "a_texcoord");
        mQuadLocations.sampler = pGL_impl->glGetUniformLocation(name, "tex");
    }
    useQuadProgram(m2DProgram);
    renderState().saveState(VyrnRenderState::DEPTH_TEST);
    renderState().disableState(VyrnRenderState::DEPTH_TEST);
}

void VyrnVisitorGL2::end2DRendering() {
    releaseQuadAttributes();
    renderState().restoreState(VyrnRenderState::DEPTH_TEST);
}

void VyrnVisitorGL2::draw2DObject(VyrnObject2D* object) {
    if (object && object->getType() == Object3DType::kSprite2D) {
        drawSprite2D(static_cast<VyrnSprite2D*>(object));
    }
}

// Draws four corners in strip order with the current quad program and the bound texture.
// `components` is 2 for sprites and 3 for tiles; GL fills in a missing z with 0. Both arrays are
// read during this call only.
void VyrnVisitorGL2::drawQuad(const float* positions, GLint components,
                              const float* texcoords) const {
    if (mQuadLocations.position < 0 || mQuadLocations.texcoord < 0) {
        return;
    }
    pGL_impl->glVertexAttribPointer(static_cast<GLuint>(mQuadLocations.position), components,
                                    GL_FLOAT, GL_FALSE, 0, positions);
    pGL_impl->glVertexAttribPointer(static_cast<GLuint>(mQuadLocations.texcoord), 2, GL_FLOAT,
                                    GL_FALSE, 0, texcoords);
    pGL_impl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// Calls `glBlendFunc` directly on each use, since the last mesh may have left other factors.
// Opaque images skip blending altogether.
void VyrnVisitorGL2::setFlatBlending(bool blend) {
    if (blend) {
        pGL_impl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        renderState().enableState(VyrnRenderState::BLEND);
    } else {
        renderState().disableState(VyrnRenderState::BLEND);
    }
}

void VyrnVisitorGL2::prepareFlatDrawing() {
    // The front face and culling change behind the polygon-mode cache.
    pGL_impl->glFrontFace(GL_CCW);
    // The next `applyFaces` then sets everything afresh. Without this, a mesh with the same
    // polygon mode as before the sprite would be drawn with the sprite's front face.
    renderState().forgetPolygonMode();
}

// Draws one image as a quad, with the plain 2D program or, for YCrCb frames, with the conversion
// program, which is entered and left around this one sprite.
void VyrnVisitorGL2::drawSprite2D(VyrnSprite2D* sprite) {
    if (!sprite || !sprite->getImage()) {
        return;
    }
    const bool ycrcb = sprite->isYCrCb() && hasProgrammableTable();
    if (ycrcb) {
        start2DRenderingYCrCb(sprite);
        // Without its conversion program, which may not have been built, there is nothing that
        // could show the frame.
        if (!mInYCrCb) {
            return;
        }
    }
    const VyrnViewport saved = pGL_impl->getViewport();
    const bool rotated = sprite->getRotation() != 0.0f;
    if (rotated) {
        const int32_t low = std::min(saved.x, saved.y);
        // A square viewport gives both axes the same scale, so a rotated quad is not skewed: 0, 0,
        // 480, 320 becomes 0, 0, 480, 480. The old viewport is put back after the draw.
        const int32_t high = std::max(saved.width, saved.height);
        pGL_impl->ViewportImpl(low, low, high, high);
    }
    pGL_impl->glActiveTexture(GL_TEXTURE0);
    mNextTextureUnit = 0;
    if (mQuadLocations.sampler >= 0) {
        // Unit 0 is selected and `mNextTextureUnit` reset to it first, so `setupTexture2D` binds
        // the image to the unit that the sampler reads.
        pGL_impl->glUniform1i(mQuadLocations.sampler, 0);
    }
    setupTexture2D(sprite->getTexture());
    if (ycrcb) {
        VyrnImage2D* image = sprite->getImage();
        const GLint program = static_cast<GLint>(sprite->getConversion().program->getProgramID());
        // Has to follow `setupTexture2D`, which sets the sprite's own filters. Nearest sampling
        // hands the conversion shader the stored values and not blends of neighbouring ones.
        pGL_impl->glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        pGL_impl->glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        const float* texcoords = sprite->getTexCoords();
        const auto uniform = [program](const char* name, float value) {
            const GLint location =
                pGL_impl->glGetUniformLocation(static_cast<GLuint>(program), name);
            if (location >= 0) {
                pGL_impl->glUniform1f(location, value);
            }
        };
        // At least 1, as `du` divides by it. For a frame 512 wide, `du` is 1/512, the step from
        // one texel to the next.
        const float width = static_cast<float>(std::max(image->getWidth(), 1));
        uniform("width", width);
        // Half of the larger t of the second and third corners, as the coordinates lie in (s, t)
        // pairs. If these are 0 and 1, the offset is 0.5.
        uniform("voffset", 0.5f * std::max(texcoords[3], texcoords[5]));
        uniform("du", 1.0f / width);
        uniform("alpha_factor", sprite->getAlphaFactor());
        // An alpha factor of exactly 1 draws the frame opaque, without the cost of blending.
        setFlatBlending(sprite->getAlphaFactor() != 1.0f);
    } else {
        setFlatBlending(sprite->getImage()->isTransparent());
    }
    prepareFlatDrawing();
    m2DFrontFaceSet = true;
    drawQuad(sprite->getCorners(), 2, sprite->getTexCoords());
    if (rotated) {
        pGL_impl->ViewportImpl(saved.x, saved.y, saved.width, saved.height);
    }
    if (ycrcb) {
        end2DRenderingYCrCb(sprite);
    }
}

// Draws all tiles of an image in one 2D layer of its own, so it must be called outside another
// `start2DRendering` and `end2DRendering` pair.
void VyrnVisitorGL2::drawTileImage(VyrnTiledImage* image) {
    if (!image) {
        return;
    }
    start2DRendering();
    renderState().enableState(VyrnRenderState::TEXTURE_2D);
    pGL_impl->glDepthFunc(GL_ALWAYS);
    setFlatBlending(image->isTransparent());
    renderState().disableState(VyrnRenderState::CULL_FACE);
    pGL_impl->glActiveTexture(GL_TEXTURE0);
    mNextTextureUnit = 0;
    if (mQuadLocations.sampler >= 0) {
        pGL_impl->glUniform1i(mQuadLocations.sampler, 0);
    }
    for (const VyrnTiledImage::Tile& tile : image->getTiles()) {
        // A tile without a texture has a negative number and becomes 0, GL's default texture, as a
        // negative value would turn into a huge unsigned name.
        pGL_impl->glBindTexture(GL_TEXTURE_2D,
                                static_cast<GLuint>(std::max(tile.textureNumber, 0)));
        drawQuad(tile.positions[0], 3, tile.texCoords[0]);
    }
    // The depth function was changed behind the cache, so GL goes back to less-or-equal and the
    // cache is told to forget what it believed.
    pGL_impl->glDepthFunc(GL_LEQUAL);
    renderState().forgetDepthFunc();
    end2DRendering();
}

// Sets neither program nor vertex arrays: the caller must have both in place, with at least four
// vertices in strip order and a sampler that reads unit 0.
void VyrnVisitorGL2::drawBookPage(VyrnTexture2D* texture) {
    pGL_impl->setRenderingMode(kRenderingProgrammable);
    mNextTextureUnit = 0;
    setupTexture2D(texture);
    pGL_impl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// Builds the conversion program at the first YCrCb sprite and shares it among all of them. It
// needs the vertex shader from `init2DRendering`; before that call there is no program to hand on,
// and a later attempt tries again while the sprite is not ready.
void VyrnVisitorGL2::init2DRenderingYCrCb(VyrnSprite2D* sprite) {
    if (!hasProgrammableTable() || !sprite || !sprite->isYCrCb() || sprite->isConversionReady()) {
        return;
    }
    EngineUnitScope engineUnit;
    if (!mYCrCbFragmentShader) {
        mYCrCbFragmentShader =
            new VyrnFragmentShader(ShaderYCrCbFragText, nullptr, sizeof ShaderYCrCbFragText, 0);
    }
    if (!mYCrCbProgram && mYCrCbFragmentShader && m2DVertexShader) {
        mYCrCbProgram = new VyrnShaderProgram(m2DVertexShader, mYCrCbFragmentShader);
    }
    sprite->setConversionProgram(mYCrCbProgram);
}

// Switches from the 2D layer to the conversion program and remembers what `end2DRenderingYCrCb`
// has to restore. `mInYCrCb` becomes true only if everything is in place, and `drawSprite2D`
// relies on that to skip a frame it cannot show.
void VyrnVisitorGL2::start2DRenderingYCrCb(VyrnSprite2D* sprite) {
    if (!hasProgrammableTable() || !sprite || !sprite->isYCrCb()) {
        return;
    }
    init2DRenderingYCrCb(sprite);
    VyrnShaderProgram* program = sprite->getConversion().program;
    if (!program || program->getProgramID() <= 0) {
        return;
    }
    // A later set-up or refresh links the program anew, which may place its inputs elsewhere.
    sprite->setConversionProgram(program);
    const VyrnSprite2D::Conversion& conversion = sprite->getConversion();
    pGL_impl->setRenderingMode(kRenderingProgrammable);
    pGL_impl->glGetIntegerv(GL_CURRENT_PROGRAM, &programBeforeYCrCb);
    mLocationsBeforeYCrCb = mQuadLocations;
    // The swap precedes `useQuadProgram`, which enables the locations it finds here and sets the
    // sampler through them.
    mQuadLocations = {conversion.position, conversion.texCoord, conversion.sampler};
    pGL_impl->glUseProgram(static_cast<GLuint>(conversion.program->getProgramID()));
    useQuadProgram(conversion.program);
    renderState().saveState(VyrnRenderState::DEPTH_TEST);
    renderState().disableState(VyrnRenderState::DEPTH_TEST);
    mInYCrCb = true;
}

void VyrnVisitorGL2::end2DRenderingYCrCb(VyrnSprite2D* sprite) {
    if (!mInYCrCb || !sprite || !sprite->isYCrCb()) {
        return;
    }
    mInYCrCb = false;
    // Releases the conversion program's attributes while `mQuadLocations` still names them; only
    // then do the saved locations return.
    releaseQuadAttributes();
    mQuadLocations = mLocationsBeforeYCrCb;
    renderState().restoreState(VyrnRenderState::DEPTH_TEST);
    pGL_impl->glUseProgram(static_cast<GLuint>(programBeforeYCrCb));
    // The 2D layer goes on with its own attributes.
    for (GLint location : {mQuadLocations.position, mQuadLocations.texcoord}) {
        // The arrays are enabled again only if the program given back is the quad program. For
        // another program these locations would mean nothing and the enabled arrays would disturb
        // its draws.
        if (location >= 0 && static_cast<GLuint>(programBeforeYCrCb) ==
                                 static_cast<GLuint>(m2DProgram ? m2DProgram->getProgramID() : 0)) {
            pGL_impl->glEnableVertexAttribArray(static_cast<GLuint>(location));
        }
    }
}

// Prepares an image as a render target: a frame buffer and a 16-bit depth buffer of the same size.
// Nothing is attached yet, which `bindFrameBufferObject` does on each bind. An image without a
// texture record fails.
bool VyrnVisitorGL2::createFrameBufferObject(VyrnImage2D* image) {
    TextureData* record = image ? image->getTexData() : nullptr;
    if (!record) {
        return false;
    }
    // Clears an error left by earlier calls, which the check at the end would otherwise blame on
    // this one.
    pGL_impl->glGetError();
    mNextTextureUnit = 0;
    if (record->renderTarget.valid) {
        // A second call replaces the earlier buffers. They are deleted before new names are
        // written over the old ones, which would otherwise be lost.
        deleteFrameBufferObject(record->renderTarget.frameBuffer, record->renderTarget.depthBuffer);
    }
    pGL_impl->glGenFramebuffers(1, &record->renderTarget.frameBuffer);
    pGL_impl->glGenRenderbuffers(1, &record->renderTarget.depthBuffer);
    // Run before the storage is sized, so that the texture for the colour half is set up and the
    // record's width and height are those in use.
    setImage2D(image);
    pGL_impl->glBindRenderbuffer(GL_RENDERBUFFER, record->renderTarget.depthBuffer);
    pGL_impl->glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, record->width,
                                    record->height);
    if (pGL_impl->glGetError() != GL_NO_ERROR || record->renderTarget.frameBuffer == 0) {
        record->renderTarget.valid = false;
        VYRN_LOG(
            "\t%s %d: createFrameBufferObject: Image2d %p failure in creating a frame buffer "
            "object\n",
            __FILE__, __LINE__, static_cast<void*>(image));
        return false;
    }
    record->renderTarget.valid = true;
    return true;
}

// Directs drawing into an image. Null, or an image without a texture record, goes back to frame
// buffer 0, and that counts as success. The attachments are made anew each time, so a texture that
// was given another name in between is picked up.
bool VyrnVisitorGL2::bindFrameBufferObject(VyrnImage2D* image) {
    const TextureData* record = image ? image->getTexData() : nullptr;
    if (!record) {
        pGL_impl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return true;
    }
    pGL_impl->glBindFramebuffer(GL_FRAMEBUFFER, record->renderTarget.frameBuffer);
    pGL_impl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                     static_cast<GLuint>(std::max(record->textureNumber, 0)), 0);
    pGL_impl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                        record->renderTarget.depthBuffer);
    return true;
}

bool VyrnVisitorGL2::deleteFrameBufferObject(uint32_t frameBuffer, uint32_t depthBuffer) {
    pGL_impl->glGetError();
    pGL_impl->glDeleteFramebuffers(1, &frameBuffer);
    pGL_impl->glDeleteRenderbuffers(1, &depthBuffer);
    if (pGL_impl->glGetError() != GL_NO_ERROR) {
        VYRN_LOG(
            "\t%s %d: deleteFrameBufferObject: failure in deleting a frame buffer object %d "
            "and depth buffer render target %d\n",
            __FILE__, __LINE__, static_cast<int>(frameBuffer), static_cast<int>(depthBuffer));
        return false;
    }
    return true;
}

// Adds the fields of one pixel to running sums, lowest bits first; the last sum is left alone, as
// there is no alpha. The pixel 0xFFFF adds 31, 63 and 31. Sums are 32 bits wide, so four pixels
// cannot overflow them.
void VyrnVisitorGL2::convert565(uint16_t pixel, uint32_t sums[4]) {
    sums[0] += pixel & 0x1F;
    sums[1] += pixel >> 5 & 0x3F;
    sums[2] += pixel >> 11 & 0x1F;
}

void VyrnVisitorGL2::convert5551(uint16_t pixel, uint32_t sums[4]) {
    sums[0] += pixel & 0x1F;
    sums[1] += pixel >> 5 & 0x1F;
    sums[2] += pixel >> 10 & 0x1F;
    sums[3] += pixel >> 15 & 0x1;
}

void VyrnVisitorGL2::convert4444(uint16_t pixel, uint32_t sums[4]) {
    sums[0] += pixel & 0xF;
    sums[1] += pixel >> 4 & 0xF;
    sums[2] += pixel >> 8 & 0xF;
    sums[3] += pixel >> 12 & 0xF;
}

// Averages four pixels into one, rounding down. Packed formats are split into fields first,
// because averaging whole words or their bytes would carry bits from one channel into the next.
// Compressed formats write nothing.
void VyrnVisitorGL2::getNewPixel(uint8_t* out, const uint8_t* const sources[4], int32_t format) {
    const auto words = [&](void (*convert)(uint16_t, uint32_t*), const int32_t* shifts) {
        uint32_t sums[4] = {};
        for (int32_t i = 0; i < 4; ++i) {
            uint16_t pixel;
            // Copied bytewise, as the pixels come from a byte array and need not be aligned for a
            // 16-bit read.
            std::memcpy(&pixel, sources[i], sizeof pixel);
            convert(pixel, sums);
        }
        uint16_t packed = 0;
        for (int32_t c = 0; c < 4; ++c) {
            // Four values of 31, 31, 0 and 0 sum to 62 and give 15. An average cannot exceed the
            // largest input, so it fits its field again.
            packed = static_cast<uint16_t>(packed | (sums[c] / 4) << shifts[c]);
        }
        std::memcpy(out, &packed, sizeof packed);
    };
    switch (format) {
        case VyrnImageBase::kRGB565: {
            // The fourth shift is there to fill the table: its sum stays 0 for this format, so
            // nothing is put beyond bit 15.
            static const int32_t shifts[] = {0, 5, 11, 16};
            words(convert565, shifts);
            break;
        }
        case VyrnImageBase::kRGBA5551: {
            static const int32_t shifts[] = {0, 5, 10, 15};
            words(convert5551, shifts);
            break;
        }
        case VyrnImageBase::kRGBA4444: {
            static const int32_t shifts[] = {0, 4, 8, 12};
            words(convert4444, shifts);
            break;
        }
        case VyrnImageBase::kAlpha:
        case VyrnImageBase::kLuminance:
        case VyrnImageBase::kLuminanceAlpha:
        case VyrnImageBase::kRGB:
        case VyrnImageBase::kRGBA: {
            const int32_t channels = format == VyrnImageBase::kRGBA             ? 4
                                     : format == VyrnImageBase::kRGB            ? 3
                                     : format == VyrnImageBase::kLuminanceAlpha ? 2
                                                                                : 1;
            for (int32_t c = 0; c < channels; ++c) {
                // The bytes are promoted to int before the addition, so the sum of up to 1020 does
                // not wrap: 255, 255, 255 and 254 make 1019, which gives 254.
                out[c] = static_cast<uint8_t>(
                    (sources[0][c] + sources[1][c] + sources[2][c] + sources[3][c]) >> 2);
            }
            break;
        }
        default: break;
    }
}

// Halves an image in both directions. `width` and `height` are those of the result, so `in` must
// hold twice as many pixels each way. Null pointers, sizes below 1 and compressed formats leave
// `out` untouched.
void VyrnVisitorGL2::mipmapArrayCreate(uint8_t* out, int32_t width, int32_t height,
                                       const uint8_t* in, int32_t format) {
    // Bytes per pixel, indexed by the distance of the format from `kAlpha`, so the order must
    // follow that of the format codes. Formats before or after the table fail the range check
    // below.
    static const int32_t bytes[] = {1, 1, 2, 3, 4, 2, 2, 2};
    const uint32_t index = static_cast<uint32_t>(format - VyrnImageBase::kAlpha);
    if (!out || !in || index >= std::size(bytes) || width <= 0 || height <= 0) {
        return;
    }
    const size_t pixel = static_cast<size_t>(bytes[index]);
    const size_t sourceRow = static_cast<size_t>(width) * 2 * pixel;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* top = in + static_cast<size_t>(y) * 2 * sourceRow;
        const uint8_t* bottom = top + sourceRow;
        for (int32_t x = 0; x < width; ++x) {
            // The 2 x 2 block of source pixels under one result pixel. For a 2 x 2 RGBA result a
            // source row has 16 bytes, and result pixel (1, 0) averages the pixels at bytes 8, 12,
            // 24 and 28.
            const uint8_t* sources[4] = {top + 2 * x * pixel, top + (2 * x + 1) * pixel,
                                         bottom + 2 * x * pixel, bottom + (2 * x + 1) * pixel};
            getNewPixel(out + (static_cast<size_t>(y) * width + x) * pixel, sources, format);
        }
    }
}
