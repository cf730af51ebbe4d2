/*
 * Gives a player test a GL context that outlives its player.
 */
#include "support/PlayerTestGL.h"

#include <gtest/gtest.h>

#include <cstdlib>

void createStrictContext(OffscreenContext& context, int width, int height) {
    // Set before the context is made, since Mesa reads it while creating one.
    setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 1);
    EXPECT_TRUE(context.create(width, height)) << context.error();
}

DrawingPlayerTest::DrawingPlayerTest(const char* frameFolderVariable)
    : mFrameFolderVariable(frameFolderVariable) {
    createStrictContext(mContext, kDisplaySize, kDisplaySize);
    mRenders = true;
}

DrawingPlayerTest::~DrawingPlayerTest() {
    // The base destructor would be too late, as it runs after the context is destroyed.
    deletePlayer();
    mContext.destroy();
}

void DrawingPlayerTest::saveFrame(const std::string& name) const {
    saveFrameTo(mFrameFolderVariable, name, kDisplaySize, kDisplaySize);
}
