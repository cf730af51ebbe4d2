/*
 * Uploads an RGB image as a texture and gives it, with a running time, to the current program
 * before a draw. addNoiseEffect drives the work: it calls initNoiseTexture at the first chance and
 * afterwards only refreshes the uniforms. The path has to be set before that first attempt,
 * because an attempt is not repeated until forgetNoiseTexture clears the flags. Texture unit 1 is
 * used throughout, and unit 0 is made active again afterwards.
 */
#include "GL/VyrnNoiseEffect.h"

#include <cstdio>

#include "GL/VYRN_gl_implementation.h"
#include "GL/VyrnFixedFunction.h"
#include "IO/VyrnMyLoader.h"
#include "Image/VyrnImage2D.h"
#include "VyrnPorting.h"

namespace {

// Each unit of uptime adds a tenth: 16 units add 1.6. Once the sum passes kTimeWrap it restarts at
// 0 and the excess is dropped.
constexpr float kTimeStep = 0.1f;
constexpr float kTimeWrap = 120.0f;

char NoiseShaderTextureFileName[256] = {};
/// Held only while its pixels are uploaded.
VyrnImage2D* NoiseImage = nullptr;
GLuint noiseTexName = 0;
// Records that loading was tried, even without success, so that a missing file is not looked for
// at every draw. noiseImageUsed records that a texture exists.
bool noiseImageCreated = false;
bool noiseImageUsed = false;
uint64_t iTime = 0;
float gTime = 0;
GLint loc_time = -1;
GLint loc_NoiseTexture = -1;

void releaseNoiseImage() {
    delete NoiseImage;
    NoiseImage = nullptr;
}

// Without a porting layer or its clock this stays 0, so the effect's time stands still.
uint64_t uptime() {
    return pVyrnPorting && pVyrnPorting->uptime ? pVyrnPorting->uptime() : 0;
}

} // namespace

void setNoiseTexturePath(const char* path) {
    std::snprintf(NoiseShaderTextureFileName, sizeof NoiseShaderTextureFileName, "%s",
                  path ? path : "");
}

void addNoiseEffect() {
    if (!noiseImageCreated && isBuiltInProgramCurrent()) {
        initNoiseTexture();
    }
    if (!noiseImageUsed || currentShaderProgram == 0) {
        return;
    }
    const uint64_t now = uptime();
    gTime += static_cast<float>(now - iTime) * kTimeStep;
    iTime = now;
    if (gTime > kTimeWrap) {
        gTime = 0;
    }
    // Locations belong to one program, and another may be current at the next draw, so they are
    // looked up each time. A negative one means the program has no such active uniform.
    loc_time = pGL_impl->glGetUniformLocation(currentShaderProgram, "vyrnTime");
    if (loc_time >= 0) {
        pGL_impl->glUniform1f(loc_time, gTime);
    }
    loc_NoiseTexture = pGL_impl->glGetUniformLocation(currentShaderProgram, "vyrnNoiseTex");
    if (loc_NoiseTexture >= 0) {
        pGL_impl->glActiveTexture(GL_TEXTURE1);
        pGL_impl->glBindTexture(GL_TEXTURE_2D, noiseTexName);
        pGL_impl->glUniform1i(loc_NoiseTexture, 1);
        // Later texture calls that expect unit 0 would otherwise change the noise binding.
        pGL_impl->glActiveTexture(GL_TEXTURE0);
    }
}

void initNoiseTexture() {
    noiseImageCreated = true;
    noiseImageUsed = false;
    if (NoiseShaderTextureFileName[0] == '\0') {
        return;
    }
    VyrnMyLoader* loader = VyrnMyLoader::Instance();
    NoiseImage =
        loader ? loader->loadImage(NoiseShaderTextureFileName, kImageByExtension) : nullptr;
    const uint8_t* pixels = NoiseImage ? NoiseImage->getImageArray() : nullptr;
    // Only three bytes a pixel may be read as the RGB rows that GL is given.
    if (!pixels || NoiseImage->getFormat() != VyrnImageBase::kRGB) {
        releaseNoiseImage();
        return;
    }
    pGL_impl->glGenTextures(1, &noiseTexName);
    pGL_impl->glActiveTexture(GL_TEXTURE1);
    pGL_impl->glBindTexture(GL_TEXTURE_2D, noiseTexName);
    // Rows of three-byte pixels are packed without padding. At GL's default alignment of 4, a row
    // of 5 pixels would be read as 16 bytes instead of 15.
    pGL_impl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    pGL_impl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, NoiseImage->getWidth(),
                           NoiseImage->getHeight(), 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
    // GL has copied the pixels when glTexImage2D returns, so the image can go.
    releaseNoiseImage();
    noiseImageUsed = true;
    pGL_impl->glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    pGL_impl->glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    pGL_impl->glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    pGL_impl->glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    pGL_impl->glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    pGL_impl->glEnable(GL_TEXTURE_2D);
    GLint program = 0;
    pGL_impl->glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    loc_NoiseTexture = program > 0 ? pGL_impl->glGetUniformLocation(program, "vyrnNoiseTex") : -1;
    if (loc_NoiseTexture >= 0) {
        pGL_impl->glUniform1i(loc_NoiseTexture, 0);
    }
    loc_time = program > 0 ? pGL_impl->glGetUniformLocation(program, "vyrnTime") : -1;
    // Time is counted from the load, so the first step does not include the whole uptime before
    // it.
    iTime = uptime();
    pGL_impl->glActiveTexture(GL_TEXTURE0);
    pGL_impl->glGetError();
}

// Makes no GL call: the name is dropped, not deleted.
void forgetNoiseTexture() {
    noiseImageCreated = false;
    noiseImageUsed = false;
    noiseTexName = 0;
}
