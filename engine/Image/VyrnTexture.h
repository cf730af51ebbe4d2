#pragma once

#include "Core/VyrnErrorCode.h"
#include "Scene/VyrnTransformable.h"

class VyrnRecordReader;

/// The filtering of a texture. The transform that it inherits applies to texture coordinates.
class VyrnTexture : public VyrnTransformable {
public:
    enum Filter : int32_t {
        kFilterBaseLevel = 208,
        kFilterLinear = 209,
        kFilterNearest = 210,
        kFilterAnisotropic = 211, ///< An image filter only.
    };

    Filter getLevelFilter() const { return mLevelFilter; }
    Filter getImageFilter() const { return mImageFilter; }
    /// An unknown code leaves its filter as it was.
    void setFiltering(int32_t levelFilter, int32_t imageFilter);

    /// Asks applyDifferedTexture for one upload.
    virtual void setDifferedTexture(bool deferred) { mDeferred = deferred; }
    virtual void applyDifferedTexture() {}

    bool loadMy(VyrnMyLoader* loader) override;
    bool load(VyrnLoader* loader) override;

protected:
    VyrnTexture() = default;

    bool isDeferred() const { return mDeferred; }
    /// Takes the other's filters as they are, known or not.
    void copyFiltering(const VyrnTexture& other);
    /// An object stream's filters, stored as they stand: the renderer takes an unknown code for
    /// linear filtering.
    void readFilterWords(VyrnRecordReader& reader);
    /// An M3G file's filters: a level filter of 208 to 210 and an image filter of 209 or 210, or
    /// the error `whenUnknown`.
    bool readFilterBytes(VyrnRecordReader& reader, VyrnErrorCode whenUnknown);

private:
    bool mDeferred = false;
    Filter mLevelFilter = kFilterBaseLevel;
    Filter mImageFilter = kFilterNearest;
};
