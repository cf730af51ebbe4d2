#pragma once

// Feeds a noise texture and a running time to programs that declare "vyrnNoiseTex" and "vyrnTime".
// The effect is off until a path is set.

/// Longer paths are cut to 255 characters.
void setNoiseTexturePath(const char* path);

/// Runs before every draw. The texture is loaded at the first draw with the built-in program.
void addNoiseEffect();
void initNoiseTexture();

/// The texture is loaded again when next needed.
void forgetNoiseTexture();
