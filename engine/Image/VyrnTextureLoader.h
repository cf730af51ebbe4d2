#pragma once

#include "Core/VyrnSingleton.h"
#include "Core/VyrnStl_Hash.h"
#include "Image/TextureData.h"

class VyrnFormatedImage;
class VyrnImage2D;

/// The texture cache: one counted record for each image file, by name, and one for each image from
/// memory that a texture uses. Every record handed out is given back through RemoveImage.
class VyrnTextureLoader : public VyrnSingleton<VyrnTextureLoader> {
public:
    /// The record of a .pvr file, or of the first `size` bytes of a raw file, in the loader's base
    /// directory. Null, with the status word kErrUnreadableFile, when it is missing or too short.
    TextureData* LoadTexture(const char* name, uint32_t size);

    /// Binds the image to the record of an encoded file, which it decodes and uploads unless it is
    /// cached. Null when that fails.
    TextureData* LoadTexture(const char* path, VyrnFormatedImage* image, int32_t);

    /// Moves the pixels of an image without a record into a new one, and uploads them. `name` may
    /// be null. Null when memory runs out.
    TextureData* LoadTexture(VyrnImage2D* image, int32_t, const char* name);

    /// Gives back one use; true when it was the last and the record is gone.
    bool RemoveImage(TextureData* record);

    /// Reads the pixels of a raw or .pvr record again; false when the file no longer has them.
    static bool rereadPixels(TextureData& record);

    uint32_t getRecordCount() const { return mRecords.size(); }
    void refreshTextures() {}

private:
    void bindAndUpload(VyrnImage2D& image, TextureData& record);
    void enter(TextureData& record);

    VyrnStl_Hash<const char*, TextureData*> mRecords;
};
