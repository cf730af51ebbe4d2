#pragma once

#include <array>

#include "Image/VyrnTexture.h"

class VyrnImage2D;

/// A cube map. It owns its GL texture, which the renderer makes on first use, but not its images.
class VyrnTextureCube : public VyrnTexture {
public:
    /// In the order +x, -x, +y, -y, +z, -z.
    using Faces = std::array<VyrnImage2D*, 6>;

    VyrnTextureCube() = default;
    ~VyrnTextureCube() override;

    /// False, and no change, unless there are six squares of one size and format.
    bool setFaces(const Faces& faces);
    const Faces& getFaces() const { return mFaces; }
    bool hasImages() const { return mFaces[0] != nullptr; }

    /// -1 while there is no GL texture. A name made in a context since lost reads as -1, so that
    /// the renderer makes one anew; it is never deleted, since the new context may have given it
    /// to another object.
    int32_t getTextureNumber() const;
    /// The name belongs to the graphics context's current generation.
    void setTextureNumber(int32_t number);
    bool isUploaded() const { return mUploaded; }
    void setUploaded(bool uploaded) { mUploaded = uploaded; }

    VyrnObject3D* createDuplicate() override;

private:
    Faces mFaces = {};
    int32_t mTextureNumber = -1;
    uint32_t mTextureGeneration = 0;
    bool mUploaded = false;
};
