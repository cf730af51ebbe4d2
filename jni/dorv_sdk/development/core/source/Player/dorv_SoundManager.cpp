/*
 * Opens one sound output for the object's lifetime and passes each file to the platform to play on
 * it.
 */
#include "Player/dorv_SoundManager.h"

#include "vexo_String.h"

dorv_SoundManager::dorv_SoundManager() : mOutput(vexo_InitSound(nullptr, 0)) {}

dorv_SoundManager::~dorv_SoundManager() {
    vexo_CloseSound(mOutput);
}

vexo_uint32 dorv_SoundManager::Play(const vexo_String& file, vexo_SoundType type) {
    return static_cast<vexo_uint32>(vexo_PlaySound(mOutput, file.c_str(), type));
}
