#pragma once

#include "ModelWriter/ModelFile.h"

/// Triangle strips whose front faces are anticlockwise.
struct ShapeData {
    /// Three to a vertex.
    std::vector<float> positions;
    /// Three to a vertex, or none.
    std::vector<float> normals;
    /// Two to a vertex, or none.
    std::vector<float> texCoords;
    std::vector<uint16_t> indices;
    std::vector<uint32_t> stripLengths;
};

/// Centred on the origin and facing +z, with texture coordinates 0, 0 at its bottom left.
ShapeData quadShape(float width, float height);

/// Centred on the origin with its poles on the y axis. The texture is wrapped like a map of the
/// world: v = 0 at the south pole, u = 0.5 facing +z and growing towards +x.
ShapeData sphereShape(float radius, int slices = 32, int stacks = 16);

/// Adds the arrays, the vertex buffer and the strips of a shape, and returns a mesh of them for
/// the caller to name, place and add. In a version-2 file shaders find the arrays as "a_position",
/// "a_normal" and "a_texcoord".
MeshRecord addGeometry(ModelFile& model, const ShapeData& shape,
                       RecordIndex appearance = kNoRecord);

/// Adds an image that is read from a file of raw pixels, and a texture on it, which is returned.
RecordIndex addTexture(ModelFile& model, const std::string& fileName, int width, int height,
                       int32_t format = ImageRecord::kRgba);

/// Adds a program and one set of uniforms, and returns an appearance of them for the caller to
/// adjust and add. The set also binds the mat4 "u_modelViewProjection" to the mesh being drawn.
ShaderAppearanceRecord addShaders(ModelFile& model, const std::string& vertexSource,
                                  const std::string& fragmentSource,
                                  std::vector<UniformEntry> uniforms);

/// Adds an appearance that fills with one colour, the vec4 "u_color". Needs a version-2 file.
RecordIndex addFlatShader(ModelFile& model, const Float4& rgba);

/// Adds an appearance that shows a texture unlit, the sampler "u_texture". Needs a version-2 file.
/// The scene player puts neither images nor theme colours into it: use the two below for a scene.
RecordIndex addTexturedShader(ModelFile& model, RecordIndex texture);

/// Adds the appearance of a mesh that shows a data provider's images or a theme's texture: it
/// draws the sampler "tex_0" unlit, which is where the scene player puts them. Until then it shows
/// `texture`, whose image a theme's texture replaces. The appearance gets `userId`, by which a
/// theme's texture finds it, and a compositing mode, which the player switches to blending for
/// images with alpha. Needs a version-2 file.
RecordIndex addFaceShader(ModelFile& model, RecordIndex texture, uint32_t userId = 0);

/// Adds an appearance of one colour, the vec4 "material_state.diffuse_color", which a theme's
/// `diffuse` sets. The appearance gets `userId`. Needs a version-2 file.
RecordIndex addColorShader(ModelFile& model, const Float4& rgba, uint32_t userId = 0);
