#pragma once

#include "Shader/VyrnShader.h"

class VyrnFragmentShader : public VyrnShader {
public:
    /// Empty and not compiled, for the loaders.
    VyrnFragmentShader() : VyrnShader(Object3DType::kFragmentShader, "FRAGMENT_SHADER") {}

    /// Copies the buffers, either of which may be null, and compiles. `sourceLength` counts the
    /// terminator; the words have 32 bits.
    VyrnFragmentShader(const char* source, const char* precompiled, int32_t sourceLength,
                       int32_t precompiledWords)
        : VyrnFragmentShader() {
        compile(source, precompiled, sourceLength, precompiledWords);
    }
};
