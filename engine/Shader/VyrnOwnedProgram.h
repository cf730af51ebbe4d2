#pragma once

#include <cstdint>

class VyrnFragmentShader;
class VyrnShaderProgram;
class VyrnVertexShader;

/// A program that code builds from texts of its own, together with its two shaders. It must be
/// reset or destroyed while the memory unit in which it was built is current.
class VyrnOwnedProgram {
public:
    struct Stage {
        const char* source;
        const uint32_t* binary = nullptr;
        int32_t binaryWords = 0;
    };

    VyrnOwnedProgram() = default;
    VyrnOwnedProgram(const VyrnOwnedProgram&) = delete;
    VyrnOwnedProgram& operator=(const VyrnOwnedProgram&) = delete;
    ~VyrnOwnedProgram() { reset(); }

    /// Replaces what was there. False, and empty, when memory runs out.
    bool build(const Stage& vertex, const Stage& fragment);
    void reset();

    /// Null while empty.
    VyrnShaderProgram* get() const { return mProgram; }

private:
    VyrnVertexShader* mVertexShader = nullptr;
    VyrnFragmentShader* mFragmentShader = nullptr;
    VyrnShaderProgram* mProgram = nullptr;
};
