#pragma once

#include "Render/VyrnRenderTypes.h"
#include "Render/VyrnRenderingInformation.h"

class VYRN_gl_implementation;
class VyrnAppearanceBase;
class VyrnBackground;
class VyrnCamera;
class VyrnCollisionMesh;
class VyrnCompositingMode;
class VyrnFog;
class VyrnGraphics3D;
class VyrnGroup;
class VyrnImage2D;
class VyrnLight;
class VyrnMaterial;
class VyrnMesh;
class VyrnMorphingMesh;
class VyrnNode;
class VyrnObject2D;
class VyrnParticleEmitter;
class VyrnPointSpriteMode;
class VyrnPolygonMode;
class VyrnShader;
class VyrnShaderProgram;
class VyrnSkinnedMesh;
class VyrnSprite2D;
class VyrnSprite3D;
class VyrnTexture2D;
class VyrnTiledImage;
class VyrnTransform;
class VyrnTriangleStripArray;
class VyrnVertexBuffer;
class VyrnWidget;

/// The renderer, to which every drawable hands itself. The graphics context holds the active one.
/// A transform may be null wherever one is taken.
class VyrnVisitor : public VyrnAllocated {
public:
    VyrnVisitor(const VyrnVisitor&) = delete;
    VyrnVisitor& operator=(const VyrnVisitor&) = delete;
    virtual ~VyrnVisitor() = default;

    /// Sets the renderer up; a GL context must be current.
    virtual void init(eGfxImpl kind);
    /// Makes the GL table of that kind the active one.
    virtual void setImpl(eGfxImpl kind) = 0;

    /// Draws one submesh, with either kind of appearance. Strips that reach beyond the vertex
    /// arrays are not drawn and record an error.
    virtual void drawTriangleStripArray(VyrnTriangleStripArray* strips, VyrnVertexBuffer* vertices,
                                        VyrnAppearanceBase* appearance) = 0;
    virtual void drawGroup(VyrnGroup* group, const VyrnTransform* transform) = 0;
    /// Multiplies the model-view matrix by the transform.
    virtual void drawNode(VyrnNode* node, const VyrnTransform* transform) = 0;
    /// Sets up the GL light with that index.
    virtual void drawLight(VyrnLight* light, const VyrnTransform* transform, uint32_t index) = 0;
    /// Clears the frame. Null stands for the default background.
    virtual void drawBackground(VyrnBackground* background) = 0;
    virtual void drawCamera(VyrnCamera* camera, const VyrnTransform* transform) = 0;
    virtual void drawSprite3D(VyrnSprite3D* sprite, const VyrnTransform* transform) = 0;
    /// Switches off all GL lights but the last, and the ambient light.
    virtual void resetLights() = 0;

    /// Meshes draw the submeshes that belong to the current pass.
    virtual void drawMesh(VyrnMesh* mesh) = 0;
    virtual void drawSkinnedMesh(VyrnSkinnedMesh* mesh) = 0;
    virtual void initSkinShader(VyrnSkinnedMesh* mesh) = 0;
    virtual void setSkinShaderVars(VyrnSkinnedMesh* mesh) = 0;
    virtual void setSkinShaderOldVars(VyrnSkinnedMesh* mesh) = 0;
    virtual void drawMorphingMesh(VyrnMorphingMesh* mesh) = 0;
    /// As a red wire frame.
    virtual void drawCollisionMesh(VyrnCollisionMesh* mesh) = 0;
    virtual void drawDeformedMesh(VyrnMesh* mesh) = 0;
    virtual void drawWidget(VyrnWidget* widget) = 0;

    /// Binds the texture for fixed-function drawing, uploading its image when needed.
    virtual void setTexture2D(VyrnTexture2D* texture, VyrnMesh* mesh = nullptr) = 0;
    /// Uploads an image that has a cache record but no GL texture yet.
    virtual void setImage2D(VyrnImage2D* image) = 0;
    /// Uploads it whether or not it has one.
    virtual void refreshImage2D(VyrnImage2D* image) = 0;
    /// `format` is an image format of the engine.
    virtual void bindTextureBuffer(int32_t name, const uint8_t* pixels, int32_t format,
                                   int32_t width, int32_t height) = 0;
    /// A new GL texture name; 0 before the renderer is set up.
    virtual int32_t addTexture() = 0;
    /// Leaves -1 in `name`.
    virtual void deleteTexture(int32_t& name) = 0;
    /// The image's pixels are read in its own format.
    virtual void replaceTextureSubImage(VyrnTexture2D* texture, VyrnImage2D* image, int32_t x,
                                        int32_t y) = 0;
    /// The pixels are in the format of the texture's image.
    virtual void replaceTextureSubImage(VyrnTexture2D* texture, const uint8_t* pixels, int32_t x,
                                        int32_t y, int32_t width, int32_t height) = 0;

    virtual void applyAppearance(VyrnAppearanceBase* appearance) = 0;
    virtual void applyMaterial(VyrnMaterial* material) = 0;
    virtual void applyPolygonMode(VyrnPolygonMode* mode) = 0;
    virtual void applyPointSpriteMode(VyrnPointSpriteMode* mode) = 0;
    virtual void applyCompositingMode(VyrnCompositingMode* mode) = 0;
    virtual void applyFog(VyrnFog* fog) = 0;

    /// Sets the camera and the model transform for an immediate draw.
    virtual void preRender(const VyrnTransform* transform, VyrnVertexBuffer* vertices) = 0;
    /// Pushes the model-view matrix and multiplies it by the transform; the other pops it.
    virtual void preTransformRender(const VyrnTransform* transform) = 0;
    virtual void postTransformRender() = 0;
    /// Draws one node of the rendering order; without a transform, at its world transform.
    virtual void render(VyrnNode* node, const VyrnTransform* transform, int32_t layer,
                        eRenderFilter pass) = 0;

    virtual void deleteVertexBufferObject(uint32_t name) = 0;
    virtual void setViewport(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    virtual void setDepthRange(float near, float far) = 0;

    /// The two creations return the GL name, which is 0 before the renderer is set up. A failure
    /// is logged, and a program that does not link is given the name 0. When `*log` holds a text
    /// from VyrnMalloc, GL's log replaces it; `log` may be null. The deletions ignore a name that
    /// GL does not know.
    virtual int32_t createShader(VyrnShader* shader, char** log) = 0;
    virtual void deleteShader(VyrnShader* shader) = 0;
    virtual void deleteShader(int32_t name) = 0;
    virtual int32_t createShaderProgram(VyrnShaderProgram* program, char** log) = 0;
    virtual void deleteShaderProgram(VyrnShaderProgram* program) = 0;
    virtual bool isValidProgram(VyrnShaderProgram* program) = 0;

    virtual void turnLightOff(uint32_t index) = 0;
    /// Two points of three floats, joined in faint green.
    virtual void drawLine(const float* twoPoints) = 0;
    /// Restores the alpha factor and the identity matrix, before an immediate draw.
    virtual void reset() = 0;
    /// Ends a 3D pass.
    virtual void flush() {}

    virtual void enableExtension(uint32_t bits) { mExtensions |= bits; }
    virtual void disableExtension(uint32_t bits) { mExtensions &= ~bits; }
    /// Whether any of the bits is set.
    virtual bool isEnabledExtension(uint32_t bits) const { return (mExtensions & bits) != 0; }
    /// Whether GL lists an extension of exactly that name.
    virtual bool checkSupportedExtension(const char* name) = 0;
    virtual int32_t notifyEvent(int32_t event) { return event; }
    virtual void setRendererPatches(eRendererPatches patches) { mPatches = patches; }

    virtual void init2DRendering() = 0;
    /// 2D objects are drawn between this and end2DRendering.
    virtual void start2DRendering() = 0;
    virtual void draw2DObject(VyrnObject2D* object) = 0;
    virtual void drawSprite2D(VyrnSprite2D* sprite) = 0;
    /// Draws a quad with the current program and attributes.
    virtual void drawBookPage(VyrnTexture2D* texture) = 0;
    virtual void end2DRendering() = 0;
    virtual void drawTileImage(VyrnTiledImage* image) = 0;

    /// Gives an image that has a cache record a frame buffer object with a depth buffer.
    virtual bool createFrameBufferObject(VyrnImage2D* image) = 0;
    virtual bool deleteFrameBufferObject(uint32_t frameBuffer, uint32_t depthBuffer) = 0;
    /// Null returns to the window.
    virtual bool bindFrameBufferObject(VyrnImage2D* image) = 0;

    /// Null draws every emitter.
    virtual void drawParticle(VyrnParticleEmitter* emitter, const VyrnTransform* transform) = 0;
    /// Uploads every registered image again, after the GL context was lost.
    virtual void refreshTextures() {}

    void setGraphics(VyrnGraphics3D* graphics) { mGraphics = graphics; }
    VyrnGraphics3D* getGraphics() const { return mGraphics; }
    eGfxImpl getGfxImpl() const { return mKind; }
    VYRN_gl_implementation* getCurrentRenderer() const { return mCurrentRenderer; }
    eRendererPatches getRendererPatches() const { return mPatches; }
    VyrnRenderingInformation& getRenderingInformation() { return mInformation; }

protected:
    /// Makes the graphics context when it does not exist.
    VyrnVisitor();

    void setCurrentRenderer(eGfxImpl kind, VYRN_gl_implementation* table);

private:
    eRendererPatches mPatches = kPatchNone;
    VyrnGraphics3D* mGraphics;
    uint32_t mExtensions = 0;
    VyrnRenderingInformation mInformation;
    eGfxImpl mKind = kGfxOpenGLES;
    VYRN_gl_implementation* mCurrentRenderer = nullptr;
};
