#pragma once

#include <utility>

#include "Image/TextureData.h"
#include "Image/VyrnImageBase.h"

class VyrnRecordReader;

/// A picture in image memory. Those decoded from files have their bottom row first.
///
/// An image owns its pixels until it gets a record in the texture cache; from then on the record
/// holds them, at the same address. Pixels that came from a file may be dropped once uploaded, and
/// whatever needs them reads them again. Every image registers with the graphics context, which
/// uploads it again after a loss of the GL context. When memory runs out, an image has no pixels.
class VyrnImage2D : public VyrnImageBase {
public:
    VyrnImage2D();
    /// Mutable, and filled with 0xFF.
    VyrnImage2D(e_component_type format, int32_t width, int32_t height);
    /// Copies the pixels; null gives 0xFF.
    VyrnImage2D(e_component_type format, int32_t width, int32_t height, const uint8_t* pixels);
    /// Looks each index up in a palette of `paletteBytes` bytes; beyond it lies opaque black.
    /// Without a palette the indices are the pixels.
    VyrnImage2D(e_component_type format, int32_t width, int32_t height, const uint8_t* indices,
                const uint8_t* palette, uint32_t paletteBytes);
    /// The size and the bytes of another image, taken as this format without conversion.
    VyrnImage2D(e_component_type format, VyrnImage2D* source);
    /// Not supported: reports an assertion and leaves the image unregistered and without pixels.
    VyrnImage2D(e_component_type format, int32_t width, int32_t height, uint8_t** rows,
                const uint8_t* palette = nullptr, uint32_t paletteBytes = 0);
    ~VyrnImage2D() override;

    /// These let go of what the image held and start it again as the constructors do. False when
    /// the size is impossible or memory runs out.
    bool init(e_component_type format, int32_t width, int32_t height);
    bool init(e_component_type format, int32_t width, int32_t height, const uint8_t* indices,
              const uint8_t* palette, uint32_t paletteBytes);
    bool init(e_component_type format, VyrnImage2D* source);
    /// A size without pixels, as a render target needs.
    void createEmptyImage(e_component_type format, int32_t width, int32_t height);

    /// Backs the image by a raw or .pvr file in the loader's base directory, and uploads it. When
    /// the file is missing or too short, the status word is kErrImageNotLoaded.
    bool setImage(const char* name, int32_t width, int32_t height, e_component_type format);

    /// The cache record, or null.
    TextureData* getTexData() const { return mRecord; }
    /// Takes over one reference to the record, and its format and size.
    void setTexData(TextureData* record);
    /// The GL texture, or -1.
    int32_t getTextureNumber() const {
        return mRecord ? mRecord->textureNumber : TextureData::kNoTexture;
    }
    /// Empty without a record.
    const char* getFileName() const { return mRecord ? mRecord->fileName : ""; }

    /// The pixels, read again if they were dropped; null when there are none.
    uint8_t* getImageArray() override;
    /// Whether the pixels are in memory right now.
    bool hasPixels() const { return pixelBuffer().data() != nullptr; }
    /// Whether the pixels are those of a file. Only then can they be had again after cleanImage.
    bool isFromFile() const override;
    /// Drops the pixels of a file, also for the images that share them; whatever needs them reads
    /// the file again. Pixels that exist nowhere else are kept.
    void cleanImage() override;
    /// A failure is logged and recorded as kErrImageNotLoaded.
    virtual bool reload() { return loadImageArray(); }
    bool loadImageArray();

    /// Overwrites the first `size` bytes, or all for 0, in place and uploads the image.
    void set(const uint8_t* data, uint32_t size);
    /// Overwrites what lies within the image of a rectangle given in packed rows, and uploads the
    /// image. Others that shared its pixels keep the old ones.
    void set(uint32_t x, uint32_t y, uint32_t width, uint32_t height, const uint8_t* data);
    void updateDriver();

    /// -1 when equal, else the index of the first byte that differs; 0 also for another size.
    int32_t compare(VyrnImage2D* other);
    void swapRGB();
    void flipVertical();
    /// Turns kRGB into kRGB565 and kRGBA into kRGBA4444.
    void compressTo16Bit();

    /// This image when both sides are powers of two. Otherwise a new one, or null, with each side
    /// twice its highest bit; the picture lies in its corner or is stretched over it.
    VyrnImage2D* createPotImage();
    VyrnImage2D* createPotScaledImage();
    /// Twice the highest of the side's lowest twelve bits; 0 when none of them is set.
    static int32_t potSideAbove(int32_t side);
    /// A new image of the given size, or null, that starts with this one's pixel (x, y). What this
    /// one does not cover is 0.
    VyrnImage2D* createSubImage(int32_t x, int32_t y, int32_t width, int32_t height);

    /// Whether binding the image as a target draws into it through a frame buffer object.
    bool isRenderTarget() const { return mRenderTarget; }
    void setRenderTarget(bool target) { mRenderTarget = target; }
    /// The kind of renderer that was active when the image got its record.
    int32_t getRendererKind() const { return mRendererKind; }
    void setRendererKind(int32_t kind) { mRendererKind = kind; }

    /// A file that cannot be read leaves a 0 x 0 image and does not fail the record.
    bool loadMy(VyrnMyLoader* loader) override;
    bool load(VyrnLoader* loader) override;
    VyrnObject3D* createDuplicate() override;

    /// While one lives, the pixels that images allocate for themselves come from the engine's own
    /// unit, whatever unit is current: for pixels that a file's texture record takes over, which
    /// outlives the scene, so that they are handed over rather than copied.
    class EnginePixelsScope {
    public:
        EnginePixelsScope() { ++sEnginePixels; }
        ~EnginePixelsScope() { --sEnginePixels; }
        EnginePixelsScope(const EnginePixelsScope&) = delete;
        EnginePixelsScope& operator=(const EnginePixelsScope&) = delete;
    };

protected:
    /// Gives the image a layout and pixels of its own that are not initialised; null on failure.
    /// A record, if any, is left alone.
    uint8_t* allocatePixels(e_component_type format, int32_t width, int32_t height);
    /// Frees the image's own pixels and clears its layout.
    void discardPixels();
    /// Hands the image's own pixels to its record.
    void movePixelsTo(TextureData& record);
    void setFromFile(bool fromFile) { mFromFile = fromFile; }
    /// Logs and records that the file could not be read again, and gives false.
    bool failToReload() const;
    /// Swaps the record pointer alone, so that a decoder can fill pixels of the image's own.
    TextureData* exchangeRecord(TextureData* record) { return std::exchange(mRecord, record); }
    /// The format and size of the record.
    void takeLayoutOf(const TextureData& record);

private:
    friend class VyrnTextureLoader;

    bool init(bool isMutable, const uint8_t* pixels, const uint8_t* palette, uint32_t paletteBytes);
    void expandPalette(const uint8_t* indices, const uint8_t* palette, uint32_t paletteBytes);
    void releasePixels();
    bool attachFile(const char* name, bool takeFileFormat);
    bool readPixels(VyrnRecordReader& reader);
    uint64_t bytesUploaded() const;
    uint8_t* changePixels();
    bool stopSharing();
    bool choosePotSize(int32_t& width, int32_t& height) const;
    const VyrnPixelBuffer& pixelBuffer() const { return mRecord ? mRecord->pixels : mPixels; }
    VyrnPixelBuffer& pixelBuffer() { return mRecord ? mRecord->pixels : mPixels; }

    static inline uint32_t sEnginePixels = 0;

    TextureData* mRecord = nullptr;
    VyrnPixelBuffer mPixels;
    bool mFromFile = false;
    bool mRenderTarget = false;
    int32_t mRendererKind = 0;
};
