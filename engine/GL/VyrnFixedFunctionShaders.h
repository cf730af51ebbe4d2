/*
 * Per-vertex colouring feeds a per-fragment texture modulate. The vertex text takes either
 * default_colors or the sum of emission, scene ambient and lights 0 and 1, scales its alpha by
 * alpha_factor, clamps it and hands it over in v_front_color beside v_texcoord. Lit alpha comes
 * from the diffuse colour alone. A light with position.w of 0 skips attenuation; otherwise factors
 * (1, 0, 0.25) at range 2 give 1 / (1 + 0 + 1) = 0.5. Linking sets uniforms to zero, so mvp_matrix
 * and alpha_factor must be loaded before a draw, or positions collapse and vertex alpha is 0.
 * Varyings and shared uniforms must agree in both texts.
 */
#pragma once

// The sources of the built-in program. It declares the whole fixed-function state, and evaluates
// the transforms, the first two lights and the first texture.

constexpr char kFixedFunctionVertexText[] = R"(
#define NUM_TEXTURES 1
#define FOG_MODE_LINEAR 0
#define FOG_MODE_EXP 1
#define FOG_MODE_EXP2 2

struct Light {
    vec4 position;
    vec4 ambient_color;
    vec4 diffuse_color;
    vec4 specular_color;
    vec3 spot_direction;
    vec3 attenuation_factors;
    float spot_exponent;
    float spot_cutoff_angle;
    bool compute_distance_attenuation;
    bool compute_spot_factor;
};

struct Material {
    vec4 ambient_color;
    vec4 diffuse_color;
    vec4 specular_color;
    vec4 emissive_color;
    float shininess_exponent;
};

attribute vec4 a_position;
attribute vec4 a_texcoord0;
attribute vec3 a_normal;

uniform mat4 mvp_matrix;
uniform mat4 modelview_matrix;
uniform mat3 inv_modelview_matrix;
uniform mat4 tex_matrix[NUM_TEXTURES];
uniform bool enable_tex[NUM_TEXTURES];
uniform bool enable_tex_matrix[NUM_TEXTURES];
uniform int tex_env_mode;
uniform Material material_state;
uniform vec4 ambient_scene_color;
uniform Light light_state[8];
uniform bool light_enable_state[8];
uniform int num_lights;
uniform bool enable_lighting;
uniform bool light_model_two_sided;
uniform bool enable_color_material;
uniform bool enable_fog;
uniform float fog_density;
uniform float fog_start;
uniform float fog_end;
uniform int fog_mode;
uniform bool xform_eye_p;
uniform bool rescale_normal;
uniform bool normalize_normal;
uniform float rescale_normal_factor;
uniform vec4 ucp_eqn;
uniform bool enable_ucp;
uniform bool frontFacing;
uniform float alpha_factor;
uniform vec4 default_colors;

varying vec4 v_texcoord[NUM_TEXTURES];
varying vec4 v_front_color;

float attenuation(Light light, vec3 eye) {
    float factor = 1.0;
    vec3 toLight = light.position.xyz - eye;
    if (light.compute_distance_attenuation) {
        float range = length(toLight);
        factor = 1.0 / dot(vec3(1.0, range, range * range), light.attenuation_factors);
    }
    if (light.compute_spot_factor) {
        float cosine = dot(normalize(-toLight), light.spot_direction);
        factor *= cosine >= cos(light.spot_cutoff_angle) ? pow(cosine, light.spot_exponent) : 0.0;
    }
    return factor;
}

vec4 illuminate(Light light, vec3 eye, vec3 normal, vec4 ambient, vec4 diffuse) {
    float factor = light.position.w != 0.0 ? attenuation(light, eye) : 1.0;
    if (factor <= 0.0) {
        return vec4(0.0);
    }
    vec4 color = clamp(light.ambient_color * ambient, 0.0, 1.0);
    // The test comes first because a light at the eye has no direction to normalise.
    if (dot(normal, light.position.xyz) > 0.0) {
        float lambert = dot(normal, normalize(light.position.xyz));
        color = clamp(color + lambert * light.diffuse_color * diffuse, 0.0, 1.0);
        float highlight = dot(normal, normalize(light.position.xyz + vec3(0.0, 0.0, 1.0)));
        if (highlight > 0.0) {
            color += pow(highlight, material_state.shininess_exponent) *
                     material_state.specular_color * light.specular_color;
        }
    }
    return color * factor;
}

vec4 litColor() {
    vec3 eye = (modelview_matrix * a_position).xyz;
    // With the vector on the left, the inverse acts as its transpose.
    vec3 normal = normalize(a_normal * inv_modelview_matrix);
    vec4 ambient = enable_color_material ? default_colors : material_state.ambient_color;
    vec4 diffuse = enable_color_material ? default_colors : material_state.diffuse_color;
    vec4 color = material_state.emissive_color + ambient * ambient_scene_color;
    if (light_enable_state[0]) {
        color += illuminate(light_state[0], eye, normal, ambient, diffuse);
    }
    if (light_enable_state[1]) {
        color += illuminate(light_state[1], eye, normal, ambient, diffuse);
    }
    return vec4(color.rgb, diffuse.a);
}

void main() {
    vec4 color = enable_lighting ? litColor() : default_colors;
    color.a *= alpha_factor;
    v_front_color = clamp(color, 0.0, 1.0);
    v_texcoord[0] = vec4(0.0);
    if (enable_tex[0]) {
        // The texture matrix arrives transposed.
        v_texcoord[0] = enable_tex_matrix[0] ? a_texcoord0 * tex_matrix[0] : a_texcoord0;
    }
    gl_Position = mvp_matrix * a_position;
}
)";

// The texel multiplies all four channels, so a colour of 0.5 and a texel of 0.5 give 0.25; with
// the texture off, the interpolated vertex colour goes out unchanged. The array size is a literal
// 1 because NUM_TEXTURES is defined only in the vertex text, which is compiled separately, and the
// two sizes must match for the program to link. enable_tex is one uniform for both stages, so a
// single upload switches both. Coordinates use highp where offered: mediump guarantees a relative
// precision of only 2^-10, which near 1.0 is a step of about two texels in a texture 2048 wide.
// Only xy is sampled, without a divide by w.
constexpr char kFixedFunctionFragmentText[] = R"(
#ifdef GL_ES
precision mediump float;
#endif

uniform sampler2D tex_0;
uniform bool enable_tex[1];

#ifdef GL_FRAGMENT_PRECISION_HIGH
varying highp vec4 v_texcoord[1];
#else
varying vec4 v_texcoord[1];
#endif
varying vec4 v_front_color;

void main() {
    gl_FragColor = v_front_color;
    if (enable_tex[0]) {
        gl_FragColor *= texture2D(tex_0, v_texcoord[0].xy);
    }
}
)";
