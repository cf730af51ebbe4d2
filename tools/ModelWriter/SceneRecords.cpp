/*
 * Serialises the scene's transformable, node, camera, light, background and sprite records in two
 * binary layouts: write produces the object stream, writeM3G the M3G form. Each method first calls
 * its base's method of the same name, so the bytes run from the base fields to the most derived
 * ones, and a reader relies on that order. The forms differ in more than order: M3G stores
 * enumerations and flags in single bytes, a rotation as angle and axis, and references through
 * m3gIndex, while the object stream uses wider fields and the indices as they are.
 */
#include "ModelWriter/SceneRecords.h"

#include <cmath>

namespace {

constexpr double kRadiansPerDegree = M_PI / 180;
constexpr size_t kReservedNodeBytes = 12;

/// M3G forbids negative zero, which adding zero turns into the positive one.
float withoutNegativeZero(double value) {
    // The cast comes first, so that a tiny negative double that rounds to negative zero as a float
    // is caught too.
    return static_cast<float>(value) + 0.0f;
}

// Gives the angle in degrees, then the unit axis. The quaternion 0, 0.7071, 0, 0.7071 has a sine
// of 0.7071, so atan2 yields 45 degrees, doubled to 90, and the result is 90, 0, 1, 0. The input
// need not have unit length, since both atan2 and the divisions cancel a common factor.
Float4 angleAxisOf(const Float4& quaternion) {
    const auto [x, y, z, w] = quaternion;
    const double sine = std::hypot(x, y, z);
    // Without a vector part there is no axis to divide out; with an angle of zero any axis serves,
    // here z.
    if (sine == 0) {
        return {0, 0, 0, 1};
    }
    return {withoutNegativeZero(2 * std::atan2(sine, w) / kRadiansPerDegree),
            withoutNegativeZero(x / sine), withoutNegativeZero(y / sine),
            withoutNegativeZero(z / sine)};
}

} // namespace

Float4 quaternionAbout(const Float3& axis, float degrees) {
    const auto [x, y, z] = axis;
    const double half = degrees * kRadiansPerDegree / 2;
    // Dividing by the axis length here normalises the axis in the same step: 90 degrees about 0,
    // 2, 0 gives a factor of 0.3536 and thus y = 0.7071.
    const double factor = std::sin(half) / std::hypot(x, y, z);
    return {withoutNegativeZero(x * factor), withoutNegativeZero(y * factor),
            withoutNegativeZero(z * factor), withoutNegativeZero(std::cos(half))};
}

void TransformableRecord::write(ByteWriter& out, StreamVersion version) const {
    ObjectRecord::write(out, version);
    out.floats(translation).floats(rotatePivot).floats(rotateOffset);
    out.floats(scalePivot).floats(scaleOffset).floats(scale).floats(orientation);
}

void TransformableRecord::writeM3G(ByteWriter& out) const {
    ObjectRecord::writeM3G(out);
    const TransformableRecord untouched;
    // The pivots and offsets take no part, so a record that sets only those writes no components.
    const bool hasComponents = translation != untouched.translation || scale != untouched.scale ||
                               orientation != untouched.orientation;
    out.u8(hasComponents);
    if (hasComponents) {
        out.floats(translation).floats(scale).floats(angleAxisOf(orientation));
    }
    out.u8(generalTransform.has_value());
    if (generalTransform) {
        out.floats(*generalTransform);
    }
}

void NodeRecord::write(ByteWriter& out, StreamVersion version) const {
    TransformableRecord::write(out, version);
    // The node's own fields, such as alphaFactor and scope, do not enter this form; zeros take the
    // reserved place.
    out.zeros(kReservedNodeBytes);
}

void NodeRecord::writeM3G(ByteWriter& out) const {
    TransformableRecord::writeM3G(out);
    out.u8(rendered).u8(pickable).u8(alphaFactor).s32(scope).u8(alignment.has_value());
    if (alignment) {
        out.u8(alignment->zTarget).u8(alignment->yTarget);
        out.u32(m3gIndex(alignment->zReference)).u32(m3gIndex(alignment->yReference));
    }
}

void GroupRecord::write(ByteWriter& out, StreamVersion version) const {
    NodeRecord::write(out, version);
    out.count(children).words(children);
}

void GroupRecord::writeM3G(ByteWriter& out) const {
    NodeRecord::writeM3G(out);
    writeM3GIndices(out, children);
}

void WorldRecord::writeM3G(ByteWriter& out) const {
    GroupRecord::writeM3G(out);
    out.u32(m3gIndex(activeCamera)).u32(m3gIndex(background));
}

void CameraRecord::write(ByteWriter& out, StreamVersion version) const {
    NodeRecord::write(out, version);
    out.s32(projection);
    if (projection == kGeneric) {
        out.floats(matrix);
        // A generic projection ends here, without distances or culling range, so the length of the
        // record depends on the projection.
        return;
    }
    out.f32(fieldOfView).f32(aspectRatio).f32(nearDistance).f32(farDistance);
    // Both values are written in any case: with nearDistance 0.1 and no cullingNear, 0.1 appears
    // twice.
    out.f32(cullingNear.value_or(nearDistance)).f32(cullingFar.value_or(farDistance));
}

void CameraRecord::writeM3G(ByteWriter& out) const {
    NodeRecord::writeM3G(out);
    out.u8(projection);
    if (projection == kGeneric) {
        out.floats(matrix);
        return;
    }
    out.f32(fieldOfView).f32(aspectRatio).f32(nearDistance).f32(farDistance);
}

void CameraAimRecord::write(ByteWriter& out, StreamVersion version) const {
    CameraRecord::write(out, version);
    // These follow a generic camera as well, because the early return in CameraRecord::write
    // leaves only that method.
    out.floats(lookAt).floats(pivot).floats(up);
}

void LightRecord::write(ByteWriter& out, StreamVersion version) const {
    NodeRecord::write(out, version);
    out.floats(attenuation).u32(color).s32(mode).f32(intensity).f32(spotAngle).f32(spotExponent);
}

void LightRecord::writeM3G(ByteWriter& out) const {
    NodeRecord::writeM3G(out);
    out.floats(attenuation);
    // M3G takes the colour without alpha and before the mode, whereas the object stream has the
    // whole word.
    writeM3GRgb(out, color);
    out.u8(mode).f32(intensity).f32(spotAngle).f32(spotExponent);
}

void BackgroundRecord::write(ByteWriter& out, StreamVersion version) const {
    ObjectRecord::write(out, version);
    out.u32(color).u32(image).s32(imageModeX).s32(imageModeY).words(crop);
    // The flags fill a word each here but a byte each in writeM3G.
    out.u32(clearsDepth).u32(clearsColor);
}

void BackgroundRecord::writeM3G(ByteWriter& out) const {
    ObjectRecord::writeM3G(out);
    writeM3GRgba(out, color);
    out.u32(m3gIndex(image)).u8(imageModeX).u8(imageModeY).words(crop);
    out.u8(clearsDepth).u8(clearsColor);
}

void Sprite3DRecord::write(ByteWriter& out, StreamVersion version) const {
    NodeRecord::write(out, version);
    out.u32(image).u32(appearance).u32(scaled).words(crop);
}

void Sprite3DRecord::writeM3G(ByteWriter& out) const {
    NodeRecord::writeM3G(out);
    out.u32(m3gIndex(image)).u32(m3gIndex(appearance)).u8(scaled).words(crop);
}
