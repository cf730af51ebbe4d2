#pragma once

// The types and enumerants of both pipelines. The functions are reached through `pGL_impl` only.
#include <GLES/gl.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

/// The texture parameter that crops what the draw-texture entries show.
constexpr GLenum kGLTextureCropRect = 0x8B9D;
