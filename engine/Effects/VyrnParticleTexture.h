#pragma once

class VyrnImage2D;
class VyrnTexture2D;

/// A texture together with the image file that it shows, both in the engine's own memory unit.
class VyrnParticleTexture {
public:
    VyrnParticleTexture() = default;
    VyrnParticleTexture(const VyrnParticleTexture&) = delete;
    VyrnParticleTexture& operator=(const VyrnParticleTexture&) = delete;
    ~VyrnParticleTexture() { reset(); }

    /// A file that cannot be read leaves the texture without an image.
    void load(const char* path);
    void reset();

    /// Null before the first load.
    VyrnTexture2D* get() const { return mTexture; }

private:
    void dropImage();

    VyrnTexture2D* mTexture = nullptr;
    VyrnImage2D* mImage = nullptr;
};
