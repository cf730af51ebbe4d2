#pragma once

#include "Core/VyrnMemory.h"
#include "Math/Point3D.h"

class VyrnVertexArray;
struct VyrnQuat;
struct VyrnVec4;

/// A 4x4 matrix, stored row by row, for column vectors: the translation lies in elements 3, 7
/// and 11.
///
/// A flag remembers that the matrix is still the identity, which makes products with it free.
/// Whatever writes elements clears the flag, even when they happen to form the identity.
class VyrnTransform : public VyrnAllocated {
public:
    static constexpr int kElementCount = 16;

    constexpr VyrnTransform() = default;
    explicit VyrnTransform(const VyrnTransform* other) : VyrnTransform(*other) {}
    explicit VyrnTransform(const float* m) { set(m); }

    bool isIdentity() const { return mIdentity; }
    const float* elements() const { return mElements; }
    float operator[](int index) const { return mElements[index]; }
    Point3D<float> getTranslation() const { return {mElements[3], mElements[7], mElements[11]}; }

    /// Whether the bottom row is exactly 0, 0, 0, 1.
    static bool isAffine(const float* m);

    /// The elements for writing; clears the identity flag.
    float* editElements() {
        mIdentity = false;
        return mElements;
    }

    void set(const float* m);
    void setIdentity() { *this = VyrnTransform(); }

    // "post" makes this matrix A x B, so that B acts first; "pre" makes it B x A.

    void postMultiply(const VyrnTransform* other);
    void postMultiply(const float* m);
    void preMultiply(const VyrnTransform* other);
    void preMultiply(const float* m);

    /// Takes both bottom rows to be 0, 0, 0, 1.
    void postMultiplyAffine(const VyrnTransform* other);

    /// `postMultiply`: changes this matrix.
    void operator*(const float* m) { postMultiply(m); }
    void operator*=(const VyrnTransform& other) { postMultiply(&other); }

    // These four leave the matrix and its flag alone when their argument changes nothing.

    void preTranslate(float x, float y, float z);
    void postTranslate(float x, float y, float z);
    void postScale(float x, float y, float z);
    /// The quaternion need not have unit length.
    void postRotate(const VyrnQuat& rotation);

    void add(const VyrnTransform& other);
    void multiply(float factor);
    /// Multiplies the upper-left 3x3 block.
    void scale3Elements(float factor);

    void transpose();
    void transpose3x3();

    float determinant() const;
    float determinant3x3() const;
    /// The root mean square of the scales along the three axes.
    float getSVD3Scale() const;

    // A determinant of exactly 0 or one that is not finite, and an inverse that does not fit in
    // floats, record kErrSingularMatrix and leave the matrix as it was. The work is done in double
    // precision, so that an inverse that is given is right to float precision.

    bool invert();
    bool invertAffine();
    /// Works at doubled scale, for matrices whose determinant would otherwise underflow.
    bool invertAffineSmall();

    /// Rows 0 to 2 applied to a point, without division by w.
    Point3D<float> transformPoint(const Point3D<float>& point) const;

    /// Takes three floats as a point and writes four. The identity does not write the fourth.
    void multiplyVec(float* vector) const { multiplyVec(vector, vector); }
    void multiplyVec(const float* src, float* dst) const;

    void transform(VyrnVec4* vector) const;
    /// `count` is the number of floats; they are taken in whole groups of four.
    void transform(float* vectors, int count) const;
    /// Likewise, but each vector is taken as a point and the results are truncated.
    void transform(int* vectors, int count) const;
    /// Writes four floats for each vertex, taken as a point (w = 1) or as a direction (w = 0).
    void transform(const VyrnVertexArray* array, float* out, bool asPoints) const;

private:
    bool invertAffineAtScale(double scale);

    bool mIdentity = true;
    float mElements[kElementCount] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};
