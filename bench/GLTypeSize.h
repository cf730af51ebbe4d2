#pragma once

#include <GLES2/gl2.h>

#include <cstdint>

/// The bytes of one component of a vertex array or index list of the given GL type; the other
/// types a draw may name are all four bytes wide.
inline uint32_t bytesOfGLType(uint64_t type) {
    switch (type) {
        case GL_BYTE:
        case GL_UNSIGNED_BYTE: return 1;
        case GL_SHORT:
        case GL_UNSIGNED_SHORT: return 2;
        default: return 4;
    }
}
