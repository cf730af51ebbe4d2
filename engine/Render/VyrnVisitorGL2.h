#pragma once

#include <array>
#include <utility>

#include "GL/VYRN_Kwil.h"
#include "Render/VyrnGLRenderState.h"
#include "Render/VyrnVisitor.h"

class VyrnBlender;
class VyrnFragmentShader;
class VyrnShaderAppearance;
class VyrnShaderVariable;
class VyrnStencil;
class VyrnTextureCube;
class VyrnVertexShader;

/// The programmable half of the renderer: shader appearances, the 2D layer, frame buffer objects
/// and particles. It owns the GL tables.
class VyrnVisitorGL2 : public VyrnVisitor {
public:
    /// What the set-up of a texture returns when it bound nothing.
    static constexpr int32_t kNoUnit = -1;

    ~VyrnVisitorGL2() override;

    /// Replaces the owned GL table by a new back end, which setImpl then makes active.
    void init(eGfxImpl kind) override;

    /// Draws nothing unless the appearance is a shader appearance with a linked program.
    void drawTriangleStripArray(VyrnTriangleStripArray* strips, VyrnVertexBuffer* vertices,
                                VyrnAppearanceBase* appearance) override;
    void initSkinShader(VyrnSkinnedMesh*) override {}
    void setSkinShaderVars(VyrnSkinnedMesh*) override {}
    void setSkinShaderOldVars(VyrnSkinnedMesh*) override {}

    void applyAppearance(VyrnAppearanceBase* appearance) override;
    void applyPolygonMode(VyrnPolygonMode* mode) override;
    void applyCompositingMode(VyrnCompositingMode* mode) override;

    int32_t createShader(VyrnShader* shader, char** log) override;
    int32_t createShaderProgram(VyrnShaderProgram* program, char** log) override;
    void deleteShader(VyrnShader* shader) override;
    void deleteShader(int32_t name) override;
    void deleteShaderProgram(VyrnShaderProgram* program) override;
    bool isValidProgram(VyrnShaderProgram* program) override;

    void init2DRendering() override;
    void start2DRendering() override;
    void draw2DObject(VyrnObject2D* object) override;
    void drawSprite2D(VyrnSprite2D* sprite) override;
    void drawBookPage(VyrnTexture2D* texture) override;
    void end2DRendering() override;
    void drawTileImage(VyrnTiledImage* image) override;

    bool createFrameBufferObject(VyrnImage2D* image) override;
    bool deleteFrameBufferObject(uint32_t frameBuffer, uint32_t depthBuffer) override;
    bool bindFrameBufferObject(VyrnImage2D* image) override;

    void drawParticle(VyrnParticleEmitter* emitter, const VyrnTransform* transform) override;
    /// `now` is the particle server's time.
    void drawParticleEmitter(float now, VyrnParticleEmitter* emitter);

    /// The OpenGL ES 2.0 back end ignores what these two set.
    virtual void applyStencil(VyrnStencil* stencil);
    virtual void applyBlender(VyrnBlender* blender);

    /// Gives a YCrCb sprite the conversion program unless it has one. The program lasts as long as
    /// the visitor: a later 2D set-up links it again rather than replacing it.
    virtual void init2DRenderingYCrCb(VyrnSprite2D* sprite);
    virtual void start2DRenderingYCrCb(VyrnSprite2D* sprite);
    virtual void end2DRenderingYCrCb(VyrnSprite2D* sprite);

    /// Both bind the texture to the next free unit and return that.
    int32_t setupTexture2D(VyrnTexture2D* texture);
    int32_t setupTextureCube(VyrnTextureCube* cube);

    /// The program must be current. For a single sampler `value` is the texture itself.
    void setUniformValue(VyrnShaderProgram* program, VyrnShaderVariable* variable, void* value);
    void setupShaderUniforms(VyrnShaderProgram* program, VyrnShaderAppearance* appearance);
    /// Returns how many vertices the shortest array that the program reads holds.
    uint32_t setupVertexAttributes(VyrnShaderProgram* program, VyrnVertexBuffer* vertices);
    void disableVertexAttributes(VyrnShaderProgram* program, VyrnVertexBuffer* vertices);

    static bool VyrnIsRenderEnabled(eGfxImpl kind);

    /// Halves an uncompressed image with a box filter; `width` and `height` are those of `out`.
    static void mipmapArrayCreate(uint8_t* out, int32_t width, int32_t height, const uint8_t* in,
                                  int32_t format);
    /// Averages four pixels into one.
    static void getNewPixel(uint8_t* out, const uint8_t* const sources[4], int32_t format);
    /// Each adds the channels of a pixel to the sums, lowest bits first.
    static void convert565(uint16_t pixel, uint32_t sums[4]);
    static void convert5551(uint16_t pixel, uint32_t sums[4]);
    static void convert4444(uint16_t pixel, uint32_t sums[4]);

protected:
    VyrnVisitorGL2();

    static VyrnGLRenderState& renderState() { return *VyrnGLRenderState::Instance(); }
    VYRN_gl_implementation* getGLTable() const { return mGLTable; }
    VYRN_Kwil& getPlaceholder() { return mPlaceholder; }

    /// Asks GL for the limits of texturing.
    void readTextureLimits();
    /// Binds the texture's image to the active unit with its filters and wrapping, uploading it
    /// when needed. False when there is no image.
    bool bindTexture(VyrnTexture2D* texture);

    /// The appearance's mode, or the default one, which is all that a null appearance has.
    VyrnCompositingMode* compositingModeOf(VyrnAppearanceBase* appearance) const;
    VyrnPolygonMode* polygonModeOf(VyrnAppearanceBase* appearance) const;
    /// An unknown mode changes nothing.
    static void applyBlending(int32_t blending);
    void applyDepthSettings(const VyrnCompositingMode& mode) const;
    /// Sets culling, winding and the perspective hint; false, setting nothing, when GL had the
    /// mode already and nothing is `forced`.
    static bool applyFaces(const VyrnPolygonMode& mode, bool forced = false);

    /// Refuses, with an error, strips that need more than `vertexCount` vertices.
    void drawStrips(const VyrnTriangleStripArray& strips, uint32_t vertexCount,
                    GLenum primitive = GL_TRIANGLE_STRIP);
    /// Undoes what the last mesh may have left in the way of a flat quad.
    static void prepareFlatDrawing();
    /// Blends by source alpha, or not at all.
    static void setFlatBlending(bool blend);
    /// Tells whether 2D drawing has set the front face since the last polygon mode.
    bool takeFrontFaceFlag() { return std::exchange(m2DFrontFaceSet, false); }
    float getMaxAnisotropy() const { return mMaxAnisotropy; }

    // Engine codes to GL values. Unknown codes get the usual defaults.
    static GLenum minifyingFilter(int32_t imageFilter, int32_t levelFilter);
    static GLenum magnifyingFilter(int32_t imageFilter);
    static GLenum wrapping(int32_t code);
    static GLenum formatToGL(int32_t format);
    static GLenum pixelTypeToGL(int32_t format);
    /// Only the four PVRTC formats are uploaded as compressed.
    static bool isCompressedFormat(int32_t format);

private:
    struct QuadLocations {
        GLint position = -1;
        GLint texcoord = -1;
        GLint sampler = -1;
    };

    void setSamplers(GLint location, bool cube, int32_t count, void* value);
    /// A unit for the samplers of one type that have no texture, counted down from the last, so
    /// that no sampler of the other type and no texture of the appearance uses it.
    GLint takeSpareUnit(bool cube);
    int32_t spareUnitCount() const {
        return (mSpareUnits[0] != kNoUnit ? 1 : 0) + (mSpareUnits[1] != kNoUnit ? 1 : 0);
    }
    void uploadCubeFaces(VyrnTextureCube& cube);

    void useQuadProgram(const VyrnShaderProgram* program);
    void releaseQuadAttributes();
    void drawQuad(const float* positions, GLint components, const float* texcoords) const;
    void delete2DPrograms();

    VyrnCompositingMode* mDefaultCompositingMode = nullptr;
    VyrnPolygonMode* mDefaultPolygonMode = nullptr;
    int32_t mNextTextureUnit = 0;
    int32_t mTextureUnitLimit = 8;
    /// The units of the samplers without a texture, 2D and cube, since the last appearance.
    std::array<GLint, 2> mSpareUnits = {kNoUnit, kNoUnit};
    float mMaxAnisotropy = 1.0f;

    VyrnShaderProgram* m2DProgram = nullptr;
    VyrnVertexShader* m2DVertexShader = nullptr;
    VyrnFragmentShader* m2DFragmentShader = nullptr;
    VyrnShaderProgram* mYCrCbProgram = nullptr;
    VyrnFragmentShader* mYCrCbFragmentShader = nullptr;
    /// Of the 2D or conversion program, whichever is in use.
    QuadLocations mQuadLocations;
    QuadLocations mLocationsBeforeYCrCb;
    bool mInYCrCb = false;
    bool m2DFrontFaceSet = false;

    VYRN_gl_implementation* mGLTable = nullptr;
    VYRN_Kwil mPlaceholder;
};
