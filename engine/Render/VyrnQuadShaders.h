#pragma once

#include "Shader/VyrnFragmentPrecision.h"

// The built-in programs of the 2D layer: textured quads, and YCrCb video frames turned into RGB.

constexpr char Shader2DVertText[] = R"(
attribute vec4 a_position;
attribute vec2 a_texcoord;
varying vec2 v_texcoord;
void main() {
    gl_Position = a_position;
    v_texcoord = a_texcoord;
}
)";

constexpr char Shader2DFragText[] = R"(
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D tex;
varying vec2 v_texcoord;
void main() {
    gl_FragColor = texture2D(tex, v_texcoord);
}
)";

/// Luma fills the top half of the texture; below it, Cb and Cr alternate along each row at half
/// the vertical resolution.
constexpr char ShaderYCrCbFragText[] = "\n#ifdef GL_ES\n" VYRN_HIGHEST_FRAGMENT_PRECISION
                                       "#endif\n"
                                       R"(
uniform sampler2D tex;
uniform float width;
uniform float voffset;
uniform float du;
uniform float alpha_factor;
varying vec2 v_texcoord;
void main() {
    float u = v_texcoord.x;
    float v = v_texcoord.y;
    float y = texture2D(tex, vec2(u, v / 2.0)).r;
    float pix = width * u;
    float un = (floor(pix) + 0.5) * du;
    float vc = v / 4.0 + voffset;
    float cb;
    float cr;
    if (mod(pix, 2.0) < 0.99) {
        cb = texture2D(tex, vec2(un - du, vc)).r - 0.5;
        cr = texture2D(tex, vec2(un, vc)).r - 0.5;
    } else {
        cb = texture2D(tex, vec2(un, vc)).r - 0.5;
        cr = texture2D(tex, vec2(un + du, vc)).r - 0.5;
    }
    vec3 rgb = vec3(y + 1.402 * cr, y - 0.34414 * cb - 0.71414 * cr, y + 1.772 * cb);
    gl_FragColor = vec4(clamp(rgb, 0.0, 1.0), alpha_factor);
}
)";
