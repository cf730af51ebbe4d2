/*
 * Reads and changes the colours, textures and texture pixels of an appearance, whether it is
 * fixed-function or driven by shader uniforms. The accessors try the fixed-function side first
 * through asFixedFunction or materialOf, then look through the shader's uniform sets, which are
 * empty for null or for another kind of object, so such input falls through without effect. The
 * mesh overloads fetch an appearance by index and hand it on, null included. One table turns a
 * material type into a target or a uniform name, and two parallel tables turn an image format into
 * its GL format and type.
 */
#include <array>
#include <cstring>

#include "Appearance/VyrnAppearance.h"
#include "Appearance/VyrnMaterial.h"
#include "Core/VyrnNumeric.h"
#include "GL/VYRN_gl_implementation.h"
#include "Geometry/VyrnMesh.h"
#include "Image/VyrnImage2D.h"
#include "Image/VyrnTexture2D.h"
#include "Render/VyrnGLRenderState.h"
#include "Render/VyrnGraphics3D.h"
#include "Scene/dorv_VYRN_Utils.h"
#include "Shader/VyrnShaderAppearance.h"
#include "Shader/VyrnShaderUniforms.h"

namespace {

constexpr const char* kTextureUniform = "tex_0";
constexpr const char* kTextureMatrixUniform = "tex_matrix[0]";

/// Where red, green, blue and alpha, the order of a colour uniform, lie in 0xAARRGGBB.
constexpr int kChannelShifts[] = {16, 8, 0, 24};
constexpr float kChannelMax = 255.0f;

// The same colour addressed in two ways: as a target of a fixed-function material and as the name
// of a shader uniform.
struct MaterialColor {
    VyrnMaterial::Target target;
    const char* uniform;
};

/// By EMaterialType.
constexpr MaterialColor kMaterialColors[] = {
    {VyrnMaterial::kAmbient, "material_state.ambient_color"},
    {VyrnMaterial::kDiffuse, "material_state.diffuse_color"},
    {VyrnMaterial::kEmissive, "material_state.emission_color"},
    {VyrnMaterial::kSpecular, "material_state.specular_color"},
};

// How GL is to read client pixels. Both fields stay 0 for a format outside the tables.
struct PixelLayout {
    GLenum format = 0;
    GLenum type = 0;
};

// A type beyond the table falls back to the first row, ambient, so the reference is always valid.
// A negative value becomes huge in the cast to size_t and takes the same path.
const MaterialColor& materialColor(dorv_VYRN_Utils::EMaterialType type) {
    const auto index = static_cast<size_t>(type);
    return kMaterialColors[index < std::size(kMaterialColors) ? index : 0];
}

PixelLayout pixelLayout(int format) {
    // The tables begin at kFirstTableFormat, so that format gives index 0, and the one five above
    // it gives index 5, which pairs GL_RGB with GL_UNSIGNED_SHORT_5_6_5.
    const int index = format - dorv_VYRN_Utils::kFirstTableFormat;
    if (index < 0 || index >= dorv_VYRN_Utils::kTableFormats) {
        return {};
    }
    return {dorv_VYRN_Utils::ms_textureFormatTable[index],
            dorv_VYRN_Utils::ms_textureTypeTable[index]};
}

// Null stands for a null appearance as well as one of another type, so callers need a single test.
// The type has to be compared before the static_cast, which checks nothing itself.
VyrnAppearance* asFixedFunction(VyrnAppearanceBase* appearance) {
    const bool matches =
        appearance != nullptr && appearance->getType() == Object3DType::kAppearance;
    return matches ? static_cast<VyrnAppearance*>(appearance) : nullptr;
}

// Null means either no fixed-function appearance or one without a material. Callers then go on to
// the uniform search, which finds nothing in the second case.
VyrnMaterial* materialOf(VyrnAppearanceBase* appearance) {
    const VyrnAppearance* fixedFunction = asFixedFunction(appearance);
    return fixedFunction != nullptr ? fixedFunction->getMaterial() : nullptr;
}

/// Empty for anything but a shader appearance.
const VyrnShaderAppearance::UniformSets& uniformSetsOf(const VyrnAppearanceBase* appearance) {
    // Static because the function returns a reference, which must outlive the call.
    static const VyrnShaderAppearance::UniformSets none;
    if (appearance == nullptr || appearance->getType() != Object3DType::kShaderAppearance) {
        return none;
    }
    return static_cast<const VyrnShaderAppearance*>(appearance)->getShaderUniforms();
}

// Where a uniform lies: its set and its index within that set. The defaults, null and -1, mean
// that it was not found.
struct Uniform {
    VyrnShaderUniforms* set = nullptr;
    int32_t index = -1;

    /// A file may declare any name with any type.
    bool is(VyrnShaderVariable::Type type) const {
        // The index is tested first because a uniform that was not found has no set to ask.
        return index >= 0 && set->getUniforms()[index]->getType() == type;
    }
};

// The first set that declares the name wins; a uniform of the same name in a later set is not
// reached.
Uniform findUniform(const VyrnAppearanceBase* appearance, const char* name) {
    for (VyrnShaderUniforms* set : uniformSetsOf(appearance)) {
        if (const int32_t index = set->getUniformID(name); index >= 0) {
            return {set, index};
        }
    }
    return {};
}

// Null when the uniform holds no texture or one that is not two-dimensional.
VyrnTexture2D* texture2dOf(const VyrnShaderUniforms& set, int32_t index) {
    VyrnTexture* texture = set.getUniformTexture(index);
    const bool matches = texture != nullptr && texture->getType() == Object3DType::kTexture2D;
    return matches ? static_cast<VyrnTexture2D*>(texture) : nullptr;
}

// Gives the image only if its size and format equal those of the incoming pixels, because these
// are laid over storage that already exists and is not resized. A null texture is accepted.
VyrnImage2D* matchingImage(const VyrnTexture2D* texture, unsigned width, unsigned height,
                           int format) {
    VyrnImage2D* image = texture != nullptr ? texture->getImage() : nullptr;
    const bool matches = image != nullptr && image->getFormat() == format &&
                         static_cast<unsigned>(image->getWidth()) == width &&
                         static_cast<unsigned>(image->getHeight()) == height;
    return matches ? image : nullptr;
}

// Replaces the whole image, in memory and on the GPU. The pixels must be laid out in the image's
// own format and hold at least getByteSize() bytes.
void uploadOver(VyrnImage2D& image, const unsigned char* pixels) {
    // A lost context is refilled from the image's own pixels, which must not fall behind.
    if (image.hasPixels()) {
        // memmove also copes with a caller that passes the image's own array.
        std::memmove(image.getImageArray(), pixels, image.getByteSize());
    }
    // Without a GL texture there is nothing to overwrite, and the copy above is the only effect.
    if (image.getTextureNumber() == TextureData::kNoTexture) {
        return;
    }
    const PixelLayout layout = pixelLayout(image.getFormat());
    // glTexSubImage2D writes into whichever texture is bound, so this has to come first.
    VyrnGLRenderState::Instance()->setBindTexture(image.getTextureNumber());
    pGL_impl->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.getWidth(), image.getHeight(),
                              layout.format, layout.type, pixels);
}

} // namespace

// Ties both ends of the tables to the image formats, so that adding a format inside the range
// fails to compile until kTableFormats follows.
static_assert(dorv_VYRN_Utils::kFirstTableFormat == VyrnImageBase::kAlpha &&
              dorv_VYRN_Utils::kFirstTableFormat + dorv_VYRN_Utils::kTableFormats - 1 ==
                  VyrnImageBase::kPvrtc4RGBA);

// Runs parallel to ms_textureTypeTable: one index picks a value from each, so an entry may only be
// moved or inserted in both at once.
const unsigned dorv_VYRN_Utils::ms_textureFormatTable[kTableFormats] = {
    GL_ALPHA,
    GL_LUMINANCE,
    GL_LUMINANCE_ALPHA,
    GL_RGB,
    GL_RGBA,
    GL_RGB,
    GL_RGBA,
    GL_RGBA,
    GL_RGBA,
    GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG,
    GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG,
    GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG,
    GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG,
};

// Tells apart formats that share a GL format: of the GL_RGBA entries at 4, 6, 7 and 8, index 6
// packs a pixel as 5_5_5_1 and 7 as 4_4_4_4, while 4 and 8 use a byte per channel.
const unsigned dorv_VYRN_Utils::ms_textureTypeTable[kTableFormats] = {
    GL_UNSIGNED_BYTE, GL_UNSIGNED_BYTE,        GL_UNSIGNED_BYTE,          GL_UNSIGNED_BYTE,
    GL_UNSIGNED_BYTE, GL_UNSIGNED_SHORT_5_6_5, GL_UNSIGNED_SHORT_5_5_5_1, GL_UNSIGNED_SHORT_4_4_4_4,
    GL_UNSIGNED_BYTE, GL_UNSIGNED_BYTE,        GL_UNSIGNED_BYTE,          GL_UNSIGNED_BYTE,
    GL_UNSIGNED_BYTE,
};

VyrnAppearanceBase* dorv_VYRN_Utils::GetAppearance(VyrnMesh* mesh, int index) {
    return mesh != nullptr ? mesh->getAppearance(static_cast<uint32_t>(index)) : nullptr;
}

// A shader receives the colour as four floats from 0 to 1. For 0x80FF4000 these are red 1.0, green
// 64 / 255 or about 0.25, blue 0 and alpha 128 / 255 or about 0.5.
void dorv_VYRN_Utils::SetMaterialColor(VyrnAppearanceBase* appearance, EMaterialType type,
                                       vexo_uint32 color) {
    if (VyrnMaterial* material = materialOf(appearance)) {
        material->setColor(materialColor(type).target, color);
    } else if (const Uniform uniform = findUniform(appearance, Convert2ShaderUniform(type));
               uniform.set != nullptr) {
        // The cast to eight bits drops the channels that lie above the wanted one after the shift.
        const auto channel = [color](int i) {
            return static_cast<vexo_uint8>(color >> kChannelShifts[i]) / kChannelMax;
        };
        uniform.set->setUniformValue(uniform.index, channel(0), channel(1), channel(2), channel(3));
    }
}

void dorv_VYRN_Utils::SetMaterialColor(VyrnMesh* mesh, EMaterialType type, vexo_uint32 color,
                                       int index) {
    SetMaterialColor(GetAppearance(mesh, index), type, color);
}

vexo_uint32 dorv_VYRN_Utils::GetMaterialColor(VyrnAppearanceBase* appearance, EMaterialType type) {
    if (const VyrnMaterial* material = materialOf(appearance)) {
        return material->getColor(materialColor(type).target);
    }
    const Uniform uniform = findUniform(appearance, Convert2ShaderUniform(type));
    // The value is read below as four floats, so a uniform of another type must not get through. A
    // missing uniform gives 0 too, which cannot be told from transparent black.
    if (!uniform.is(VyrnShaderVariable::kVec4)) {
        return 0;
    }
    const auto* channel = static_cast<const float*>(uniform.set->getUniformValue(uniform.index));
    vexo_uint32 color = 0;
    for (const int shift : kChannelShifts) {
        // Saturating keeps a float outside 0 to 1 from spilling into a neighbouring channel. The
        // floats 1, 0, 0, 1 come out as 0xFFFF0000.
        color |= vexo_uint32{saturate<vexo_uint8>(*channel++ * kChannelMax)} << shift;
    }
    return color;
}

vexo_uint32 dorv_VYRN_Utils::GetMaterialColor(VyrnMesh* mesh, EMaterialType type, int index) {
    return GetMaterialColor(GetAppearance(mesh, index), type);
}

// The unit counts only for a fixed-function appearance. With a shader, the first set that has a 2D
// texture under kTextureUniform answers.
VyrnTexture2D* dorv_VYRN_Utils::GetTexture2d(VyrnAppearanceBase* appearance, int unit) {
    if (const VyrnAppearance* fixedFunction = asFixedFunction(appearance)) {
        return fixedFunction->getTexture(static_cast<uint32_t>(unit));
    }
    for (const VyrnShaderUniforms* set : uniformSetsOf(appearance)) {
        if (VyrnTexture2D* texture = GetTexture2d(*set)) {
            return texture;
        }
    }
    return nullptr;
}

VyrnTexture2D* dorv_VYRN_Utils::GetTexture2d(VyrnMesh* mesh, int index, int unit) {
    return GetTexture2d(GetAppearance(mesh, index), unit);
}

VyrnTexture2D* dorv_VYRN_Utils::GetTexture2d(const VyrnShaderUniforms& uniforms) {
    return texture2dOf(uniforms, uniforms.getUniformID(kTextureUniform));
}

// As in the getter, a shader appearance ignores the unit and takes the texture in the uniform
// named by kTextureUniform.
void dorv_VYRN_Utils::SetTexture2d(VyrnAppearanceBase* appearance, VyrnTexture2D* texture,
                                   int unit) {
    if (VyrnAppearance* fixedFunction = asFixedFunction(appearance)) {
        fixedFunction->setTexture(static_cast<uint32_t>(unit), texture);
    } else if (const Uniform uniform = findUniform(appearance, kTextureUniform);
               uniform.set != nullptr) {
        uniform.set->setUniformValue(uniform.index, texture);
    }
}

void dorv_VYRN_Utils::SetTexture2d(VyrnMesh* mesh, VyrnTexture2D* texture, int index, int unit) {
    SetTexture2d(GetAppearance(mesh, index), texture, unit);
}

// Returns the texture that was scaled, or null when there is none, in which case no uniform is
// written either.
VyrnTexture2D* dorv_VYRN_Utils::SetTextureScale(VyrnMesh* mesh, float sx, float sy, int index,
                                                int unit) {
    VyrnAppearanceBase* appearance = GetAppearance(mesh, index);
    VyrnTexture2D* texture = GetTexture2d(appearance, unit);
    if (texture == nullptr) {
        return nullptr;
    }
    texture->setScale(sx, sy, 1.0f);
    VyrnTransform scale;
    scale.postScale(sx, sy, 1.0f);
    // A shader gets the scale through its matrix uniform as well. The loop visits all the sets,
    // unlike findUniform, and has nothing to visit for a fixed-function appearance.
    for (VyrnShaderUniforms* set : uniformSetsOf(appearance)) {
        set->setUniformValue(set->getUniformID(kTextureMatrixUniform), &scale);
    }
    return texture;
}

// Overwrites the pixels of images already attached and creates none: an image of another size or
// format is skipped without a report.
void dorv_VYRN_Utils::SetImageBuffer(VyrnAppearanceBase* appearance, const unsigned char* pixels,
                                     unsigned width, unsigned height, int format, int unit) {
    if (pixels == nullptr) {
        return;
    }
    if (asFixedFunction(appearance) != nullptr) {
        if (VyrnImage2D* image =
                matchingImage(GetTexture2d(appearance, unit), width, height, format)) {
            image->set(pixels, 0);
        }
        return;
    }
    // Runs on across the sets, so the unit numbers the samplers of the whole appearance.
    int samplers = 0;
    for (VyrnShaderUniforms* set : uniformSetsOf(appearance)) {
        const auto count = static_cast<int32_t>(set->getUniforms().size());
        for (int32_t i = 0; i < count; ++i) {
            // Other uniforms do not advance the count, since the type test cuts the expression
            // short. With unit 1 the first sampler is passed over, and each later one with a
            // matching image receives the pixels.
            if (!Uniform{set, i}.is(VyrnShaderVariable::kSampler2D) || samplers++ < unit) {
                continue;
            }
            if (VyrnImage2D* image = matchingImage(texture2dOf(*set, i), width, height, format)) {
                uploadOver(*image, pixels);
            }
        }
    }
}

void dorv_VYRN_Utils::SetImageBuffer(VyrnMesh* mesh, const unsigned char* pixels, unsigned width,
                                     unsigned height, int format, int index, int unit) {
    SetImageBuffer(GetAppearance(mesh, index), pixels, width, height, format, unit);
}

// Carries over the compositing and polygon modes alone; the source's material and textures are not
// assigned to the copy. The modes are compared before the assignment, while the copy still has its
// initial one.
VyrnAppearance* dorv_VYRN_Utils::CopyAppearance(VyrnAppearance* source) {
    VyrnAppearance* copy = source != nullptr ? new VyrnAppearance : nullptr;
    if (copy == nullptr) {
        return nullptr;
    }
    // The render list is sorted by compositing mode, so a new one invalidates the order.
    if (copy->getCompositingMode() != source->getCompositingMode()) {
        VyrnGraphics3D::Instance()->getRenderingOrder().resetRenderList();
    }
    copy->setCompositingMode(source->getCompositingMode());
    copy->setPolygonMode(source->getPolygonMode());
    return copy;
}

VyrnShaderAppearance* dorv_VYRN_Utils::CopyAppearance(VyrnShaderAppearance* source) {
    return source != nullptr ? static_cast<VyrnShaderAppearance*>(source->duplicate()) : nullptr;
}

unsigned dorv_VYRN_Utils::ConvertVYRNTextureFormat2GL(int format) {
    return pixelLayout(format).format;
}

unsigned dorv_VYRN_Utils::ConvertVYRNTextureType2GL(int format) {
    return pixelLayout(format).type;
}

int dorv_VYRN_Utils::Convert2VYRN(EMaterialType type) {
    return static_cast<int>(materialColor(type).target);
}

const char* dorv_VYRN_Utils::Convert2ShaderUniform(EMaterialType type) {
    return materialColor(type).uniform;
}
