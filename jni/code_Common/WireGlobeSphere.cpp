/*
 * Builds a wire grid of parallels and meridians on a sphere once, at construction, and draws it
 * from main memory on each render. Parallels are first made as rings in mWork and then split into
 * separate line pairs, while the meridians form one continuous strip; render has to draw each with
 * the matching mode. A failed shader build leaves the program name at 0, and render then does
 * nothing. Construction, rendering and destruction all make use of the graphics context.
 */
#include "WireGlobeSphere.h"

#include <cmath>

#include "Core/VyrnMemory.h"
#include "GL/VYRN_gl_implementation.h"
#include "Render/VyrnGLRenderState.h"
#include "Shader/VyrnShaderProgram.h"

namespace {

constexpr float kTwoPi = 6.2831855f;
/// The longitude steps of a whole turn, over this, lie between two parallels; the latitude steps
/// of a half turn, over the other, between two meridians.
constexpr int kParallelDivisions = 24;
constexpr int kMeridianDivisions = 12;
/// The parallel before the equator, counted from 0 at the north pole.
constexpr int kLastNorthernParallel = 4;
/// How much each gap between parallels grows south of the equator, in latitude steps.
constexpr float kSouthernWidening = 0.3875f;
/// Draws the grid a little in front of the globe's surface, which it shares.
constexpr float kPolygonOffsetUnits = 0.3f;

// initShader looks up mvp_matrix, a_position and a_color by these names, so a rename has to be
// made in both places.
const char kVertexShader[] =
    " // Wire V-Shader \n"
    "attribute vec4 a_position;\n"
    "attribute vec4 a_color;\n"
    "uniform mat4 mvp_matrix;\n"
    "varying vec4 v_color;\n"
    "void main() {\n"
    "    v_color = a_color;\n"
    "    gl_Position = mvp_matrix * a_position;\n"
    "}\n";

// GLSL ES has no default float precision in fragment shaders, so it is set there; desktop GLSL
// does not define GL_ES and skips the line.
const char kFragmentShader[] =
    " // Wire F-Shader \n"
    "#ifdef GL_ES\n"
    "precision mediump float;\n"
    "#endif\n"
    "varying vec4 v_color;\n"
    "void main() {\n"
    "    gl_FragColor = v_color;\n"
    "}\n";

VyrnGLRenderState& renderState() {
    return *VyrnGLRenderState::Instance();
}

void draw(GLenum mode, const WireGlobeSphere::Lines& lines, GLint position, GLint color) {
    if (lines.count() == 0) {
        return;
    }
    // The pointers lead into the vectors themselves, so no buffer may be bound to GL_ARRAY_BUFFER,
    // where they would be taken as offsets. A location of -1 means that the program has no such
    // attribute.
    if (position >= 0) {
        pGL_impl->glVertexAttribPointer(static_cast<GLuint>(position),
                                        WireGlobeSphere::kPositionSize, GL_FLOAT, GL_FALSE, 0,
                                        lines.positions.data());
    }
    if (color >= 0) {
        pGL_impl->glVertexAttribPointer(static_cast<GLuint>(color), WireGlobeSphere::kColorSize,
                                        GL_FLOAT, GL_FALSE, 0, lines.colors.data());
    }
    pGL_impl->glDrawArrays(mode, 0, lines.count());
}

} // namespace

const float WireGlobeSphere::kModelMatrix[16] = {
    0.99999994f,   0.0f,  -0.043619383f,  0.0f, 0.043619387f, -4.371139e-8f, 0.99904823f, 0.0f,
    -1.906664e-9f, -1.0f, -4.3669786e-8f, 0.0f, 0.0f,         0.0f,          0.0f,        1.0f};

WireGlobeSphere::WireGlobeSphere(float radius, int longitudeSteps, int latitudeSteps, Color line,
                                 Color highlight) {
    initShader();
    // Whole-number division: 240 longitude steps put 10 latitude steps between parallels, but
    // fewer than 24 give 0 and no parallels at all. In the same way, fewer than 12 latitude steps
    // give no meridians.
    generateSphereArrays(radius, longitudeSteps, latitudeSteps, longitudeSteps / kParallelDivisions,
                         latitudeSteps / kMeridianDivisions, line, highlight);
}

WireGlobeSphere::~WireGlobeSphere() {
    const EngineUnitScope engineUnit;
    // Left to the member's own destructor, the release would come after engineUnit has ended.
    mProgram.reset();
}

void WireGlobeSphere::initShader() {
    const EngineUnitScope engineUnit;
    // Set before the build, so that a failure leaves values that render and draw recognise as
    // missing.
    mProgramName = 0;
    mMvpLocation = -1;
    mPositionLocation = -1;
    mColorLocation = -1;
    if (!mProgram.build({kVertexShader}, {kFragmentShader})) {
        return;
    }
    const int32_t name = mProgram.get()->getProgramID();
    mProgramName = name > 0 ? name : 0;
    const GLuint program = static_cast<GLuint>(mProgramName);
    pGL_impl->glUseProgram(program);
    if (mProgramName != 0) {
        mMvpLocation = pGL_impl->glGetUniformLocation(program, "mvp_matrix");
        mPositionLocation = pGL_impl->glGetAttribLocation(program, "a_position");
        mColorLocation = pGL_impl->glGetAttribLocation(program, "a_color");
    }
    pGL_impl->setRenderingMode(kRenderingProgrammable);
}

void WireGlobeSphere::addWork(float x, float y, float z, Color color) {
    mWork.positions.insert(mWork.positions.end(), {x, y, z});
    mWork.colors.insert(mWork.colors.end(), {color.r, color.g, color.b, color.a});
}

void WireGlobeSphere::StripToLines() {
    const int count = mWork.count();
    // Vertices 0, 1, 2 become the pairs 0-1, 1-2 and 2-0. Separate pairs let all the rings share
    // one draw call without a line from one ring to the next. The ends of a ring coincide, so the
    // closing pair has no visible length.
    for (int i = 0; i < count; ++i) {
        for (int vertex : {i, (i + 1) % count}) {
            mParallels.positions.insert(mParallels.positions.end(),
                                        mWork.positions.begin() + kPositionSize * vertex,
                                        mWork.positions.begin() + kPositionSize * (vertex + 1));
            mParallels.colors.insert(mParallels.colors.end(),
                                     mWork.colors.begin() + kColorSize * vertex,
                                     mWork.colors.begin() + kColorSize * (vertex + 1));
        }
    }
    mWork.positions.clear();
    mWork.colors.clear();
}

void WireGlobeSphere::generateSphereArrays(float r, int n, int m, int a, int b, Color line,
                                           Color highlight) {
    const float c = n != 0 ? kTwoPi / -static_cast<float>(n) : kTwoPi;
    const float d = m != 0 ? kTwoPi / (2.0f * static_cast<float>(m)) : kTwoPi;
    const int equator = m / 2;

    // The parallels thin out towards the south pole, as the globe's texture does.
    int64_t g = a;
    // With m at 120 and a at 10, the parallels lie at 10, 20, 30, 40 and 50, then at the equator,
    // 60. South of it the gaps grow by 1, 1, 2, 2 and 2 steps, to 71, 82, 94, 106 and 118; the
    // next, 131, is past the pole and ends the loop.
    for (int k = 0; g < m && a > 0; ++k) {
        const float theta = d * static_cast<float>(g);
        const float z = r * std::cos(theta);
        const float rr = r * std::sin(theta);
        const bool onEquator = g == equator;
        // Repeats the ring's first point in the line colour, as the block after the loop does with
        // its last. The change of colour falls on pairs without length, so the highlight does not
        // fade along a visible segment.
        if (onEquator) {
            addWork(rr, 0.0f, z, line);
        }
        for (int64_t j = 0; j <= n; ++j) {
            const float angle = c * static_cast<float>(j);
            addWork(rr * std::cos(angle), rr * std::sin(angle), z, onEquator ? highlight : line);
        }
        if (onEquator) {
            const float* last = &mWork.positions[mWork.positions.size() - kPositionSize];
            // The coordinates are passed by value, so they are read before addWork can reallocate
            // the vector that last points into.
            addWork(last[0], last[1], last[2], line);
        }
        StripToLines();
        if (k == kLastNorthernParallel) {
            g = equator;
        } else {
            g += a;
            if (k > kLastNorthernParallel) {
                // Rounds, as the step is never negative.
                // NOLINTNEXTLINE(bugprone-incorrect-roundings)
                g += static_cast<int>(static_cast<float>(k - 3) * kSouthernWidening + 0.5f);
            }
        }
    }
    mWork = Lines();

    // Each pass draws a full circle through both poles, so half a turn of longitude covers the
    // globe. Every circle starts and ends at z = r on the axis, which lets them follow one another
    // in a single strip without a stray line. The second circle gets the highlight.
    for (int h = 0; b > 0 && h < n / 2; h += b) {
        const Color color = h == b ? highlight : line;
        const float cosine = std::cos(c * static_cast<float>(h));
        const float sine = std::sin(c * static_cast<float>(h));
        for (int64_t j = 0; j <= 2 * int64_t{m}; ++j) {
            const float angle = d * static_cast<float>(j);
            mMeridians.positions.insert(
                mMeridians.positions.end(),
                {r * std::sin(angle) * cosine, r * std::sin(angle) * sine, r * std::cos(angle)});
            mMeridians.colors.insert(mMeridians.colors.end(), {color.r, color.g, color.b, color.a});
        }
    }
}

void WireGlobeSphere::render(const float* mvp) {
    // Without a program, as when memory ran out while it was built, there is nothing to draw with.
    if (mvp == nullptr || mProgramName == 0) {
        return;
    }
    float product[16];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                // Both matrices are stored column by column, so this product applies kModelMatrix
                // to a vertex first and mvp after it.
                sum += kModelMatrix[4 * i + k] * mvp[4 * k + j];
            }
            product[4 * i + j] = sum;
        }
    }
    pGL_impl->glUseProgram(static_cast<GLuint>(mProgramName));
    pGL_impl->glUniformMatrix4fv(mMvpLocation, 1, GL_FALSE, product);
    pGL_impl->glPolygonOffset(0.0f, kPolygonOffsetUnits);
    renderState().enableState(VyrnRenderState::POLYGON_OFFSET_FILL);
    renderState().disableState(VyrnRenderState::DEPTH_TEST);
    renderState().enableState(VyrnRenderState::DEPTH_TEST);

    for (GLint location : {mPositionLocation, mColorLocation}) {
        if (location >= 0) {
            pGL_impl->glEnableVertexAttribArray(static_cast<GLuint>(location));
        }
    }
    draw(GL_LINES, mParallels, mPositionLocation, mColorLocation);
    draw(GL_LINE_STRIP, mMeridians, mPositionLocation, mColorLocation);
    // An array left enabled would also be read by later draw calls, through pointers into this
    // object's vectors.
    for (GLint location : {mPositionLocation, mColorLocation}) {
        if (location >= 0) {
            pGL_impl->glDisableVertexAttribArray(static_cast<GLuint>(location));
        }
    }

    // The earlier states are not restored: both are off on return, so whatever is drawn next has
    // to enable the depth test if it needs it.
    renderState().disableState(VyrnRenderState::POLYGON_OFFSET_FILL);
    renderState().disableState(VyrnRenderState::DEPTH_TEST);
}
