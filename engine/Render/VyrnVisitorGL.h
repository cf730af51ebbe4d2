#pragma once

#include "Render/VyrnVisitorGL2.h"

class VyrnAppearance;
class VyrnBoundingVolume;
class VyrnTextureCombiner;

/// Joins small textured strips into one indexed draw. Joining is switched off in this engine, so
/// every strip is drawn on its own.
class VyrnConnectedMesh : public VyrnAllocated {
public:
    static constexpr uint32_t kMaxVertices = 50;
    static constexpr uint32_t kMaxIndices = 150;
    static inline bool canConnect = false;

    explicit VyrnConnectedMesh(class VyrnVisitorGL* visitor) : mVisitor(visitor) {}

    /// False when the strip must be drawn by itself.
    bool AddTriStrip(VyrnTriangleStripArray* strips, VyrnVertexBuffer* vertices,
                     const float (*positions)[3], VyrnAppearance* appearance);
    /// Draws what is pending, and empties the batch.
    void Draw();
    void clear();

private:
    float mPositions[kMaxVertices][3] = {};
    int16_t mTexCoords[kMaxVertices][2] = {};
    uint16_t mIndices[kMaxIndices] = {};
    uint32_t mIndexCount = 0;
    uint32_t mVertexCount = 0;
    VyrnTexture2D* mTexture = nullptr;
    int32_t mTextureName = -1;
    VyrnAppearance* mAppearance = nullptr;
    float mTexScaleBias[4] = {1, 0, 0, 0};
    uint32_t mMostIndices = 0;
    uint32_t mMostVertices = 0;
    class VyrnVisitorGL* mVisitor;
};

/// The renderer that the engine uses: the fixed-function pipeline of M3G over the GL table, with
/// shader appearances handed to the programmable half. Under OpenGL ES 2.0 the fixed-function calls
/// reach the built-in program, and are skipped while it is not built.
class VyrnVisitorGL : public VyrnVisitorGL2 {
public:
    explicit VyrnVisitorGL(eGfxImpl kind);
    /// Also destroys the render state.
    ~VyrnVisitorGL() override;

    void init(eGfxImpl kind) override;
    void setImpl(eGfxImpl kind) override;

    void drawTriangleStripArray(VyrnTriangleStripArray* strips, VyrnVertexBuffer* vertices,
                                VyrnAppearanceBase* appearance) override;
    void drawGroup(VyrnGroup* group, const VyrnTransform* transform) override;
    void drawNode(VyrnNode* node, const VyrnTransform* transform) override;
    void drawLight(VyrnLight* light, const VyrnTransform* transform, uint32_t index) override;
    void drawBackground(VyrnBackground* background) override;
    void drawCamera(VyrnCamera* camera, const VyrnTransform* transform) override;
    void drawSprite3D(VyrnSprite3D* sprite, const VyrnTransform* transform) override;
    void resetLights() override;
    void drawMesh(VyrnMesh* mesh) override;
    void drawSkinnedMesh(VyrnSkinnedMesh* mesh) override;
    void drawMorphingMesh(VyrnMorphingMesh* mesh) override;
    void drawCollisionMesh(VyrnCollisionMesh* mesh) override;
    void drawDeformedMesh(VyrnMesh* mesh) override;
    void drawWidget(VyrnWidget* widget) override;

    void setTexture2D(VyrnTexture2D* texture, VyrnMesh* mesh = nullptr) override;
    void setImage2D(VyrnImage2D* image) override;
    void refreshImage2D(VyrnImage2D* image) override;
    void bindTextureBuffer(int32_t name, const uint8_t* pixels, int32_t format, int32_t width,
                           int32_t height) override;
    int32_t addTexture() override;
    void deleteTexture(int32_t& name) override;
    void replaceTextureSubImage(VyrnTexture2D* texture, VyrnImage2D* image, int32_t x,
                                int32_t y) override;
    void replaceTextureSubImage(VyrnTexture2D* texture, const uint8_t* pixels, int32_t x, int32_t y,
                                int32_t width, int32_t height) override;

    void applyAppearance(VyrnAppearanceBase* appearance) override;
    void applyMaterial(VyrnMaterial* material) override;
    void applyPolygonMode(VyrnPolygonMode* mode) override;
    void applyPointSpriteMode(VyrnPointSpriteMode* mode) override;
    void applyCompositingMode(VyrnCompositingMode* mode) override;
    void applyFog(VyrnFog* fog) override;

    void preRender(const VyrnTransform* transform, VyrnVertexBuffer* vertices) override;
    void preTransformRender(const VyrnTransform* transform) override;
    void postTransformRender() override;
    void render(VyrnNode* node, const VyrnTransform* transform, int32_t layer,
                eRenderFilter pass) override;

    void deleteVertexBufferObject(uint32_t name) override;
    void setViewport(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void setDepthRange(float near, float far) override;
    void turnLightOff(uint32_t index) override;
    void drawLine(const float* twoPoints) override;
    void reset() override;
    void flush() override {}
    bool checkSupportedExtension(const char* name) override;
    int32_t notifyEvent(int32_t event) override;

    void init2DRendering() override;
    void start2DRendering() override;
    void draw2DObject(VyrnObject2D* object) override;
    void drawSprite2D(VyrnSprite2D* sprite) override;
    void end2DRendering() override;
    void refreshTextures() override;

    /// Debugging: every normal as a red line of length 60.
    virtual void drawNormals(VyrnVertexBuffer* vertices);
    virtual void drawTriangleStripArrayFixedVerts(VyrnTriangleStripArray* strips,
                                                  VyrnVertexBuffer* vertices,
                                                  VyrnVertexBuffer* second,
                                                  const float (*positions)[3],
                                                  VyrnAppearance* appearance, VyrnMesh* mesh);
    virtual void drawLightNode(VyrnNode* node, const VyrnTransform* transform);
    virtual void drawBoundingBox(VyrnBoundingVolume* volume);
    virtual void applyTextureCombiner(VyrnTextureCombiner* combiner, uint32_t color);
    virtual void checkTexture(VyrnTexture2D* texture);
    virtual void setBackground(VyrnBackground* background);
    /// Reads the frame into an image of the same size, of format RGB or RGBA.
    virtual void captureScreen(VyrnImage2D* image);
    virtual void preNodeRender(VyrnNode* node);
    virtual void preNodeRenderNoTranspose(VyrnNode* node);
    virtual void postNodeRender(VyrnNode* node);
    virtual void setBackgroundColor(bool grey);
    virtual void draw2DMapping(const float* points, int32_t count, const VyrnTransform* transform);
    /// Window pixels from the bottom left; false when the point lies behind the eye.
    virtual bool mapWorldToWindowPoint(const float* world, float* window,
                                       const VyrnTransform* transform);
    virtual void DrawDirectRect(int32_t x, int32_t y, int32_t width, int32_t height,
                                int32_t texture);
    virtual void renderNoTranspose(VyrnNode* node);

    void setDrawMode(int32_t) {}
    void init_GL_funcs() {}
    void drawMeshBBox(VyrnMesh*) {}
    void drawNodeBoundingVolume(VyrnNode* node);
    void drawRect();
    /// Draws the bound texture into a rectangle of the window, in pixels from the bottom left.
    /// `crop` is four (s, t) corners in strip order; null takes the whole texture.
    void drawTexi(int32_t x, int32_t y, int32_t z, int32_t width, int32_t height,
                  const float* crop = nullptr);

    int32_t getCurrentLayer() const { return mCurrentLayer; }
    eRenderFilter getCurrentPass() const { return mCurrentPass; }
    float getCurrentAlpha() const { return mCurrentAlpha; }
    VyrnBackground* getDefaultBackground() const { return mDefaultBackground; }

private:
    friend class VyrnConnectedMesh;

    /// The submeshes of the current pass, from a buffer.
    void drawSubmeshes(VyrnMesh* mesh, VyrnVertexBuffer* vertices);
    /// With `materialColored`, a buffer without colours is coloured by the material's diffuse
    /// colour in place of its default one.
    void drawFixed(VyrnTriangleStripArray* strips, VyrnVertexBuffer* vertices,
                   VyrnAppearanceBase* appearance, const float* positions, bool materialColored);
    void setUpTextureUnits(VyrnAppearance& appearance, VyrnVertexBuffer& vertices);
    void setUpColors(VyrnAppearance& appearance, VyrnVertexBuffer& vertices, bool materialColored);
    void drawClientQuad(const float* positions, GLint components, const float* texcoords);
    /// GL refuses pixels whose format is not the texture's, without reading them.
    void uploadSubImage(VyrnTexture2D* texture, const uint8_t* pixels, int32_t format, int32_t x,
                        int32_t y, int32_t width, int32_t height);
    /// The corners of a sprite's quad in clip space, clamped to the screen; false when its origin
    /// lies behind the eye.
    bool placeSprite(VyrnSprite3D& sprite, const VyrnTransform& world, float* corners);
    /// The image of a background, stretched over the viewport as its crop and modes say.
    void drawBackgroundImage(VyrnBackground& background);
    /// Untextured, unlit lines of one colour from three floats a vertex.
    void startPlainLines(const float* color, const void* positions);
    /// Saves the matrix of `mode` on its stack and makes it the identity; `mode` stays current.
    void pushIdentity(int32_t mode);

    VyrnTransform* mScratch = nullptr;
    VyrnBackground* mDefaultBackground = nullptr;
    bool mMaterialColor = false;
    bool mLightsOn = false;
    VyrnConnectedMesh* mConnectedMesh = nullptr;
    bool mUsesBufferObjects = false;
    float mCurrentAlpha = 1.0f;
    int32_t mCurrentLayer = 0;
    eRenderFilter mCurrentPass = kRenderAll;
};

/// Logs a matrix of sixteen floats, four to a line, for debugging.
void printGLMatrix(const char* title, const float* matrix);
/// Logs a list of floats on one line, for debugging.
void dumpValues(const char* title, const float* values, int32_t count);
