/*
 * Shows an image file through a texture that the first load makes, and frees both on reset.
 */
#include "Effects/VyrnParticleTexture.h"

#include "IO/VyrnMyLoader.h"
#include "Image/VyrnImage2D.h"
#include "Image/VyrnTexture2D.h"

void VyrnParticleTexture::load(const char* path) {
    EngineUnitScope engineUnit;
    if (!mTexture) {
        mTexture = new VyrnTexture2D;
        if (!mTexture) {
            return;
        }
    }
    dropImage();
    VyrnMyLoader* loader = VyrnMyLoader::Instance();
    mImage = loader && path ? loader->loadImage(path, kImageByExtension) : nullptr;
    mTexture->setImage(mImage);
}

void VyrnParticleTexture::reset() {
    EngineUnitScope engineUnit;
    dropImage();
    delete mTexture;
    mTexture = nullptr;
}

void VyrnParticleTexture::dropImage() {
    // Detached before deletion, so that the texture does not go on referring to a freed image.
    if (mTexture) {
        mTexture->setImage(nullptr);
    }
    delete mImage;
    mImage = nullptr;
}
