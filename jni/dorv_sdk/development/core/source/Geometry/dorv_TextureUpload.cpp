/*
 * Overwrites the pixels of an existing GL texture in place, after checking that they fit its
 * image. The exact match matters because glTexSubImage2D writes into storage that is already
 * allocated and cannot resize it.
 */
#include "Geometry/dorv_TextureUpload.h"

#include "GL/VYRN_gl_implementation.h"
#include "Geometry/dorv_ConvertFormat.h"
#include "Image/TextureData.h"
#include "Image/VyrnImage2D.h"
#include "Render/VyrnGLRenderState.h"
#include "Scene/dorv_VYRN_Utils.h"

bool dorv_ReplaceTexturePixels(const VyrnImage2D* image, const vexo_uint8* pixels, vexo_int32 width,
                               vexo_int32 height, dorv_ImageFormat format) {
    const VyrnImageBase::e_component_type engineFormat = dorv_ConvertFormat(format);
    if (image == nullptr || pixels == nullptr || image->getWidth() != width ||
        image->getHeight() != height || image->getFormat() != engineFormat) {
        return false;
    }
    if (image->getTextureNumber() == TextureData::kNoTexture) {
        return true;
    }
    // glTexSubImage2D works on the bound texture, so the bind has to come first; it goes through
    // the engine's render state object. Only level 0 is written.
    VyrnGLRenderState::Instance()->setBindTexture(image->getTextureNumber());
    pGL_impl->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height,
                              dorv_VYRN_Utils::ConvertVYRNTextureFormat2GL(engineFormat),
                              dorv_VYRN_Utils::ConvertVYRNTextureType2GL(engineFormat), pixels);
    return true;
}
