/*
 * Checks products, inverses, transposes, vector transforms and the average scale of VyrnTransform,
 * together with invert4x4real. Expected values come from double precision routines in this file or
 * from matrices simple enough to invert by hand. Matrices are sixteen numbers, row by row, with
 * the translation in elements 3, 7 and 11. A refused inversion reports through the last error,
 * which is shared state: SetUp clears it before each test, and the loops over refused matrices
 * clear it after each one.
 */
#include <gmock/gmock.h>

#include <array>
#include <cmath>
#include <cstring>
#include <random>

#include "Core/VyrnError.h"
#include "Math/VyrnMatrixFunctions.h"
#include "Math/VyrnTransform.h"
#include "Math/VyrnVec4.h"

namespace {

using testing::ElementsAreArray;
using Matrix = std::array<float, 16>;
using Exact = std::array<double, 16>;

Matrix elementsOf(const VyrnTransform& t) {
    Matrix m;
    std::copy_n(t.elements(), 16, m.begin());
    return m;
}

// The sum of a's row times b's column, starting from a zeroed array. Argument order matters:
// postMultiply is checked against a * b and preMultiply against b * a.
Exact product(const Matrix& a, const Matrix& b) {
    Exact p{};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            for (int k = 0; k < 4; ++k) {
                p[4 * r + c] += double{a[4 * r + k]} * b[4 * k + c];
            }
        }
    }
    return p;
}

/// Gaussian elimination with partial pivoting, in double precision.
Exact exactInverse(const Matrix& m) {
    // The left half starts as the matrix and the right half as the identity. Row steps that make
    // the left half diagonal turn the right half into the inverse. The matrix must be invertible,
    // since each step divides by a pivot.
    double a[4][8];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            a[r][c] = m[4 * r + c];
            a[r][c + 4] = r == c ? 1.0 : 0.0;
        }
    }
    for (int c = 0; c < 4; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 4; ++r) {
            pivot = std::fabs(a[r][c]) > std::fabs(a[pivot][c]) ? r : pivot;
        }
        // Bringing up the largest remaining entry keeps the factors at 1 or less for the rows
        // below, which limits the growth of rounding errors.
        std::swap(a[c], a[pivot]);
        for (int r = 0; r < 4; ++r) {
            const double factor = a[r][c] / a[c][c];
            // Rows above and below the pivot are cleared, but the pivot row itself is skipped, as
            // it would otherwise subtract itself to zero.
            for (int k = 0; k < 8 && r != c; ++k) {
                a[r][k] -= factor * a[c][k];
            }
        }
    }
    Exact inverse;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // The pivots were never scaled to 1, so each row is divided by its diagonal entry
            // here.
            inverse[4 * r + c] = a[r][c + 4] / a[r][r];
        }
    }
    return inverse;
}

/// The product of the pivots of Gaussian elimination, in double precision.
double exactDeterminant(const Matrix& matrix) {
    double m[4][4];
    for (int i = 0; i < 16; ++i) {
        m[i / 4][i % 4] = matrix[i];
    }
    double determinant = 1.0;
    for (int c = 0; c < 4; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 4; ++r) {
            pivot = std::fabs(m[r][c]) > std::fabs(m[pivot][c]) ? r : pivot;
        }
        if (pivot != c) {
            std::swap(m[c], m[pivot]);
            // Swapping two rows changes the sign of a determinant.
            determinant = -determinant;
        }
        determinant *= m[c][c];
        // Only the rows below are cleared: a triangular matrix already has its determinant on the
        // diagonal.
        for (int r = c + 1; r < 4; ++r) {
            const double factor = m[r][c] / m[c][c];
            for (int k = c; k < 4; ++k) {
                m[r][k] -= factor * m[c][k];
            }
        }
    }
    return determinant;
}

// The tolerance grows with the largest expected element and never falls below its nominal value.
// If that element is 8, a tolerance of 1e-6 allows 8e-6 everywhere, so small elements beside large
// ones are checked loosely.
void expectNear(const Matrix& actual, const Exact& expected, double tolerance) {
    double scale = 1.0;
    for (const double e : expected) {
        scale = std::max(scale, std::fabs(e));
    }
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(actual[i], expected[i], tolerance * scale) << "element " << i;
    }
}

class TransformTest : public testing::Test {
protected:
    /// A well-conditioned matrix; affine ones end in 0, 0, 0, 1.
    Matrix randomMatrix(bool affine) {
        std::uniform_real_distribution<float> value(-2.0f, 2.0f);
        Matrix m;
        for (int i = 0; i < 16; ++i) {
            // Indices 0, 5, 10 and 15 are the diagonal; the added 4 puts them between 2 and 6
            // while the rest stay within -2 to 2.
            m[i] = value(mRandom) + (i % 5 == 0 ? 4.0f : 0.0f);
        }
        if (affine) {
            // The last row is overwritten after the draws, so affine and general matrices use up
            // equally many random numbers.
            std::copy_n(VyrnTransform().elements() + 12, 4, m.begin() + 12);
        }
        return m;
    }

    void SetUp() override { setLastError(kErrNone); }

    std::mt19937 mRandom{2026};
};

TEST_F(TransformTest, ProductsAndInversesAgreeWithDoublePrecision) {
    for (int run = 0; run < 200; ++run) {
        // Even runs use affine matrices, odd runs general ones. The affine methods rely on a last
        // row of 0, 0, 0, 1, so they are called on even runs only.
        const bool affine = run % 2 == 0;
        const Matrix a = randomMatrix(affine);
        const Matrix b = randomMatrix(affine);

        VyrnTransform post(a.data());
        post.postMultiply(b.data());
        expectNear(elementsOf(post), product(a, b), 1e-6);

        VyrnTransform pre(a.data());
        const VyrnTransform other(b.data());
        pre.preMultiply(&other);
        expectNear(elementsOf(pre), product(b, a), 1e-6);

        if (affine) {
            VyrnTransform postAffine(a.data());
            postAffine.postMultiplyAffine(&other);
            expectNear(elementsOf(postAffine), product(a, b), 1e-6);
        }

        VyrnTransform inverse(a.data());
        ASSERT_TRUE(affine ? inverse.invertAffine() : inverse.invert());
        expectNear(elementsOf(inverse), exactInverse(a), 1e-5);

        Matrix plain;
        ASSERT_TRUE(invert4x4real(a.data(), plain.data()));
        expectNear(plain, exactInverse(a), 1e-5);

        const double expected = exactDeterminant(a);
        // The error allowed is relative to the determinant itself, which varies widely between
        // runs.
        EXPECT_NEAR(VyrnTransform(a.data()).determinant(), expected, 1e-5 * std::fabs(expected));
    }
    EXPECT_EQ(getLastError(), kErrNone);
}

TEST_F(TransformTest, TheIdentityFlagMakesProductsCopies) {
    const Matrix m = randomMatrix(false);
    for (int form = 0; form < 3; ++form) {
        VyrnTransform t;
        const VyrnTransform other(m.data());
        if (form == 0) {
            t.postMultiply(&other);
        } else if (form == 1) {
            t.preMultiply(&other);
        } else {
            // Despite its look, this operator changes t in place, so the expression needs no
            // assignment.
            t* m.data();
        }
        // An exact comparison: a product with the identity has to copy the numbers without
        // rounding them.
        EXPECT_THAT(elementsOf(t), ElementsAreArray(m)) << form;
        EXPECT_FALSE(t.isIdentity());
    }

    VyrnTransform t(m.data());
    const VyrnTransform identity;
    // The other way round, an identity argument changes nothing. This holds for the affine form
    // too, although m has a general last row.
    t.postMultiply(&identity);
    t.postMultiplyAffine(&identity);
    t.preTranslate(0, 0, 0);
    EXPECT_THAT(elementsOf(t), ElementsAreArray(m));

    VyrnTransform translated;
    translated.preTranslate(0, 0, 0);
    // Moving by zero must keep the flag, so that later products can still take the short way.
    EXPECT_TRUE(translated.isIdentity());
    translated.preTranslate(1, 2, 3);
    EXPECT_FALSE(translated.isIdentity());
    EXPECT_THAT(elementsOf(translated), ElementsAreArray({1.f, 0.f, 0.f, 1.f, 0.f, 1.f, 0.f, 2.f,
                                                          0.f, 0.f, 1.f, 3.f, 0.f, 0.f, 0.f, 1.f}));

    // Element-wise changes clear the flag, so that later products see them.
    VyrnTransform doubled;
    doubled.multiply(2.0f);
    VyrnTransform scaled;
    scaled.scale3Elements(3.0f);
    VyrnTransform summed;
    summed.add(identity);
    for (const VyrnTransform* changed : {&doubled, &scaled, &summed}) {
        EXPECT_FALSE(changed->isIdentity());
    }
    // Only the upper 3x3 part is scaled, so the corner stays 1.
    EXPECT_EQ(scaled[15], 1.0f);
    EXPECT_EQ(scaled[10], 3.0f);
    VyrnTransform afterwards(m.data());
    // Were the flag still set on doubled, this product would be skipped and afterwards would equal
    // m.
    afterwards.postMultiply(&doubled);
    expectNear(elementsOf(afterwards), product(m, elementsOf(doubled)), 1e-6);
}

TEST_F(TransformTest, ASingularMatrixIsLeftAsItWas) {
    // Small integers, so that the determinant comes out as exactly 0.
    const Matrix singular = {1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 2, 0, 1, 3};
    const Matrix flat = {1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 5, 2, 0, 0, 0, 1};
    for (const Matrix& m : {singular, flat}) {
        VyrnTransform t(m.data());
        EXPECT_FALSE(&m == &singular ? t.invert() : t.invertAffine());
        EXPECT_EQ(getLastError(), kErrSingularMatrix);
        // Cleared so that the next matrix has to raise the error itself.
        setLastError(kErrNone);
        EXPECT_THAT(elementsOf(t), ElementsAreArray(m));
    }
    Matrix out{};
    const Matrix zero{};
    EXPECT_FALSE(invert4x4real(zero.data(), out.data()));
    EXPECT_EQ(getLastError(), kErrSingularMatrix);
}

TEST_F(TransformTest, InversesOfScalesAndTinyMatrices) {
    // Powers of two have exact inverses in binary, so the result can be compared without a
    // tolerance.
    const float diagonal[16] = {2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 0, 0, 0, 16};
    VyrnTransform t(diagonal);
    ASSERT_TRUE(t.invert());
    EXPECT_THAT(elementsOf(t), ElementsAreArray({0.5f, 0.f, 0.f, 0.f, 0.f, 0.25f, 0.f, 0.f, 0.f,
                                                 0.f, 0.125f, 0.f, 0.f, 0.f, 0.f, 0.0625f}));
}

TEST_F(TransformTest, AnInverseIsRightToFloatPrecisionOrRefused) {
    // Scales whose determinant leaves the range of a float, one way or the other.
    for (const float s : {2e13f, 1e19f, 3e-15f, 1e-15f, 1e-20f, 3e25f}) {
        const float m[16] = {s, 0, 0, 1, 0, s, 0, 2, 0, 0, s, 3, 0, 0, 0, 1};
        // The plain inversion of picking, which refuses determinants below 1e-30, then the
        // transform's own two.
        for (const int form : {0, 1, 2}) {
            if (form == 0 && s < 1) {
                continue;
            }
            VyrnTransform t(m);
            Matrix inverse;
            ASSERT_TRUE(form == 0   ? invert4x4real(m, inverse.data())
                        : form == 1 ? t.invert()
                                    : t.invertAffine())
                << s;
            EXPECT_EQ(getLastError(), kErrNone);
            if (form != 0) {
                inverse = elementsOf(t);
            }
            // The inverse undoes the scale, then the shift: x = (y - 1) / s, which puts -1 / s in
            // the last column.
            const double expected[16] = {1 / s, 0, 0,     -1 / s, 0, 1 / s, 0, -2 / s,
                                         0,     0, 1 / s, -3 / s, 0, 0,     0, 1};
            for (int i = 0; i < 16; ++i) {
                // Each element has its own relative tolerance. With s = 1e19 the entries are near
                // 1e-19, and a fixed tolerance would accept all zeros. Where 0 is expected, the
                // tolerance is 0 as well.
                EXPECT_NEAR(inverse[i], expected[i], 1e-6 * std::fabs(expected[i]))
                    << s << " " << form << " " << i;
            }
        }
    }

    // A matrix holding NaN, or one whose inverse does not fit a float, is refused and kept.
    const float nan = std::nanf("");
    const Matrix withNan = {1, 0, 0, 0, 0, nan, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const Matrix withInfinity = {1, 0, 0, 0, 0, INFINITY, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The inverse would need 1e39, which a float cannot hold.
    const Matrix tooSmall = {1e-39f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (const Matrix& m : {withNan, withInfinity, tooSmall}) {
        for (const bool affine : {false, true}) {
            VyrnTransform t(m.data());
            EXPECT_FALSE(affine ? t.invertAffine() : t.invert()) << m[0] << " " << affine;
            EXPECT_EQ(getLastError(), kErrSingularMatrix);
            setLastError(kErrNone);
            const Matrix kept = elementsOf(t);
            for (int i = 0; i < 16; ++i) {
                // Bytes are compared because NaN is unequal to itself, so an ordinary comparison
                // would fail even on an untouched matrix.
                EXPECT_TRUE(std::memcmp(&kept[i], &m[i], sizeof(float)) == 0) << i;
            }
        }
    }
}

TEST_F(TransformTest, TransposesSwapBitsExactly) {
    Matrix m{};
    m[1] = 1.0f;
    // Swapping by sums and differences would lose this value, since 1 + 1e-8 rounds to 1 in a
    // float.
    m[4] = 1e-8f;
    m[3] = 5.0f;
    VyrnTransform t(m.data());
    t.transpose();
    EXPECT_EQ(t[1], 1e-8f);
    EXPECT_EQ(t[4], 1.0f);
    EXPECT_EQ(t[12], 5.0f);
    // Only the upper 3x3 part is swapped back, so the 5 stays at element 12.
    t.transpose3x3();
    EXPECT_EQ(t[1], 1.0f);
    EXPECT_EQ(t[12], 5.0f);
}

TEST_F(TransformTest, VectorTransformsWriteWhatTheyShould) {
    const Matrix m = randomMatrix(false);
    const VyrnTransform t(m.data());
    float v[4] = {1, 2, 3, 99};
    t.multiplyVec(v);
    // The 99 is ignored on input: the vector counts as a point with w = 1, and its fourth number
    // is overwritten with the result of the last row.
    EXPECT_FLOAT_EQ(v[3], m[12] * 1 + m[13] * 2 + m[14] * 3 + m[15]);

    const VyrnTransform identity;
    float kept[4] = {1, 2, 3, 99};
    identity.multiplyVec(kept);
    // With the identity the call writes no fourth number, in place or into a destination, so w
    // must not be relied on after either call.
    EXPECT_EQ(kept[3], 99);
    float destination[4] = {0, 0, 0, 42};
    identity.multiplyVec(kept, destination);
    EXPECT_THAT(destination, ElementsAreArray({1.f, 2.f, 3.f, 42.f}));

    float vectors[8] = {1, 0, 0, 0, 7, 7, 7, 7};
    // The count is in floats, and only whole groups of four are transformed: 7 covers one vector
    // and leaves the sevens alone, and 3 covers none. Here w takes part as given, so (1, 0, 0, 0)
    // picks out the first column.
    t.transform(vectors, 7);
    EXPECT_EQ(vectors[0], m[0]);
    EXPECT_EQ(vectors[3], m[12]);
    EXPECT_EQ(vectors[4], 7);
    float untouched[3] = {1, 2, 3};
    t.transform(untouched, 3);
    EXPECT_THAT(untouched, ElementsAreArray({1.f, 2.f, 3.f}));

    VyrnVec4 direction{0, 1, 0, 0};
    t.transform(&direction);
    EXPECT_EQ(direction.x, m[1]);
    EXPECT_EQ(direction.w, m[13]);
}

TEST_F(TransformTest, TheAverageScale) {
    EXPECT_EQ(VyrnTransform().getSVD3Scale(), 1.0f);
    VyrnTransform scaled;
    scaled.scale3Elements(-2.5f);
    // The scale comes back as a magnitude, so the mirroring in -2.5 is lost.
    EXPECT_FLOAT_EQ(scaled.getSVD3Scale(), 2.5f);
}

} // namespace
