#pragma once

#include "Effects/VyrnEffect.h"
#include "Shader/VyrnOwnedProgram.h"

/// Shows the frame through a surface of water that random drops and touches disturb. The frame is
/// drawn off screen; the waves run on the GPU, at a quarter of its size each way.
class VyrnWaterEffect : public VyrnEffect {
public:
    VyrnWaterEffect();
    ~VyrnWaterEffect() override;

    /// Needs the renderer to be set up. False, with no targets left, for a size whose targets GL
    /// cannot make complete: below 4 pixels on a side or beyond GL's largest texture or
    /// renderbuffer; the frames then go straight to the window.
    bool init(int32_t width, int32_t height) override;
    /// Moves the water one step on and sends the frame to the off-screen target.
    void preRender(int32_t time) override;
    /// Draws that frame into the window.
    void postRender(int32_t time) override;
    /// A touch, counted from the top left, makes a drop; a drag scrolls the water sideways.
    void handleEvent(int32_t type, int32_t x, int32_t y) override;
    void handleEvent(int32_t) override {}
    void destroy() override { DeleteEffectFBO(); }

private:
    /// Frame buffer and renderbuffer names are 0 for none, a texture -1.
    struct Target {
        uint32_t frameBuffer = 0;
        uint32_t depthBuffer = 0;
        int32_t texture = -1;
    };

    struct ShaderParams {
        bool initShaders();
        void reset();

        VyrnOwnedProgram copy;
        VyrnOwnedProgram composite;
        VyrnOwnedProgram drop;
        VyrnOwnedProgram step;
        VyrnOwnedProgram normalMap;
    };

    static constexpr float kNoTouch = -1.0f;

    bool setupEffectGraphics(int32_t width, int32_t height);
    void InitEffectFBO(int32_t halfWidth, int32_t halfHeight);
    bool InitWaterShaders(int32_t halfWidth, int32_t halfHeight);
    void makePrimaryTarget(int32_t halfWidth, int32_t halfHeight);
    void makeWaterTargets(int32_t halfWidth, int32_t halfHeight);
    /// Targets of a context since lost are forgotten, never deleted: the new context may have
    /// given their names to other objects.
    void DeleteEffectFBO();
    /// After a real context loss, makes the targets anew, at rest, at the size that `init` was
    /// given. The graphics context's refresh has linked the programs anew already.
    void remakeLostTargets();
    void BindPrimaryFBO();
    static bool isPossibleSize(int32_t width, int32_t height);
    /// Binds the target and tells whether it is complete; an incomplete one leaves the window's
    /// framebuffer bound.
    static bool checkFBOStatus(const Target& target);
    /// Checks all five, and binds the window's framebuffer again.
    bool targetsComplete() const;
    /// A texture of that size and format, clamped and filtered linearly, bound to the active unit.
    static int32_t makeTexture(int32_t width, int32_t height, uint32_t format, uint32_t type);
    /// A water target at rest: its texture attached, and cleared to the level of still water.
    static Target makeTarget(int32_t width, int32_t height, bool withDepth);
    static void bindTarget(const Target& target);
    static void deleteTarget(Target& target);

    bool isReady() const { return mPrimary.frameBuffer != 0 && mPrimary.depthBuffer != 0; }
    /// Whether the targets' names belong to the graphics context's current generation.
    bool holdsCurrentTargets() const;
    /// Draws the centre triangles into a quarter-size target through a program that reads the
    /// height field of this frame.
    void simulate(const VyrnOwnedProgram& program, const Target& target);
    void renderRandomDrop();
    void RenderDrop(float x, float y, float strength);

    /// The index of the height field that this frame reads; the other one, and the other normal
    /// map, are written.
    uint32_t mSource = 0;
    Target mPrimary;
    Target mHeightFields[2];
    Target mNormalMaps[2];
    /// The graphics context's generation in which the targets were made.
    uint32_t mTargetGeneration = 0;
    ShaderParams mShaders;
    float mTouchX = kNoTouch;
    float mTouchY = kNoTouch;
    float mScrollOffset = 0;
    float mScrollStep = 0;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    int32_t mHalfWidth = 0;
    int32_t mHalfHeight = 0;
    int32_t mQuarterWidth = 0;
    int32_t mQuarterHeight = 0;
    float mHalfTexelX = 0;
    float mHalfTexelY = 0;
    uint64_t mLastDropTime;
    uint32_t mFrameCount = 0;
    float mLastDrop[3] = {};
};
