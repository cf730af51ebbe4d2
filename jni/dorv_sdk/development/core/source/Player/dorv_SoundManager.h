#pragma once

#include "Player/dorv_Singleton.h"
#include "vexo_OS.h"

class vexo_String;

/// Keeps the platform's sound output open.
class dorv_SoundManager : public dorv_Singleton<dorv_SoundManager> {
public:
    dorv_SoundManager();
    ~dorv_SoundManager();

    /// Returns the platform's own result, which is 0 for success.
    vexo_uint32 Play(const vexo_String& file, vexo_SoundType type);
    /// The platform cannot stop a sound: these do nothing.
    void Stop(int /*sound*/) {}
    void StopAllSounds() {}

private:
    vexo_SoundHandle mOutput;
};
