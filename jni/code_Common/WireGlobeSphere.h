#pragma once

#include <vector>

#include "Shader/VyrnOwnedProgram.h"

/// The grid drawn over the globe: parallels as separate line segments and meridians as one line
/// strip, with the equator and one meridian in the highlight colour. It draws with plain GL calls
/// through the engine's GL table, so nothing appears before the renderer is set up.
///
/// Its program lives in the engine's own memory unit, whatever unit is current when it is made,
/// rebuilt or deleted.
class WireGlobeSphere {
public:
    struct Color {
        float r, g, b, a;
    };

    /// Longitude steps `n`, latitude steps `m`: n / 24 latitude steps lie between the first
    /// parallels, m / 12 longitude steps between two meridians.
    WireGlobeSphere(float radius, int longitudeSteps, int latitudeSteps, Color line,
                    Color highlight);
    ~WireGlobeSphere();
    WireGlobeSphere(const WireGlobeSphere&) = delete;
    WireGlobeSphere& operator=(const WireGlobeSphere&) = delete;

    /// Builds the program again, for a new GL context.
    void initShader();
    /// `mvp`: 16 floats in GL's order.
    void render(const float* mvp);

    /// Floats a vertex of each array.
    static constexpr int kPositionSize = 3;
    static constexpr int kColorSize = 4;

    struct Lines {
        std::vector<float> positions;
        std::vector<float> colors;
        int count() const { return static_cast<int>(positions.size() / kPositionSize); }
    };
    const Lines& parallels() const { return mParallels; }
    const Lines& meridians() const { return mMeridians; }
    int programName() const { return mProgramName; }

    static const float kModelMatrix[16];

private:
    void generateSphereArrays(float radius, int n, int m, int parallelStep, int meridianStep,
                              Color line, Color highlight);
    /// Appends the ring held in the work arrays as a closed chain of segments.
    void StripToLines();
    void addWork(float x, float y, float z, Color color);

    Lines mParallels;
    Lines mMeridians;
    Lines mWork;
    VyrnOwnedProgram mProgram;
    int mProgramName = 0;
    int mMvpLocation = -1;
    int mPositionLocation = -1;
    int mColorLocation = -1;
};
