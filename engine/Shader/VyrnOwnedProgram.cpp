/*
 * Compiles a vertex and a fragment shader from texts in memory and links them into a program,
 * holding all three objects or none. True says only that the objects exist, not that GL accepted
 * the texts.
 */
#include "Shader/VyrnOwnedProgram.h"

#include <cstring>

#include "Shader/VyrnFragmentShader.h"
#include "Shader/VyrnShaderProgram.h"
#include "Shader/VyrnVertexShader.h"

bool VyrnOwnedProgram::build(const Stage& vertex, const Stage& fragment) {
    reset();
    // Counts the terminator, so "abc" gives 4; a null source gives 0, which the shader takes as no
    // text.
    const auto length = [](const Stage& stage) {
        return stage.source ? static_cast<int32_t>(std::strlen(stage.source) + 1) : 0;
    };
    mVertexShader =
        new VyrnVertexShader(vertex.source, reinterpret_cast<const char*>(vertex.binary),
                             length(vertex), vertex.binaryWords);
    mFragmentShader =
        new VyrnFragmentShader(fragment.source, reinterpret_cast<const char*>(fragment.binary),
                               length(fragment), fragment.binaryWords);
    if (mVertexShader && mFragmentShader) {
        mProgram = new VyrnShaderProgram(mVertexShader, mFragmentShader);
    }
    if (!mProgram) {
        reset();
        return false;
    }
    return true;
}

void VyrnOwnedProgram::reset() {
    // The program goes first because it points to both shaders.
    delete mProgram;
    delete mVertexShader;
    delete mFragmentShader;
    mProgram = nullptr;
    mVertexShader = nullptr;
    mFragmentShader = nullptr;
}
