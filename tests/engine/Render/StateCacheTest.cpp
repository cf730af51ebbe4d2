/*
 * Checks that the render state cache passes a call on to GL when a value changes and keeps quiet
 * when it does not. The fixture swaps the global GL table for one whose functions append a name
 * and a number to a shared list, and puts the old table back afterwards. A test drives the cache,
 * then compares that list with the calls it expects, clearing it between steps. The last two tests
 * use the table itself, for its viewport record and its texture compression.
 */
#include <cstring>
#include <string>
#include <vector>

#include "support/EngineTest.h"

#include "Appearance/VyrnMaterial.h"
#include "GL/VYRN_gl_implementation.h"
#include "Math/VyrnTransform.h"
#include "Render/VyrnGLRenderState.h"

namespace {

/// The GL calls that reached the table, as "name value".
std::vector<std::string> calls;

// The number is printed with six decimals, so expected strings must be built with to_string from a
// double or spelled out, as in "viewport 480.000000".
void record(const char* name, double value = 0) {
    calls.push_back(std::string(name) + " " + std::to_string(value));
}

/// A table that records the calls of the state cache instead of making them.
class StateCacheTest : public EngineTest {
protected:
    // The table has to be in place before the reset, so that calls made by the cache land in the
    // list. Clearing the list comes last, which lets a test start with no calls and with flags the
    // cache does not know.
    StateCacheTest() {
        mTable = new VYRN_gl_implementation;
        mTable->glEnable = [](GLenum cap) { record("enable", cap); };
        mTable->glDisable = [](GLenum cap) { record("disable", cap); };
        mTable->glDepthFunc = [](GLenum function) { record("depthFunc", function); };
        // Red and alpha are packed into one number: both on gives 1 * 10 + 1 = 11.
        mTable->glColorMask = [](GLboolean r, GLboolean, GLboolean, GLboolean a) {
            record("colorMask", r * 10 + a);
        };
        // Red and alpha share one number here as well, so opaque black would read 10 and
        // transparent black 0.
        mTable->glClearColor = [](GLfloat r, GLfloat, GLfloat, GLfloat a) {
            record("clearColor", r + 10 * a);
        };
        mTable->glMultMatrixf = [](const GLfloat*) { record("multMatrix"); };
        mTable->glMaterialfv = [](GLenum, GLenum parameter, const GLfloat* values) {
            record(parameter == GL_AMBIENT    ? "ambient"
                   : parameter == GL_DIFFUSE  ? "diffuse"
                   : parameter == GL_SPECULAR ? "specular"
                                              : "emission",
                   values[0]);
        };
        mTable->glMaterialf = [](GLenum, GLenum, GLfloat value) { record("shininess", value); };
        // The height is not part of the recorded number; the viewport test reads it from the table
        // instead.
        mTable->glViewport = [](GLint x, GLint, GLsizei width, GLsizei) {
            record("viewport", x + width);
        };
        mSaved = pGL_impl;
        pGL_impl = mTable;
        mState = VyrnGLRenderState::Instance();
        mState->reset();
        calls.clear();
    }

    ~StateCacheTest() override {
        // The global pointer must leave this table before the table is deleted, as the engine's
        // own teardown comes after this destructor.
        pGL_impl = mSaved;
        delete mTable;
    }

    VYRN_gl_implementation* mTable;
    VYRN_gl_implementation* mSaved;
    VyrnGLRenderState* mState;
};

using State = VyrnRenderState;

TEST_F(StateCacheTest, CapabilitiesReachGLOnlyWhenTheyChange) {
    // The return value tells whether the cache accepted a change: the repeated enable gives false
    // and adds no call.
    EXPECT_TRUE(mState->enableState(State::BLEND));
    EXPECT_FALSE(mState->enableState(State::BLEND));
    EXPECT_TRUE(mState->disableState(State::BLEND));
    EXPECT_EQ(calls, (std::vector<std::string>{"enable " + std::to_string(double{GL_BLEND}),
                                               "disable " + std::to_string(double{GL_BLEND})}));
    calls.clear();
    // Flags without a GL capability are only recorded, and values beyond them are refused.
    EXPECT_TRUE(mState->enableState(static_cast<State::CapabilityStates>(25)));
    EXPECT_FALSE(mState->enableState(static_cast<State::CapabilityStates>(27)));
    EXPECT_TRUE(calls.empty());
}

TEST_F(StateCacheTest, ARestoreReturnsTheSavedFlagAndLeavesAnUnknownOneUnknown) {
    mState->enableState(State::DEPTH_TEST);
    EXPECT_TRUE(mState->saveState(State::DEPTH_TEST));
    mState->disableState(State::DEPTH_TEST);
    calls.clear();
    EXPECT_TRUE(mState->restoreState(State::DEPTH_TEST));
    // The one call is the enable sent by the restore, since the list was cleared after the
    // disable.
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(mState->getState(State::DEPTH_TEST), State::kEnabled);
    // The first restore used up the saved flag, so there is nothing left to return to.
    EXPECT_FALSE(mState->restoreState(State::DEPTH_TEST));

    calls.clear();
    // BLEND has not been set since the reset, so the value saved here is unknown.
    EXPECT_TRUE(mState->saveState(State::BLEND));
    mState->enableState(State::BLEND);
    EXPECT_TRUE(mState->restoreState(State::BLEND));
    // The one call comes from enableState. An unknown flag gives GL nothing to be set to, so the
    // restore changes the cached value alone, and the next enable or disable will reach GL again.
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(mState->getState(State::BLEND), State::kUnknown);
    // Seven unrestored saves fit; the eighth is refused.
    for (int i = 0; i < 7; ++i) {
        EXPECT_TRUE(mState->saveState(State::FOG));
    }
    EXPECT_FALSE(mState->saveState(State::FOG));
}

TEST_F(StateCacheTest, CachedSettersSkipWhatGLHasAlready) {
    EXPECT_TRUE(mState->setDepthFunc(GL_LEQUAL));
    EXPECT_FALSE(mState->setDepthFunc(GL_LEQUAL));
    // A reset value never stands for a real one: clearing to 0 after a reset reaches GL.
    EXPECT_TRUE(mState->setClearColor(0));
    EXPECT_FALSE(mState->setClearColor(0));
    EXPECT_FALSE(mState->setColorMask(0u));
    EXPECT_TRUE(mState->setColorMask(0xFFFFFFu));
    VyrnTransform identity;
    // Multiplying by the identity would change nothing, so no multMatrix call appears in the list
    // below.
    EXPECT_FALSE(mState->multCurrentMatrix(&identity));
    EXPECT_EQ(calls, (std::vector<std::string>{"depthFunc " + std::to_string(double{GL_LEQUAL}),
                                               "clearColor 0.000000", "colorMask 11.000000"}));
}

TEST_F(StateCacheTest, AMaterialSendsAmbientAndEmissiveOnlyWhenTheyChange) {
    VyrnMaterial* material = new VyrnMaterial;
    // White makes the first component 1.0, which is the number the recorded ambient and emission
    // calls carry.
    material->setColor(VyrnMaterial::kAmbient | VyrnMaterial::kEmissive, 0xFFFFFFFF);
    mState->setMaterial(material, 1.0f);
    const std::vector<std::string> first = calls;
    calls.clear();
    mState->setMaterial(material, 1.0f);
    delete material;
    const auto count = [](const std::vector<std::string>& list, const char* name) {
        size_t n = 0;
        for (const std::string& call : list) {
            // A match at position 0 means the call starts with the name, so "ambient 1.0" also
            // counts "ambient 1.000000".
            n += call.rfind(name, 0) == 0 ? 1 : 0;
        }
        return n;
    };
    for (const char* sentOnce : {"ambient 1.0", "emission 1.0"}) {
        EXPECT_EQ(count(first, sentOnce), 1u) << sentOnce;
        EXPECT_EQ(count(calls, sentOnce), 0u) << sentOnce;
    }
    // These three are sent again for an unchanged material, so a second setMaterial is not free of
    // GL calls.
    for (const char* sentAlways : {"diffuse", "specular", "shininess"}) {
        EXPECT_EQ(count(first, sentAlways), 1u) << sentAlways;
        EXPECT_EQ(count(calls, sentAlways), 1u) << sentAlways;
    }
}

TEST_F(StateCacheTest, TheViewportIsCachedAndSetOnce) {
    pGL_impl->ViewportImpl(0, 0, 480, 800);
    EXPECT_EQ(calls, (std::vector<std::string>{"viewport 480.000000"}));
    const VyrnViewport& viewport = pGL_impl->getViewport();
    EXPECT_EQ(viewport.width, 480);
    EXPECT_EQ(viewport.height, 800);
}

TEST_F(StateCacheTest, BlocksOfOneValueCompressToThatValue) {
    // Five pixels a side need two blocks of 4 by 4 across. Index 4 is the last pixel of the top
    // row, so it falls into the second block and the first stays uniform.
    std::vector<uint16_t> pixels(5 * 5, 0x1234);
    pixels[4] = 0x0001;
    const uint16_t* blocks = pGL_impl->compress_xt1(5, 5, pixels.data());
    ASSERT_NE(blocks, pixels.data());
    // The block right of the first holds column 4 and, past the edge, its top left pixel.
    EXPECT_EQ(blocks[4], 0x1234);
    // A block takes four 16-bit words, two colours and then the indices, so the second block
    // starts at word 4. Its two colours are the two values found in column 4.
    EXPECT_EQ(blocks[5], 0x0001);
    EXPECT_EQ(blocks[0], 0x1234);
    EXPECT_EQ(blocks[1], 0x1234);
    uint32_t indices;
    // Copying joins the two index words without an unaligned read. Sixteen pixels at 2 bits fill
    // the 32 bits, and 0 throughout picks the first colour for the whole block.
    std::memcpy(&indices, blocks + 2, sizeof indices);
    EXPECT_EQ(indices, 0u);
}

} // namespace
