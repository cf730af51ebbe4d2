#include "Image/TextureData.h"

#include "Render/VyrnGraphics3D.h"
#include "Render/VyrnVisitor.h"

TextureData::~TextureData() {
    VyrnGraphics3D* graphics = VyrnGraphics3D::existing();
    VyrnVisitor* visitor = graphics ? graphics->getVisitor() : nullptr;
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
