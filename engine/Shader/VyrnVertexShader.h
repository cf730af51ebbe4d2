#pragma once

#include "Shader/VyrnShader.h"

class VyrnVertexShader : public VyrnShader {
public:
    /// Empty and not compiled, for the loaders.
    VyrnVertexShader() : VyrnShader(Object3DType::kVertexShader, "VERTEX_SHADER") {}

    /// Copies the buffers, either of which may be null, and compiles. `sourceLength` counts the
    /// terminator; the words have 32 bits.
    VyrnVertexShader(const char* source, const char* precompiled, int32_t sourceLength,
                     int32_t precompiledWords)
        : VyrnVertexShader() {
        compile(source, precompiled, sourceLength, precompiledWords);
    }
};
