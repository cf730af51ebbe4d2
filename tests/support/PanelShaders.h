#pragma once

// The programs of a test panel: it shows its texture "tex_0" times the uniform
// "material_state.diffuse_color", placed by "u_modelViewProjection".

constexpr const char* kPanelVertexSource = R"(
    uniform mat4 u_modelViewProjection;
    attribute vec4 a_position;
    attribute vec2 a_texcoord;
    varying vec2 v_texcoord;
    void main() {
        v_texcoord = a_texcoord;
        gl_Position = u_modelViewProjection * a_position;
    })";

constexpr const char* kPanelFragmentSource = R"(
    precision mediump float;
    struct Material { vec4 diffuse_color; };
    uniform Material material_state;
    uniform sampler2D tex_0;
    varying vec2 v_texcoord;
    void main() {
        gl_FragColor = texture2D(tex_0, v_texcoord) * material_state.diffuse_color;
    })";
