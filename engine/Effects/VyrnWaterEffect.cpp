/*
 * Runs a small wave simulation on the GPU and draws the rendered frame through it. preRender steps
 * the water from one height field into the other, makes a slope map, adds drops to the new field
 * and leaves the off-screen frame target bound; the scene is then drawn into that, and postRender
 * blends it with the slope map into framebuffer 0. The two calls share mSource, which postRender
 * flips at the end, so they have to come in pairs and in that order. handleEvent stores a touch or
 * a scroll step that these calls use up.
 */
#include "Effects/VyrnWaterEffect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "GL/VYRN_gl_implementation.h"
#include "Render/VyrnGLRenderState.h"
#include "Render/VyrnGraphics3D.h"
#include "Render/VyrnVisitor.h"
#include "Shader/VyrnFragmentPrecision.h"
#include "Shader/VyrnShaderProgram.h"
#include "VyrnPorting.h"

namespace {

/// Still water: the height and the velocity at rest, and no slope.
constexpr uint32_t kRestColor = 0x80808080;
constexpr float kTouchStrength = 0.5f;
constexpr uint32_t kBurstDrops = 10;
/// The frames, counted from the first, after which a burst of drops falls.
constexpr uint32_t kFirstBurst = 10;
constexpr uint32_t kSecondBurst = 100;
constexpr double kDropRadius = 0.075;
constexpr uint32_t kDropCorners = 8;
/// The drop's corners are placed with pi to four places.
constexpr double kDropPi = 3.1416;
constexpr double kRandomScale = 1.0 / 2147483648.0;

/// Floats a vertex: x, y and z.
constexpr uint32_t kVertexSize = 3;
constexpr uint32_t kQuadVertices = 6;
const float kScreenQuad[kQuadVertices * kVertexSize] = {
    -1, -1, 1, 1, -1, 1, -1, 1, 1, 1, -1, 1, 1, 1, 1, -1, 1, 1,
};

// Four triangles that meet at the centre and together cover the whole target. The texture
// coordinates below follow the same corners in the same order, as 0.5 * x + 0.5.
constexpr uint32_t kCenterVertices = 12;
const float kCenterTriangles[kCenterVertices * kVertexSize] = {
    -1, -1, 1, 0, 0, 1, 1, -1, 1, -1, -1, 1, -1, 1, 1, 0, 0,  1,
    -1, 1,  1, 1, 1, 1, 0, 0,  1, 0,  0,  1, 1,  1, 1, 1, -1, 1,
};
const float kCenterTexCoords[kCenterVertices * 2] = {
    0, 0, 0.5f, 0.5f, 1, 0, 0, 0, 0, 1, 0.5f, 0.5f, 0, 1, 1, 1, 0.5f, 0.5f, 0.5f, 0.5f, 1, 1, 1, 0,
};

// Every value of the water is kept in two 8-bit channels, offset by 0.5 so that 0.5 means rest.
#define WATER_PACKING                                                \
    "vec2 pack(float v) {\n"                                         \
    "    return vec2(floor(v * 255.0) / 255.0, fract(v * 255.0));\n" \
    "}\n"                                                            \
    "float unpack(vec2 channels) {\n"                                \
    "    return channels.x + channels.y * 0.0034;\n"                 \
    "}\n"

const char kScreenVertexShader[] = R"(
attribute vec4 vtx_array;
varying vec2 v_coord;

void main() {
    gl_Position = vtx_array;
    v_coord = 0.5 * vtx_array.xy + 0.5;
}
)";

const char kFieldVertexShader[] = R"(
attribute vec4 vtx_array;
attribute vec2 uvs_array;
varying vec2 v_coord;

void main() {
    gl_Position = vtx_array;
    v_coord = uvs_array;
}
)";

const char kCopyFragmentShader[] = VYRN_HIGHEST_FRAGMENT_PRECISION R"(
uniform sampler2D Env;
varying vec2 v_coord;

void main() {
    gl_FragColor = texture2D(Env, v_coord);
}
)";

// The slope map gives the normal's x and z; a smaller fixed y than 0.04 would make the waves look
// steeper. On flat water the normal is (0, 1, 0), so d is about 0.577 and the frame is shown at
// 0.6 + 0.3 * 0.577, or 0.77 of its brightness, while the highlight, 0.816 to the power 64, is
// practically zero. fract makes the map wrap as it scrolls, since the texture itself is clamped.
const char kCompositeFragmentShader[] = VYRN_HIGHEST_FRAGMENT_PRECISION R"(
uniform vec2 uOffset;
uniform sampler2D Env;
uniform sampler2D Tex;
varying vec2 v_coord;

void main() {
    vec4 s = texture2D(Env, fract(v_coord + uOffset));
    float slopeX = s.r + s.g * 0.0034 - 0.5;
    float slopeY = s.b + s.a * 0.0034 - 0.5;
    vec3 n = normalize(vec3(slopeX, 0.04, slopeY));
    vec3 l = normalize(vec3(-100.0, 100.0, 100.0));
    vec3 v = normalize(vec3(0.0, 100.0, -100.0));
    float d = dot(n, l);
    vec3 r = normalize(2.0 * n * d - l);
    float e = max(0.0, dot(r, v));
    vec4 base = texture2D(Tex, v_coord + vec2(0.0035, 0.0035) * max(0.0, d));
    gl_FragColor = vec4(0.6, 0.6, 0.6, 1.0) * base + vec4(0.3, 0.3, 0.3, 1.0) * d * base +
                   vec4(1.0, 1.0, 0.6, 1.0) * pow(e, 64.0);
}
)";

// The drop replaces the water under it rather than adding to it. uOffset.x carries the strength;
// above 0.5 the height passes 1.0 and is clamped in the upper channel when stored.
const char kDropFragmentShader[] = VYRN_HIGHEST_FRAGMENT_PRECISION WATER_PACKING
    "uniform vec2 uOffset;\n"
    "void main() {\n"
    "    gl_FragColor = vec4(pack(0.5 + uOffset.x), pack(0.5));\n"
    "}\n";

// The height is pulled toward the mean of four taps around it, and both values are damped. With a
// height of 0.6, taps of 0.5 and no velocity, force is -0.4, velocity becomes -0.04 and the height
// above rest falls from 0.1 to 0.076; after damping about 0.575 is stored. Taps near the left or
// right edge are moved to the other side by hand because the texture is clamped.
const char kStepFragmentShader[] =
    "precision mediump float;\n"
    "uniform vec2 uOffset;\n"
    "uniform sampler2D Env;\n"
    "varying vec2 v_coord;\n" WATER_PACKING
    "// The field wraps from its right edge to its left.\n"
    "float heightAt(vec2 tap) {\n"
    "    if (tap.x > 0.997) {\n"
    "        tap.x = 0.002083;\n"
    "    } else if (tap.x < 0.003) {\n"
    "        tap.x = 0.9979167;\n"
    "    }\n"
    "    return unpack(texture2D(Env, tap).rg);\n"
    "}\n"
    "void main() {\n"
    "    vec4 here = texture2D(Env, v_coord);\n"
    "    float height = unpack(here.rg);\n"
    "    float velocity = unpack(here.ba);\n"
    "    vec2 a = 0.5 * uOffset;\n"
    "    float force = heightAt(v_coord + vec2(a.x, a.y)) + heightAt(v_coord + vec2(-a.x, a.y)) +\n"
    "                  heightAt(v_coord + vec2(a.x, -a.y)) + heightAt(v_coord + vec2(-a.x, -a.y)) "
    "-\n"
    "                  4.0 * height;\n"
    "    height -= 0.5;\n"
    "    velocity -= 0.5;\n"
    "    velocity += 0.1 * force;\n"
    "    height += 0.6 * velocity;\n"
    "    height *= 0.985;\n"
    "    velocity *= 0.985;\n"
    "    gl_FragColor = vec4(pack(height + 0.5), pack(velocity + 0.5));\n"
    "}\n";

// The slopes are differences between four taps of the upper height channel, offset by 0.5 like the
// heights. The field is read upside down: a touch at the top of the window is drawn at y = -1, the
// field's first row, and this flip brings it back to the top.
const char kNormalMapFragmentShader[] = VYRN_HIGHEST_FRAGMENT_PRECISION
    "uniform vec2 uOffset;\n"
    "uniform sampler2D Env;\n"
    "varying vec2 v_coord;\n" WATER_PACKING
    "void main() {\n"
    "    vec2 c = vec2(v_coord.x, 1.0 - v_coord.y);\n"
    "    vec2 a = 0.5 * uOffset;\n"
    "    float topLeft = texture2D(Env, c + vec2(-a.x, -a.y)).r;\n"
    "    float topRight = texture2D(Env, c + vec2(a.x, -a.y)).r;\n"
    "    float bottomLeft = texture2D(Env, c + vec2(-a.x, a.y)).r;\n"
    "    float bottomRight = texture2D(Env, c + vec2(a.x, a.y)).r;\n"
    "    float first = 0.25 * (topLeft + topRight - bottomLeft - bottomRight);\n"
    "    float second = 0.25 * (topLeft - topRight + bottomLeft - bottomRight);\n"
    "    gl_FragColor = vec4(pack(first + 0.5), pack(second + 0.5));\n"
    "}\n";

#undef WATER_PACKING

VyrnGLRenderState& renderState() {
    return *VyrnGLRenderState::Instance();
}

/// The context's visitor; none once the engine has shut down, when there is no GL left to free.
VyrnVisitor* visitor() {
    const VyrnGraphics3D* graphics = VyrnGraphics3D::existing();
    return graphics ? graphics->getVisitor() : nullptr;
}

uint32_t currentContextGeneration() {
    const VyrnGraphics3D* graphics = VyrnGraphics3D::existing();
    return graphics ? graphics->getContextGeneration() : 0;
}

/// What a pass must not inherit from the frame: culling, blending and the depth test.
void isolatePass() {
    renderState().disableState(VyrnRenderState::CULL_FACE);
    renderState().disableState(VyrnRenderState::BLEND);
    renderState().disableState(VyrnRenderState::DEPTH_TEST);
}

/// 0 for a program that did not link, with which a pass draws nothing.
GLuint programName(const VyrnOwnedProgram& program) {
    const VyrnShaderProgram* linked = program.get();
    return linked && linked->getProgramID() > 0 ? static_cast<GLuint>(linked->getProgramID()) : 0;
}

/// Feeds an attribute from a client array; gives the location, or -1 when the program lacks it.
GLint feed(GLuint program, const char* name, GLint components, const float* values) {
    const GLint location = pGL_impl->glGetAttribLocation(program, name);
    if (location >= 0) {
        // The pointer goes to client memory, so the array has to live until the draw call, and no
        // array buffer may be bound. GL fills in the missing w as 1.
        pGL_impl->glVertexAttribPointer(static_cast<GLuint>(location), components, GL_FLOAT,
                                        GL_FALSE, 0, values);
        pGL_impl->glEnableVertexAttribArray(static_cast<GLuint>(location));
    }
    return location;
}

void unfeed(GLint location) {
    if (location >= 0) {
        pGL_impl->glDisableVertexAttribArray(static_cast<GLuint>(location));
    }
}

// The program has to be in use already, as glUniform1i writes to the current one, and the given
// unit stays active afterwards. OpenGL ES 2 needs clamping and filters without mipmaps to sample
// sides that are not powers of two.
void setSampler(GLuint program, const char* name, GLint unit, int32_t texture) {
    pGL_impl->glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    renderState().setBindTexture(texture);
    pGL_impl->glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    pGL_impl->glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    pGL_impl->glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    pGL_impl->glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    pGL_impl->glUniform1i(pGL_impl->glGetUniformLocation(program, name), unit);
}

float randomUnit() {
    return static_cast<float>(static_cast<double>(lrand48()) * kRandomScale);
}

} // namespace

// Building stops at the first program that fails; a pass whose program is not linked draws
// nothing.
bool VyrnWaterEffect::ShaderParams::initShaders() {
    return copy.build({kScreenVertexShader}, {kCopyFragmentShader}) &&
           composite.build({kScreenVertexShader}, {kCompositeFragmentShader}) &&
           drop.build({kScreenVertexShader}, {kDropFragmentShader}) &&
           step.build({kFieldVertexShader}, {kStepFragmentShader}) &&
           normalMap.build({kFieldVertexShader}, {kNormalMapFragmentShader});
}

void VyrnWaterEffect::ShaderParams::reset() {
    copy.reset();
    composite.reset();
    drop.reset();
    step.reset();
    normalMap.reset();
}

VyrnWaterEffect::VyrnWaterEffect() : mLastDropTime(pVyrnPorting ? pVyrnPorting->uptime() : 0) {}

VyrnWaterEffect::~VyrnWaterEffect() {
    // Targets that destroy has already deleted are marked as none, so nothing is deleted twice;
    // the programs, which destroy leaves alone, go here.
    DeleteEffectFBO();
    mShaders.reset();
}

bool VyrnWaterEffect::init(int32_t width, int32_t height) {
    return setupEffectGraphics(width, height);
}

bool VyrnWaterEffect::setupEffectGraphics(int32_t width, int32_t height) {
    // A new size replaces the targets of the old one, also when it is refused.
    DeleteEffectFBO();
    if (!isPossibleSize(width, height)) {
        return false;
    }
    mWidth = width;
    mHeight = height;
    // Halving rounds down, so the frame target can be a pixel smaller than the window: a width of
    // 1281 gives a half of 640, a target 1280 wide and water 320 wide.
    mHalfWidth = width / 2;
    mHalfHeight = height / 2;
    InitEffectFBO(mHalfWidth, mHalfHeight);
    if (!targetsComplete()) {
        DeleteEffectFBO();
        return false;
    }
    pGL_impl->ViewportImpl(0, 0, width, height);
    return true;
}

bool VyrnWaterEffect::isPossibleSize(int32_t width, int32_t height) {
    // The water runs at a quarter of the screen each way, and needs a pixel of it at least. The
    // largest target is the frame's own, as large as the screen rounded down to even sides.
    constexpr int32_t kSmallestSide = 4;
    GLint largestTexture = 0;
    GLint largestRenderbuffer = 0;
    pGL_impl->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largestTexture);
    pGL_impl->glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largestRenderbuffer);
    // The frame target has a texture for colour and a renderbuffer of the same size for depth, so
    // the smaller limit counts.
    const int32_t largest = std::min(largestTexture, largestRenderbuffer);
    return width >= kSmallestSide && height >= kSmallestSide && width / 2 * 2 <= largest &&
           height / 2 * 2 <= largest;
}

bool VyrnWaterEffect::targetsComplete() const {
    bool complete = true;
    for (const Target* target :
         {&mPrimary, &mHeightFields[0], &mHeightFields[1], &mNormalMaps[0], &mNormalMaps[1]}) {
        // The check also attaches the texture and the depth buffer through bindTarget, which for
        // the frame target happens here for the first time. After one failure the rest are
        // skipped.
        complete = complete && checkFBOStatus(*target);
    }
    pGL_impl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
}

int32_t VyrnWaterEffect::makeTexture(int32_t width, int32_t height, uint32_t format,
                                     uint32_t type) {
    VyrnVisitor* drawer = visitor();
    const int32_t texture = drawer ? drawer->addTexture() : -1;
    renderState().setBindTexture(texture);
    // Null pixels reserve storage with undefined contents, so the texture has to be cleared or
    // drawn before it is read.
    pGL_impl->glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format,
                           type, nullptr);
    pGL_impl->glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    pGL_impl->glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    pGL_impl->glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    pGL_impl->glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return texture;
}

void VyrnWaterEffect::InitEffectFBO(int32_t halfWidth, int32_t halfHeight) {
    makePrimaryTarget(halfWidth, halfHeight);
    InitWaterShaders(halfWidth, halfHeight);
}

void VyrnWaterEffect::makePrimaryTarget(int32_t halfWidth, int32_t halfHeight) {
    // This forgets the old names without deleting them, so DeleteEffectFBO has to run first. The
    // generation noted here also stands for the water targets, which are made right after.
    mPrimary = {};
    mTargetGeneration = currentContextGeneration();
    pGL_impl->glGenFramebuffers(1, &mPrimary.frameBuffer);
    pGL_impl->glGenRenderbuffers(1, &mPrimary.depthBuffer);
    pGL_impl->glBindRenderbuffer(GL_RENDERBUFFER, mPrimary.depthBuffer);
    pGL_impl->glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, 2 * halfWidth,
                                    2 * halfHeight);
    pGL_impl->glActiveTexture(GL_TEXTURE0);
    mPrimary.texture = makeTexture(2 * halfWidth, 2 * halfHeight, GL_RGB, GL_UNSIGNED_SHORT_5_6_5);
}

VyrnWaterEffect::Target VyrnWaterEffect::makeTarget(int32_t width, int32_t height, bool withDepth) {
    Target target;
    pGL_impl->glGenFramebuffers(1, &target.frameBuffer);
    if (withDepth) {
        pGL_impl->glGenRenderbuffers(1, &target.depthBuffer);
        pGL_impl->glBindRenderbuffer(GL_RENDERBUFFER, target.depthBuffer);
        pGL_impl->glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
    }
    target.texture = makeTexture(width, height, GL_RGBA, GL_UNSIGNED_BYTE);
    bindTarget(target);
    pGL_impl->glClear(withDepth ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT);
    return target;
}

bool VyrnWaterEffect::InitWaterShaders(int32_t halfWidth, int32_t halfHeight) {
    makeWaterTargets(halfWidth, halfHeight);
    return mShaders.initShaders();
}

void VyrnWaterEffect::makeWaterTargets(int32_t halfWidth, int32_t halfHeight) {
    mQuarterWidth = halfWidth / 2;
    mQuarterHeight = halfHeight / 2;
    // makeTarget clears with whatever colour is set, so this has to come before the loops, or the
    // water would not start level.
    renderState().setClearColor(kRestColor);
    pGL_impl->glActiveTexture(GL_TEXTURE0);
    for (Target& field : mHeightFields) {
        field = makeTarget(mQuarterWidth, mQuarterHeight, true);
    }
    for (Target& map : mNormalMaps) {
        map = makeTarget(mQuarterWidth, mQuarterHeight, false);
    }
    pGL_impl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void VyrnWaterEffect::bindTarget(const Target& target) {
    pGL_impl->glBindFramebuffer(GL_FRAMEBUFFER, target.frameBuffer);
    pGL_impl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                     static_cast<GLuint>(target.texture < 0 ? 0 : target.texture),
                                     0);
    if (target.depthBuffer != 0) {
        pGL_impl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                            target.depthBuffer);
    }
}

// Textures come from the visitor's addTexture and so go back through its deleteTexture. Resetting
// the target at the end makes a second call do nothing.
void VyrnWaterEffect::deleteTarget(Target& target) {
    if (VyrnVisitor* drawer = visitor(); drawer && target.texture != -1) {
        drawer->deleteTexture(target.texture);
    }
    if (target.frameBuffer != 0) {
        pGL_impl->glDeleteFramebuffers(1, &target.frameBuffer);
    }
    if (target.depthBuffer != 0) {
        pGL_impl->glDeleteRenderbuffers(1, &target.depthBuffer);
    }
    target = {};
}

void VyrnWaterEffect::DeleteEffectFBO() {
    const bool current = holdsCurrentTargets();
    for (Target* target :
         {&mPrimary, &mHeightFields[0], &mHeightFields[1], &mNormalMaps[0], &mNormalMaps[1]}) {
        if (current) {
            deleteTarget(*target);
        } else {
            *target = {};
        }
    }
}

bool VyrnWaterEffect::holdsCurrentTargets() const {
    // Once the engine has shut down nothing tells a lost context, and the names are deleted as
    // they always were.
    const VyrnGraphics3D* graphics = VyrnGraphics3D::existing();
    return !graphics || graphics->getContextGeneration() == mTargetGeneration;
}

void VyrnWaterEffect::remakeLostTargets() {
    if (!isReady() || holdsCurrentTargets()) {
        return;
    }
    // The generation still differs here, so this just forgets the old names. makePrimaryTarget
    // then notes the new one, so the same call further down really deletes the new targets if they
    // are incomplete.
    DeleteEffectFBO();
    makePrimaryTarget(mHalfWidth, mHalfHeight);
    makeWaterTargets(mHalfWidth, mHalfHeight);
    if (!targetsComplete()) {
        DeleteEffectFBO();
    }
}

bool VyrnWaterEffect::checkFBOStatus(const Target& target) {
    bindTarget(target);
    if (pGL_impl->glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        std::puts("GL_FRAMEBUFFER_STATUS_ERROR");
        pGL_impl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return false;
    }
    return true;
}

void VyrnWaterEffect::simulate(const VyrnOwnedProgram& program, const Target& target) {
    // Target and viewport are set before the program is checked because preRender relies on them:
    // the drops are drawn with the quarter-size viewport left here.
    bindTarget(target);
    pGL_impl->ViewportImpl(0, 0, mQuarterWidth, mQuarterHeight);
    isolatePass();
    const GLuint name = programName(program);
    if (name == 0) {
        return;
    }
    pGL_impl->glUseProgram(name);
    renderState().setDepthFunc(GL_LEQUAL);
    const GLint position = feed(name, "vtx_array", kVertexSize, kCenterTriangles);
    const GLint coords = feed(name, "uvs_array", 2, kCenterTexCoords);
    // uOffset is one texel, which the shaders halve: at a quarter width of 320 it is 0.003125 and
    // the taps lie 0.0015625 to either side. There, linear filtering makes each tap the mean of
    // four texels.
    pGL_impl->glUniform2f(pGL_impl->glGetUniformLocation(name, "uOffset"), 2 * mHalfTexelX,
                          2 * mHalfTexelY);
    // Both passes read this field and write elsewhere, as GL leaves reading a texture undefined
    // while it is drawn into. The slopes therefore show the heights before this frame's step.
    setSampler(name, "Env", 0, mHeightFields[mSource].texture);
    pGL_impl->glDrawArrays(GL_TRIANGLES, 0, kCenterVertices);
    unfeed(position);
    unfeed(coords);
}

void VyrnWaterEffect::preRender(int32_t) {
    remakeLostTargets();
    if (!isReady()) {
        return;
    }
    mQuarterWidth = mHalfWidth / 2;
    mQuarterHeight = mHalfHeight / 2;
    mHalfTexelX = mQuarterWidth > 0 ? 0.5f / static_cast<float>(mQuarterWidth) : 0;
    mHalfTexelY = mQuarterHeight > 0 ? 0.5f / static_cast<float>(mQuarterHeight) : 0;
    // The frame's own target; the window's framebuffer, bound until now, says nothing of it.
    if (!checkFBOStatus(mPrimary)) {
        return;
    }
    const uint32_t target = 1 - mSource;
    simulate(mShaders.step, mHeightFields[target]);
    simulate(mShaders.normalMap, mNormalMaps[target]);

    // Drops go into the field just written, because the next frame reads that one; in the source
    // field they would be overwritten unseen. The normal map was bound last, so the field is bound
    // again.
    bindTarget(mHeightFields[target]);
    // Tested before the count goes up, so the first burst falls in the eleventh frame. init does
    // not reset the count, so a new size does not start the bursts over.
    if (mFrameCount == kFirstBurst || mFrameCount == kSecondBurst) {
        for (uint32_t i = 0; i < kBurstDrops; ++i) {
            renderRandomDrop();
        }
    }
    ++mFrameCount;
    const uint64_t now = pVyrnPorting->uptime();
    // In whole numbers this needs a difference of at least 2 in the units of uptime. However long
    // the pause was, one timed drop falls.
    if (now - mLastDropTime > 1) {
        mLastDropTime = now;
        renderRandomDrop();
    }
    if (mTouchX != kNoTouch && mTouchY != kNoTouch) {
        RenderDrop(mTouchX, mTouchY, kTouchStrength);
    }
    // The touch is used up, so it makes a drop in one frame; of several touches between two frames
    // the last one counts.
    mTouchX = mTouchY = kNoTouch;
    // Drops whole turns and keeps the fraction with its sign: -1.25 becomes -0.25, which shows the
    // same place and keeps the float precise over a long scroll.
    mScrollOffset -= std::trunc(mScrollOffset);

    BindPrimaryFBO();
    pGL_impl->ViewportImpl(0, 0, 2 * mHalfWidth, 2 * mHalfHeight);
}

void VyrnWaterEffect::renderRandomDrop() {
    mLastDrop[0] = 2 * randomUnit() - 1;
    mLastDrop[1] = 2 * randomUnit() - 1;
    mLastDrop[2] = randomUnit();
    RenderDrop(mLastDrop[0], mLastDrop[1], mLastDrop[2]);
}

// Draws an octagon into the framebuffer that is bound, so the caller has to bind a height field
// first. Place and radius are in clip coordinates, where a side is 2 long: on water of 320 by 180
// texels, 0.075 is 12 texels across and 6.75 up. What reaches past an edge is clipped and does not
// come in on the other side.
void VyrnWaterEffect::RenderDrop(float x, float y, float strength) {
    float corners[kDropCorners * kVertexSize];
    for (uint32_t k = 0; k < kDropCorners; ++k) {
        const double angle = k * 2 * kDropPi / kDropCorners;
        float* corner = &corners[k * kVertexSize];
        corner[0] = static_cast<float>(x + kDropRadius * std::cos(angle));
        corner[1] = static_cast<float>(y + kDropRadius * std::sin(angle));
        corner[2] = 1;
    }
    const GLuint name = programName(mShaders.drop);
    if (name == 0) {
        return;
    }
    // The program in use is read here and restored at the end, so a drop does not change what the
    // caller draws with.
    GLint previous = 0;
    pGL_impl->glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    isolatePass();
    pGL_impl->glUseProgram(name);
    pGL_impl->glUniform2f(pGL_impl->glGetUniformLocation(name, "uOffset"), strength, 0);
    const GLint position = feed(name, "vtx_array", kVertexSize, corners);
    pGL_impl->glDrawArrays(GL_TRIANGLE_FAN, 0, kDropCorners);
    unfeed(position);
    pGL_impl->glUseProgram(static_cast<GLuint>(previous));
}

void VyrnWaterEffect::BindPrimaryFBO() {
    pGL_impl->glGetError();
    pGL_impl->glBindFramebuffer(GL_FRAMEBUFFER, mPrimary.frameBuffer);
    pGL_impl->glGetError();
    pGL_impl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                     static_cast<GLuint>(mPrimary.texture), 0);
    pGL_impl->glGetError();
    pGL_impl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                        mPrimary.depthBuffer);
    pGL_impl->glGetError();
    renderState().disableState(VyrnRenderState::CULL_FACE);
}

void VyrnWaterEffect::postRender(int32_t) {
    // The context may have been lost since preRender. The old names could then mean other objects,
    // so this frame is skipped, and the next preRender remakes the targets.
    if (!isReady() || !holdsCurrentTargets()) {
        return;
    }
    pGL_impl->ViewportImpl(0, 0, 2 * mHalfWidth, 2 * mHalfHeight);
    isolatePass();
    pGL_impl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    mScrollOffset += mScrollStep;
    if (const GLuint name = programName(mShaders.composite)) {
        pGL_impl->glUseProgram(name);
        const GLint position = feed(name, "vtx_array", kVertexSize, kScreenQuad);
        // This is the map that preRender wrote in this frame, so the flip of mSource has to come
        // after the drawing.
        setSampler(name, "Env", 0, mNormalMaps[1 - mSource].texture);
        pGL_impl->glUniform2f(pGL_impl->glGetUniformLocation(name, "uOffset"), mScrollOffset, 0);
        setSampler(name, "Tex", 1, mPrimary.texture);
        pGL_impl->glDrawArrays(GL_TRIANGLES, 0, kQuadVertices);
        unfeed(position);
        pGL_impl->glActiveTexture(GL_TEXTURE0);
    }
    // Flipped even when the composite program is missing, so that the water keeps running.
    mSource = 1 - mSource;
    // A step counts for one frame, so the scroll stops when no further drag arrives.
    mScrollStep = 0;
}

void VyrnWaterEffect::handleEvent(int32_t type, int32_t x, int32_t y) {
    if (mWidth <= 0 || mHeight <= 0) {
        return;
    }
    if (type == kTouch) {
        // The composite pass adds the scroll offset, so it is added here too and the drop lands
        // under the touch. In a window 1280 wide with an offset of 0.9, x = 320 gives 1.15, the
        // fraction 0.15 and the place -0.7.
        float u = static_cast<float>(x) / static_cast<float>(mWidth) + mScrollOffset;
        if (u < 0) {
            u += 1;
        }
        mTouchX = 2 * (u - std::trunc(u)) - 1;
        mTouchY = 2 * static_cast<float>(y) / static_cast<float>(mHeight) - 1;
    } else if (type == kDrag && x != 0 && mHalfWidth > 0) {
        // The result is the part of the window's width that x covers: 64 with a half width of 640
        // gives 0.05. A later drag before postRender replaces it.
        mScrollStep = static_cast<float>(x) / static_cast<float>(mHalfWidth) * 0.5f;
    }
}
