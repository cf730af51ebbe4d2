#pragma once

#include "Effects/VyrnObject2D.h"
#include "Image/VyrnTexture2D.h"
#include "Shader/VyrnOwnedProgram.h"

/// An image, which the sprite does not own, at a pixel position counted from the bottom left.
class VyrnSprite2D : public VyrnObject2D {
public:
    /// The program that draws a YCrCb image, and its locations.
    struct Conversion {
        VyrnShaderProgram* program = nullptr;
        int32_t position = -1;
        int32_t texCoord = -1;
        int32_t sampler = -1;
    };

    VyrnSprite2D();
    VyrnSprite2D(VyrnImage2D* image, int32_t x, int32_t y);
    /// Leaves the overlay list.
    ~VyrnSprite2D() override;

    void draw(VyrnVisitor* visitor) override;

    VyrnImage2D* getImage() const { return mTexture.getImage(); }
    VyrnTexture2D* getTexture() { return &mTexture; }
    /// Another image than before resets the scale to the overlay list's default.
    void setImage(VyrnImage2D* image);
    /// Loads the image by its extension. The caller deletes it, as getImage gives it.
    void setImage(const char* folder, const char* name);
    /// Changes a part of the GL texture, not the pixels of the image.
    void setPartialImage(int32_t x, int32_t y, const uint8_t* pixels, int32_t width,
                         int32_t height);

    float getScaleX() const { return mScaleX; }
    float getScaleY() const { return mScaleY; }
    void setScale(float scaleX, float scaleY);

    /// The lower left corner, before any rotation.
    int32_t getScreenPositionX() const { return mX; }
    int32_t getScreenPositionY() const { return mY; }
    void setScreenPosition(int32_t x, int32_t y);
    /// From -1 to 1 across the device.
    void setScreenRelativePosition(float x, float y);

    /// The part of the image that fills the rectangle: in pixels of the image, which must be set,
    /// or as the fraction of it that is shown from its origin.
    void setCrop(int32_t x, int32_t y, int32_t width, int32_t height);
    void setCropPercentage(float u, float v);

    /// Degrees, anticlockwise about the centre.
    float getRotation() const { return mRotation; }
    void setRotation(float degrees);
    void setFlipVertical(bool flip);

    float getAlphaFactor() const { return mAlphaFactor; }
    void setAlphaFactor(float alpha) { mAlphaFactor = alpha; }

    /// Recomputes the corners for the size of the device, or for the size given.
    void updateDrawPosition();
    void updateDrawPosition(int32_t deviceWidth, int32_t deviceHeight);
    /// A strip of four (x, y) in normalised device coordinates, and their (s, t). A turned sprite
    /// is placed in the square viewport of the device's longer side, in which the renderer draws
    /// it so that it keeps its proportions.
    const float* getCorners() const { return mCorners[0]; }
    const float* getTexCoords() const { return mTexCoords[0]; }

    bool isYCrCb() const { return mYCrCb; }
    void setYCrCb(bool convert) { mYCrCb = convert; }
    bool isConversionReady() const { return mConversion.program != nullptr; }
    const Conversion& getConversion() const { return mConversion; }
    /// Borrows a program and, when it is linked, looks up its locations.
    void setConversionProgram(VyrnShaderProgram* program);
    /// Builds a conversion program of the sprite's own, if it needs one and has none.
    void initAlternate2DRendering(const char* vertexSource, const uint32_t* vertexBinary,
                                  int32_t vertexWords, const char* fragmentSource,
                                  const uint32_t* fragmentBinary, int32_t fragmentWords);

private:
    struct TexRect {
        float s0 = 0;
        float t0 = 0;
        float s1 = 1;
        float t1 = 1;
    };

    void updateTexCoords();

    int32_t mX = 0;
    int32_t mY = 0;
    int32_t mFarX = 0;
    int32_t mFarY = 0;
    float mScaleX = 1;
    float mScaleY = 1;
    TexRect mCrop;
    bool mFlipVertical = false;
    float mRotation = 0;
    VyrnTexture2D mTexture;
    float mCorners[4][2] = {};
    float mTexCoords[4][2] = {};
    float mAlphaFactor = 1;
    bool mYCrCb = false;
    Conversion mConversion;
    VyrnOwnedProgram mOwnedProgram;
};
