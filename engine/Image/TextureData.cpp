/*
 * Destroying a cache record deletes its GL texture and frame buffer through the active visitor;
 * without a visitor it deletes nothing.
 */
#include "Image/TextureData.h"

#include "Image/VyrnActiveVisitor.h"
#include "Render/VyrnVisitor.h"

TextureData::~TextureData() {
    VyrnVisitor* visitor = vyrnActiveVisitor();
    if (!visitor) {
        return;
    }
    if (textureNumber != kNoTexture) {
        visitor->deleteTexture(textureNumber);
    }
    if (renderTarget.valid) {
        visitor->deleteFrameBufferObject(renderTarget.frameBuffer, renderTarget.depthBuffer);
        renderTarget = {};
    }
}
