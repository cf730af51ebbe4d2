#pragma once

#include "Player/dorv_Result.h"

class vexo_String;

/// What a scene's actions may ask of their player.
class dorv_ISceneLoader {
public:
    virtual ~dorv_ISceneLoader() = default;

    /// Makes the scene active at once. The calling scene stays loaded and finishes its tick.
    virtual dorv_Result LoadScene(const vexo_String& sceneFile, const vexo_String& modelFolder,
                                  const vexo_String& soundFolder) = 0;
    /// Runs the active scene's unload trigger, and drops the scene once it is idle.
    virtual void UnloadLastScene() = 0;
};
