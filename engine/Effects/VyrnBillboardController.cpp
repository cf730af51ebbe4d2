/*
 * Compiles the one shader pair that all billboards share, and holds a queue that render draws in
 * the order of adding and then empties. The queue keeps plain pointers, so a billboard deleted
 * while it waits must be taken out first.
 */
#include "Effects/VyrnBillboardController.h"

#include "Effects/VyrnBillboard.h"

namespace {

const char kBillboardVertexShader[] = R"(
attribute vec4 a_position;
attribute vec4 a_texcoord;
uniform float z_value;
varying vec2 v_texcoord;

void main() {
    gl_Position = vec4(a_position.x, a_position.y, z_value, 1.0);
    v_texcoord = a_texcoord.xy;
}
)";

// Turns v round, so that a v_texcoord.y of 0 samples at 1, and scales only the alpha, not the
// colour.
const char kBillboardFragmentShader[] = R"(
precision mediump float;
uniform sampler2D tex2d;
uniform float alpha_value;
varying vec2 v_texcoord;

void main() {
    vec4 color = texture2D(tex2d, vec2(v_texcoord.x, 1.0 - v_texcoord.y));
    gl_FragColor = vec4(color.rgb, color.a * alpha_value);
}
)";

} // namespace

void VyrnBillboardController::Init() {
    EngineUnitScope engineUnit;
    mProgram.build({kBillboardVertexShader}, {kBillboardFragmentShader});
}

void VyrnBillboardController::addBillBoard(VyrnBillboard* billboard) {
    if (!billboard) {
        return;
    }
    EngineUnitScope engineUnit;
    mQueue.push_back(billboard);
}

void VyrnBillboardController::removeBillBoard(VyrnBillboard* billboard) {
    // addBillBoard does not filter duplicates, so removal repeats until no entry is left.
    while (mQueue.remove(billboard)) {
    }
}

void VyrnBillboardController::render(VyrnVisitor* visitor) {
    for (uint32_t i = 0; i < mQueue.size(); ++i) {
        mQueue[i]->draw(visitor, nullptr);
    }
    mQueue.clear();
}
