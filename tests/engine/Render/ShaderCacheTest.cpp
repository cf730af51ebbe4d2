/*
 * Checks how compiled shaders are shared, how a program collects its variables from source text,
 * and how loading refuses a broken uniform record. The shader loader is a singleton that outlives
 * a single shader, so the sharing tests compare record counts before and after objects are created
 * and deleted. Creating a shader adds a record or joins an equal one, and deleting the last user
 * removes it. Log lines captured by the fixture show which key a record had.
 */
#include <string>

#include "IO/VyrnMyLoader.h"
#include "ModelWriter/ModelFile.h"
#include "support/EngineTest.h"

#include "Shader/VyrnFragmentShader.h"
#include "Shader/VyrnShaderLoader.h"
#include "Shader/VyrnShaderProgram.h"
#include "Shader/VyrnVertexShader.h"

namespace {

using ShaderCacheTest = EngineTest;

// Both texts are 57 bytes with the closing NUL, so length alone cannot tell them apart.
constexpr char kRed[] = "void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }";
constexpr char kBlue[] = "void main() { gl_FragColor = vec4(0.0, 0.0, 1.0, 1.0); }";

bool logged(const CountingPorting& porting, const std::string& text) {
    for (const std::string& line : porting.logLines) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST_F(ShaderCacheTest, ShadersShareARecordOnlyWhenKindAndTextAgree) {
    VyrnShaderLoader* cache = VyrnShaderLoader::Instance();
    // The engine's own programs hold some records already.
    const uint32_t base = cache->getRecordCount();
    auto* first = new VyrnFragmentShader(kRed, nullptr, sizeof kRed, 0);
    auto* second = new VyrnFragmentShader(kRed, nullptr, sizeof kRed, 0);
    EXPECT_EQ(cache->getRecordCount(), base + 1);
    // Of the same length, but another text or another kind.
    auto* blue = new VyrnFragmentShader(kBlue, nullptr, sizeof kBlue, 0);
    auto* vertex = new VyrnVertexShader(kRed, nullptr, sizeof kRed, 0);
    // Three records stand for four shaders: red fragment, blue fragment and red vertex.
    EXPECT_EQ(cache->getRecordCount(), base + 3);

    delete first;
    // The second shader still uses the shared record, so deleting the first one must leave it in
    // place.
    EXPECT_EQ(cache->getRecordCount(), base + 3);
    delete second;
    EXPECT_EQ(cache->getRecordCount(), base + 2);
    // The logged key starts with the length and ends in 0, so here it reads 570.
    EXPECT_TRUE(logged(mPorting, " removing Shader " + std::to_string(sizeof kRed) +
                                     "0 Shaders Left: " + std::to_string(base + 2)));
    EXPECT_FALSE(cache->RemoveShader(nullptr));
    delete blue;
    delete vertex;
    EXPECT_EQ(cache->getRecordCount(), base);
}

TEST_F(ShaderCacheTest, AfterARefreshEqualShadersCompileOnceAgain) {
    VyrnShaderLoader* cache = VyrnShaderLoader::Instance();
    auto* first = new VyrnFragmentShader(kRed, nullptr, sizeof kRed, 0);
    auto* second = new VyrnFragmentShader(kRed, nullptr, sizeof kRed, 0);
    // A refresh drops the engine's own records too, so the counts below are absolute instead of
    // relative to a base.
    cache->refreshShaders();
    EXPECT_EQ(cache->getRecordCount(), 0u);
    // The first call compiles and adds the record; the second finds it and takes over the same ID.
    first->createShader();
    second->createShader();
    EXPECT_EQ(cache->getRecordCount(), 1u);
    EXPECT_EQ(first->getShaderID(), second->getShaderID());
    delete first;
    delete second;
    EXPECT_EQ(cache->getRecordCount(), 0u);
}

TEST_F(ShaderCacheTest, AnEmptyShaderHasTheKey00AndAnEmptyProgramIsNotLinked) {
    auto* empty = new VyrnFragmentShader(nullptr, nullptr, 0, 0);
    EXPECT_TRUE(logged(mPorting, " adding Shader 00 Shaders ID: "));
    auto* program = new VyrnShaderProgram;
    EXPECT_EQ(program->getProgramID(), VyrnShaderProgram::kNotLinked);
    delete program;
    delete empty;
}

TEST_F(ShaderCacheTest, ParsingFindsUniformsWithConstantSizesAndStructMembers) {
    auto* program = new VyrnShaderProgram;
    // Four uniforms are expected: c and the three members of lights. The commented-out one, the
    // one after main and mvp_matrix do not appear in the list.
    program->parseShader(
        "const int N = 3;\n"
        "struct Light { vec4 position; float range, angle; };\n"
        "uniform mat4 mvp_matrix; // set by the emulation\n"
        "uniform vec4 c[N];\n"
        "/* uniform float hidden; */\n"
        "uniform Light lights[2];\n"
        "attribute vec3 a_normal;\n"
        "void main() {}\n"
        "uniform float afterMain;\n");
    const auto& uniforms = program->getUniforms();
    ASSERT_EQ(uniforms.size(), 4u);
    EXPECT_STREQ(uniforms[0]->getName(), "c");
    // The size comes from the constant N, which the parser has to resolve to 3.
    EXPECT_EQ(uniforms[0]->getCount(), 3);
    EXPECT_EQ(uniforms[0]->getType(), VyrnShaderVariable::kVec4);
    EXPECT_STREQ(uniforms[1]->getName(), "lights.position");
    // A member of a struct array takes over the array's size, here 2.
    EXPECT_EQ(uniforms[1]->getCount(), 2);
    EXPECT_STREQ(uniforms[2]->getName(), "lights.range");
    EXPECT_STREQ(uniforms[3]->getName(), "lights.angle");
    ASSERT_EQ(program->getAttributes().size(), 1u);
    EXPECT_EQ(program->getAttributes()[0]->getType(), VyrnShaderVariable::kVec3);
    delete program;
}

TEST_F(ShaderCacheTest, AUniformCountBeyondTheRecordFailsTheLoadWithoutAllocating) {
    ModelFile model;
    ByteWriter body;
    body.u32(0).u32(1).u8('u').u8(0).u8(0).u8(0);
    // The last number claims 0x7FFFFFFF elements although the record ends right after it, so the
    // load has to check the count against the remaining bytes before it reserves memory.
    body.s32(VyrnShaderVariable::kMat4).s32(0).s32(0x7FFFFFFF);
    model.addRaw(33, body.bytes());
    model.save(mFolder.path() + "/uniforms.my");
    ASSERT_TRUE(VyrnMyLoader::Instance()->setBaseDirectory((mFolder.path() + "/").c_str()));
    VyrnObjectList objects;
    EXPECT_FALSE(VyrnMyLoader::Instance()->load("uniforms.my", &objects));
    EXPECT_NE(takeError(), 0);
    deleteObjects(objects);
}

} // namespace
