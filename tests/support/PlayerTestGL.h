#pragma once

#include <string>

#include "OffscreenContext.h"
#include "support/FramePixels.h"
#include "support/PlayerTest.h"

/// Makes `context` current at that size, held to OpenGL ES 2.0 as a device's would be. Fails the
/// test when there is none.
void createStrictContext(OffscreenContext& context, int width, int height);

/// A player that draws into a real GL context of the display's size.
///
/// Setting the environment variable that the test names to a folder keeps a PNG there of every
/// frame that the test saves.
class DrawingPlayerTest : public PlayerTest {
protected:
    static constexpr int kMiddle = kDisplaySize / 2;

    explicit DrawingPlayerTest(const char* frameFolderVariable);
    /// Deletes the player while its context is still current.
    ~DrawingPlayerTest() override;

    void saveFrame(const std::string& name) const;

    OffscreenContext mContext;

private:
    const char* mFrameFolderVariable;
};
