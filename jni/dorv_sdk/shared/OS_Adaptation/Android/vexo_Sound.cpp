/*
 * Answers sound calls with fixed results and keeps no state, so handles and devices are ignored.
 */
#include "vexo_OS.h"

namespace {

constexpr int kPlayStarted = 0;
constexpr int kPlayRefused = 1;
constexpr int kPlayFinished = 2;

} // namespace

vexo_SoundHandle vexo_InitSound(void* /*device*/, int /*flags*/) {
    return nullptr;
}

void vexo_CloseSound(vexo_SoundHandle /*sound*/) {}

int vexo_PlaySound(vexo_SoundHandle /*sound*/, const char* file, vexo_SoundType type) {
    if (file == nullptr || type == kSoundLoop) {
        return kPlayRefused;
    }
    // A synchronous sound counts as already over, an asynchronous one as started.
    return type == kSoundSync ? kPlayFinished : kPlayStarted;
}

int vexo_StopSound(vexo_SoundHandle /*sound*/) {
    return -1;
}
