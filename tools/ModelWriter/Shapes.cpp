/*
 * Builds simple shapes, textures and shader appearances and adds them to a model file. A shape is
 * first made as plain arrays by quadShape or sphereShape; addGeometry then turns it into records
 * and returns a mesh that is not yet added. The appearance functions all pass through addShaders,
 * which stores the program and its uniforms. The uniform and attribute names in the shader sources
 * must match the strings passed by the functions below, so a rename has to touch both. Records are
 * added from the leaves up, because each needs the indices of those it refers to.
 */
#include "ModelWriter/Shapes.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr char kFlatVertexSource[] = R"(
uniform mat4 u_modelViewProjection;
attribute vec4 a_position;
void main() {
    gl_Position = u_modelViewProjection * a_position;
}
)";

constexpr char kFlatFragmentSource[] = R"(
precision mediump float;
uniform vec4 u_color;
void main() {
    gl_FragColor = u_color;
}
)";

// Also serves addFaceShader, so v_texcoord has to keep its name and type in both textured fragment
// shaders.
constexpr char kTexturedVertexSource[] = R"(
uniform mat4 u_modelViewProjection;
attribute vec4 a_position;
attribute vec2 a_texcoord;
varying vec2 v_texcoord;
void main() {
    v_texcoord = a_texcoord;
    gl_Position = u_modelViewProjection * a_position;
}
)";

constexpr char kTexturedFragmentSource[] = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texcoord;
void main() {
    gl_FragColor = texture2D(u_texture, v_texcoord);
}
)";

// The names of the sampler and of the colours are those that the scene player fills.
constexpr char kFaceFragmentSource[] = R"(
precision mediump float;
uniform sampler2D tex_0;
varying vec2 v_texcoord;
void main() {
    gl_FragColor = texture2D(tex_0, v_texcoord);
}
)";

// The member diffuse_color is addressed from outside as "material_state.diffuse_color", the name
// that addColorShader passes.
constexpr char kColorFragmentSource[] = R"(
precision mediump float;
struct Material {
    vec4 diffuse_color;
};
uniform Material material_state;
void main() {
    gl_FragColor = material_state.diffuse_color;
}
)";

// Takes u and v from 0 to 1. The middle, 0.5 and 0.5, gives longitude and latitude 0 and so the
// normal 0, 0, 1; u = 0.75 turns that by 90 degrees to 1, 0, 0.
void addSphereVertex(ShapeData& sphere, float radius, double u, double v) {
    const double longitude = (u - 0.5) * 2 * M_PI;
    const double latitude = (v - 0.5) * M_PI;
    // On a sphere about the origin the unit direction is itself the normal, and scaled by the
    // radius it is the position.
    for (const double component : {std::cos(latitude) * std::sin(longitude), std::sin(latitude),
                                   std::cos(latitude) * std::cos(longitude)}) {
        sphere.normals.push_back(static_cast<float>(component));
        sphere.positions.push_back(static_cast<float>(component * radius));
    }
    sphere.texCoords.push_back(static_cast<float>(u));
    sphere.texCoords.push_back(static_cast<float>(v));
}

RecordIndex addAttribute(ModelFile& model, VertexBufferRecord& buffer, const std::string& name,
                         uint32_t componentCount, const std::vector<float>& values) {
    if (values.empty()) {
        return kNoRecord;
    }
    const RecordIndex array = model.add(VertexArrayRecord::ofFloats(componentCount, values));
    // The same array is reachable both by name and through the index returned, which addGeometry
    // puts in the buffer's own slot, so the data is stored once.
    buffer.attributes.push_back({name, array});
    return array;
}

float reachOf(const std::vector<float>& positions) {
    float reach = 0;
    for (size_t i = 0; i + 2 < positions.size(); i += 3) {
        reach = std::max(reach, std::hypot(positions[i], positions[i + 1], positions[i + 2]));
    }
    return reach;
}

} // namespace

ShapeData quadShape(float width, float height) {
    const float x = width / 2;
    const float y = height / 2;
    ShapeData quad;
    quad.positions = {-x, -y, 0, x, -y, 0, -x, y, 0, x, y, 0};
    quad.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    quad.texCoords = {0, 0, 1, 0, 0, 1, 1, 1};
    // The corners run bottom left, bottom right, top left, top right. The strip's triangles are 0,
    // 1, 2 and, with every second one turned round, 2, 1, 3, both anticlockwise from +z.
    quad.indices = {0, 1, 2, 3};
    quad.stripLengths = {4};
    return quad;
}

// Both counts must be at least 1, as they are divisors. The grid has (slices + 1) * (stacks + 1)
// vertices, 561 by default, and has to stay within the 65536 that a 16-bit index can address.
ShapeData sphereShape(float radius, int slices, int stacks) {
    ShapeData sphere;
    for (int stack = 0; stack <= stacks; ++stack) {
        for (int slice = 0; slice <= slices; ++slice) {
            addSphereVertex(sphere, radius, static_cast<double>(slice) / slices,
                            static_cast<double>(stack) / stacks);
        }
    }
    // The first and last vertex of a ring share a place but not a u, 0 against 1. Without the
    // extra one the last slice would run the texture backwards.
    const int ring = slices + 1;
    for (int stack = 0; stack < stacks; ++stack) {
        for (int slice = 0; slice < ring; ++slice) {
            // The upper ring's vertex goes first, which makes the triangles anticlockwise from
            // outside. With 32 slices each stack is a strip of 66 indices.
            sphere.indices.push_back(static_cast<uint16_t>((stack + 1) * ring + slice));
            sphere.indices.push_back(static_cast<uint16_t>(stack * ring + slice));
        }
        sphere.stripLengths.push_back(2 * ring);
    }
    return sphere;
}

MeshRecord addGeometry(ModelFile& model, const ShapeData& shape, RecordIndex appearance) {
    VertexBufferRecord buffer;
    buffer.positions.array = addAttribute(model, buffer, "a_position", 3, shape.positions);
    buffer.normals = addAttribute(model, buffer, "a_normal", 3, shape.normals);
    // Without this test a shape lacking texture coordinates would get a list holding one kNoRecord
    // instead of an empty list.
    if (!shape.texCoords.empty()) {
        buffer.texCoords = {{addAttribute(model, buffer, "a_texcoord", 2, shape.texCoords)}};
    }

    TriangleStripsRecord strips;
    strips.indices = shape.indices;
    strips.stripLengths = shape.stripLengths;

    MeshRecord mesh;
    mesh.vertexBuffer = model.add(buffer);
    mesh.submeshes = {{model.add(strips), appearance}};
    // The radius is measured before the caller places or scales the mesh.
    mesh.radius = reachOf(shape.positions);
    return mesh;
}

RecordIndex addTexture(ModelFile& model, const std::string& fileName, int width, int height,
                       int32_t format) {
    ImageRecord image;
    image.fileName = fileName;
    image.width = width;
    image.height = height;
    image.format = format;

    TextureRecord texture;
    texture.image = model.add(image);
    return model.add(texture);
}

ShaderAppearanceRecord addShaders(ModelFile& model, const std::string& vertexSource,
                                  const std::string& fragmentSource,
                                  std::vector<UniformEntry> uniforms) {
    ShaderUniformsRecord set;
    set.uniforms = std::move(uniforms);
    // Added here for every appearance, so callers pass only their own uniforms and must not
    // include this one.
    set.uniforms.push_back(UniformEntry::boundTo("u_modelViewProjection", UniformEntry::kMat4,
                                                 {model.currentMesh()},
                                                 UniformEntry::kModelViewProjection));

    VertexShaderRecord vertexShader;
    vertexShader.source = vertexSource;
    FragmentShaderRecord fragmentShader;
    fragmentShader.source = fragmentSource;
    ShaderProgramRecord program;
    program.vertexShader = model.add(vertexShader);
    program.fragmentShader = model.add(fragmentShader);

    ShaderAppearanceRecord appearance;
    appearance.program = model.add(program);
    appearance.uniformSets = {model.add(set)};
    // Returned without being added, so that addFaceShader and others can still set the user id or
    // compositing mode.
    return appearance;
}

RecordIndex addFlatShader(ModelFile& model, const Float4& rgba) {
    const UniformEntry color =
        UniformEntry::ofFloats("u_color", UniformEntry::kVec4, {rgba.begin(), rgba.end()});
    return model.add(addShaders(model, kFlatVertexSource, kFlatFragmentSource, {color}));
}

RecordIndex addTexturedShader(ModelFile& model, RecordIndex texture) {
    const UniformEntry sampler = UniformEntry::ofTextures("u_texture", {texture});
    return model.add(addShaders(model, kTexturedVertexSource, kTexturedFragmentSource, {sampler}));
}

RecordIndex addFaceShader(ModelFile& model, RecordIndex texture, uint32_t userId) {
    const UniformEntry sampler = UniformEntry::ofTextures("tex_0", {texture});
    ShaderAppearanceRecord appearance =
        addShaders(model, kTexturedVertexSource, kFaceFragmentSource, {sampler});
    appearance.userId = userId;
    appearance.compositingMode = model.add(CompositingModeRecord());
    return model.add(appearance);
}

// Differs from addFlatShader in the uniform's name and in taking a user id; the vertex shader is
// the same.
RecordIndex addColorShader(ModelFile& model, const Float4& rgba, uint32_t userId) {
    const UniformEntry color = UniformEntry::ofFloats(
        "material_state.diffuse_color", UniformEntry::kVec4, {rgba.begin(), rgba.end()});
    ShaderAppearanceRecord appearance =
        addShaders(model, kFlatVertexSource, kColorFragmentSource, {color});
    appearance.userId = userId;
    return model.add(appearance);
}
