#pragma once

/// The opening of a fragment shader that wants high precision. GLSL ES leaves high precision in
/// fragment shaders to the GPU, which announces it with GL_FRAGMENT_PRECISION_HIGH; a GPU without
/// it compiles the shader at medium precision rather than not at all.
#define VYRN_HIGHEST_FRAGMENT_PRECISION   \
    "#ifdef GL_FRAGMENT_PRECISION_HIGH\n" \
    "precision highp float;\n"            \
    "#else\n"                             \
    "precision mediump float;\n"          \
    "#endif\n"
