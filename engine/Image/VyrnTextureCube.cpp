/*
 * Ties six face images to one GL texture. The texture's name is stamped with the context
 * generation when it is set, and each read through getTextureNumber compares that stamp with the
 * current generation. The destructor reads it the same way.
 */
#include "Image/VyrnTextureCube.h"

#include "Image/VyrnActiveVisitor.h"
#include "Image/VyrnImage2D.h"
#include "Render/VyrnGraphics3D.h"
#include "Render/VyrnVisitor.h"

namespace {

// Gives 0 while there is no graphics object. That matches a new cube's generation, whose number is
// still -1.
uint32_t currentContextGeneration() {
    const VyrnGraphics3D* graphics = VyrnGraphics3D::existing();
    return graphics ? graphics->getContextGeneration() : 0;
}

} // namespace

VyrnTextureCube::~VyrnTextureCube() {
    VyrnVisitor* visitor = vyrnActiveVisitor();
    if (visitor && getTextureNumber() != TextureData::kNoTexture) {
        visitor->deleteTexture(mTextureNumber);
    }
}

int32_t VyrnTextureCube::getTextureNumber() const {
    return mTextureGeneration == currentContextGeneration() ? mTextureNumber
                                                            : TextureData::kNoTexture;
}

void VyrnTextureCube::setTextureNumber(int32_t number) {
    mTextureNumber = number;
    mTextureGeneration = currentContextGeneration();
}

bool VyrnTextureCube::setFaces(const Faces& faces) {
    const VyrnImage2D* first = faces[0];
    // The first face must be square, and the others are measured against it: one 32 x 32 face
    // among 64 x 64 ones refuses the whole set.
    if (!first || first->getWidth() <= 0 || first->getWidth() != first->getHeight()) {
        return false;
    }
    for (const VyrnImage2D* face : faces) {
        if (!face || face->getWidth() != first->getWidth() ||
            face->getHeight() != first->getHeight() || face->getFormat() != first->getFormat()) {
            return false;
        }
    }
    mFaces = faces;
    // The GL texture may still hold the old faces.
    mUploaded = false;
    return true;
}

VyrnObject3D* VyrnTextureCube::createDuplicate() {
    auto* cube = new VyrnTextureCube;
    if (!cube) {
        return nullptr;
    }
    cube->copy(this);
    cube->copyFiltering(*this);
    // The duplicate makes a GL texture of its own on first use.
    cube->mFaces = mFaces;
    return cube;
}
