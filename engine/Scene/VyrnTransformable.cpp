/*
 * Keeps the placement of an object: translation, orientation, scale, their pivots and offsets, and
 * two optional matrices around them. Setters, animation samples and loaders write these parts, and
 * the composite matrix is rebuilt from them on request once it has been invalidated. The angle and
 * axis are cached in the same way, behind a flag of their own. Animation enters through
 * updateProperty, which checks the sample's length, passes some samples on to the constraint
 * targets and applies them here. moved drops the composite and tells the observer, while
 * storeOrientation leaves the telling to its caller.
 */
#include "Scene/VyrnTransformable.h"

#include <algorithm>
#include <iterator>

#include "Animation/VyrnAnimatedProperty.h"
#include "Animation/VyrnAnimationTrack.h"
#include "Core/VyrnNumeric.h"
#include "Geometry/VyrnConstraint.h"
#include "Geometry/VyrnSkinnedMesh.h"
#include "IO/VyrnLoader.h"
#include "IO/VyrnMyLoader.h"
#include "Math/VyrnMath.h"
#include "Math/VyrnVec4.h"

namespace {

/// The fixed-point interface reads four values as 16.16 numbers.
constexpr float kFixedOne = 1.52588e-5f;

constexpr uint32_t kVectorComponents = 3;
constexpr uint32_t kQuaternionComponents = 4;
/// An orientation and a translation, as property 286 carries them.
constexpr uint32_t kPoseComponents = 7;

Point3D<float> readVector(VyrnStreamIterator& stream) {
    // The stream holds x, y and z in this order, and one statement for each keeps the reads in
    // step with it.
    const float x = stream.loadFloat();
    const float y = stream.loadFloat();
    const float z = stream.loadFloat();
    return {x, y, z};
}

Point3D<float> readValidVector(VyrnStreamIterator& stream) {
    const Vector3D vector = stream.loadVector3DValid();
    return {vector.x, vector.y, vector.z};
}

VyrnQuat normalized(VyrnQuat quaternion) {
    quaternion.normalize();
    return quaternion;
}

/// The orientation as the composite transform turns by it: divided by its length, unless it has
/// no vector part, so that its angle and its matrix describe the turn that is drawn.
VyrnQuat asTurned(const VyrnQuat& orientation) {
    // (0, 0, 0, w) turns nothing and comes back as it is. The length can still be 0 for components
    // so small that their squares underflow, and then the division is skipped.
    const float length = FXSqrt(orientation.dot(orientation));
    if (orientation.vectorPart().isZero() || length == 0.0f) {
        return orientation;
    }
    return {orientation.x / length, orientation.y / length, orientation.z / length,
            orientation.w / length};
}

/// A blend of a rotation and its negative is zero: no rotation, which normalising would make the
/// turn of (0.5, 0.5, 0.5, 0.5).
bool isZeroSample(const float* orientation) {
    // The comparison is exact: -0 counts as zero, but a tiny value does not.
    return std::all_of(orientation, orientation + kQuaternionComponents,
                       [](float value) { return value == 0.0f; });
}

Point3D<float> unitVector(const Point3D<float>& vector) {
    // A zero vector has no direction and comes back unchanged.
    const float length = FXSqrt(vector.squaredLength());
    return length > 0 ? vector * (1.0f / length) : vector;
}

template <typename Vector>
auto& axisOf(Vector& vector, int32_t axis) {
    // Any axis other than 0 and 1 means z. The result is a reference, so that animateAxis can
    // assign through it.
    return axis == 0 ? vector.x : axis == 1 ? vector.y : vector.z;
}

void copyTransform(VyrnTransform*& slot, const VyrnTransform* source) {
    // A null source leaves the slot alone. Otherwise the slot gets a matrix of its own, since the
    // destructor deletes what the slot holds, and a matrix already there is overwritten in place.
    if (!source) {
        return;
    }
    if (!slot) {
        slot = new VyrnTransform(*source);
    } else {
        *slot = *source;
    }
}

} // namespace

VyrnTransformable::~VyrnTransformable() {
    delete mGeneralTransform;
    delete mPreTransform;
    removeConstraints();
}

void VyrnTransformable::reset() {
    mComponents = Components();
    mRelativePivotTranslation = {};
    mAngleAxis = AngleAxis();
    mAnimAngleAxis = AngleAxis();
    mAnimTranslation = {};
    mAnimOrientation.setIdentity();
    mComposite.setIdentity();
    // The angle and axis were reset together with the orientation they describe, so they are
    // current. Matrices already allocated are kept below and only set to identity.
    mAngleAxisStale = false;
    invalidateComposite();
    if (mGeneralTransform) {
        mGeneralTransform->setIdentity();
    }
    if (mPreTransform) {
        mPreTransform->setIdentity();
    }
    notifyObservers();
}

void VyrnTransformable::moved() {
    invalidateComposite();
    notifyObservers();
}

void VyrnTransformable::storeOrientation(const VyrnQuat& orientation) {
    // The quaternion is stored as given, without normalising; asTurned divides by the length where
    // the angle or the matrix is read out. The angle and axis are only marked here, so a run of
    // changes costs one conversion at the next getOrientation.
    mComponents.orientation = orientation;
    mAngleAxisStale = true;
    invalidateComposite();
}

void VyrnTransformable::setTranslation(float x, float y, float z) {
    mComponents.translation = {x, y, z};
    moved();
}

void VyrnTransformable::translate(float dx, float dy, float dz) {
    mComponents.translation = mComponents.translation + Point3D<float>{dx, dy, dz};
    moved();
}

void VyrnTransformable::getTranslation(VyrnVec4* out) const {
    *out = {mComponents.translation.x, mComponents.translation.y, mComponents.translation.z, 0};
}

void VyrnTransformable::setScale(float x, float y, float z) {
    mComponents.scale = {x, y, z};
    moved();
}

void VyrnTransformable::scale(float x, float y, float z) {
    Point3D<float>& scale = mComponents.scale;
    scale = {scale.x * x, scale.y * y, scale.z * z};
    moved();
}

void VyrnTransformable::setRotatePivot(float x, float y, float z) {
    mComponents.rotatePivot = {x, y, z};
    invalidateComposite();
}

void VyrnTransformable::setRotateOffset(float x, float y, float z) {
    mComponents.rotateOffset = {x, y, z};
    invalidateComposite();
}

void VyrnTransformable::setScalePivot(float x, float y, float z) {
    mComponents.scalePivot = {x, y, z};
    invalidateComposite();
}

void VyrnTransformable::setScaleOffset(float x, float y, float z) {
    mComponents.scaleOffset = {x, y, z};
    invalidateComposite();
}

void VyrnTransformable::setOrientation(float angle, float ax, float ay, float az) {
    // The angle and axis are kept exactly as given and marked as current, so getOrientation
    // returns them and not a conversion from the quaternion: an angle of 400 stays 400.
    mAngleAxis = {{angle, ax, ay, az}};
    mComponents.orientation.setAngleAxis(angle, ax, ay, az);
    mComponents.orientation.normalize();
    mAngleAxisStale = false;
    moved();
}

void VyrnTransformable::setOrientation(const VyrnQuat* orientation) {
    storeOrientation(*orientation);
    notifyObservers();
}

void VyrnTransformable::setOrientationQuat(float x, float y, float z, float w) {
    storeOrientation({x, y, z, w});
    notifyObservers();
}

void VyrnTransformable::setOrientationLookAt(float tx, float ty, float tz, float ux, float uy,
                                             float uz) {
    // Turns -z towards the target. From the origin towards (0, 0, -5) with up (0, 1, 0), n is (0,
    // 0, -1), s is (1, 0, 0) and u is (0, 1, 0), which makes the identity. The target is given in
    // the space of the translation, which has to be set first. `up` must not lie along n, or s and
    // u become zero.
    const Point3D<float> n = unitVector(Point3D<float>{tx, ty, tz} - mComponents.translation);
    const Point3D<float> up = unitVector(Point3D<float>{ux, uy, uz});
    const Point3D<float> s = n.cross(up);
    const Point3D<float> u = s.cross(n);
    // Columns s, u and -n, row by row.
    const float matrix[9] = {s.x, u.x, -n.x, s.y, u.y, -n.y, s.z, u.z, -n.z};
    VyrnQuat orientation;
    orientation.setOrientationMatrix(matrix);
    storeOrientation(orientation);
}

void VyrnTransformable::preRotate(float angle, float ax, float ay, float az) {
    VyrnQuat rotation;
    rotation.setAngleAxis(angle, ax, ay, az);
    // The new rotation is the left factor, so it acts after the present orientation. In postRotate
    // it is the right factor and acts before it, about the object's own axes.
    rotation.mul(mComponents.orientation);
    storeOrientation(rotation);
    notifyObservers();
}

void VyrnTransformable::preRotateQuat(float x, float y, float z, float w) {
    VyrnQuat rotation(x, y, z, w);
    rotation.mul(mComponents.orientation);
    storeOrientation(rotation);
}

void VyrnTransformable::postRotate(float angle, float ax, float ay, float az) {
    VyrnQuat rotation;
    rotation.setAngleAxis(angle, ax, ay, az);
    postRotate(rotation);
}

void VyrnTransformable::postRotate(const VyrnQuat& rotation) {
    VyrnQuat orientation = mComponents.orientation;
    orientation.mul(rotation);
    storeOrientation(orientation);
    notifyObservers();
}

void VyrnTransformable::postRotateQuat(float x, float y, float z, float w) {
    VyrnQuat orientation = mComponents.orientation;
    orientation.mul(VyrnQuat(x, y, z, w));
    storeOrientation(orientation);
}

void VyrnTransformable::getOrientation(float* out) const {
    // The conversion waits for the first read after a change and then fills the cache, although
    // the method is const.
    if (mAngleAxisStale) {
        asTurned(mComponents.orientation).getAngleAxis(mAngleAxis.values);
        mAngleAxisStale = false;
    }
    std::copy_n(mAngleAxis.values, kQuaternionComponents, out);
}

void VyrnTransformable::getOrientation(int* out) const {
    float values[kQuaternionComponents];
    getOrientation(values);
    for (uint32_t i = 0; i < kQuaternionComponents; ++i) {
        out[i] = saturate(double{values[i] * kFixedOne});
    }
}

void VyrnTransformable::getOrientationMatrix(float* out) const {
    asTurned(mComponents.orientation).getOrientationMatrix(out);
}

void VyrnTransformable::offerTransform(VyrnTransform*& slot, const VyrnTransform* transform,
                                       bool direct) {
    notifyObservers();
    // A direct matrix becomes the composite itself and leaves the slot untouched. It lasts until
    // the composite is next invalidated, because a rebuild works from the components and the two
    // slots. With a null matrix `direct` has no effect and the slot is cleared as below.
    if (direct && transform) {
        mComposite = *transform;
        // This branch does not pass through invalidateComposite, so it raises the revision and
        // marks the composite as valid itself.
        ++mRevision;
        markCompositeValid();
        return;
    }
    if (!transform) {
        // Clearing keeps the allocated matrix and makes it the identity. If the slot is empty or
        // already the identity, a valid composite stays valid.
        if (slot && !slot->isIdentity()) {
            slot->setIdentity();
            invalidateComposite();
        }
        return;
    }
    // doSetTransform can refuse the matrix, and then the slot and the composite stay as they are.
    if (!doSetTransform(transform->elements())) {
        return;
    }
    copyTransform(slot, transform);
    if (slot) {
        invalidateComposite();
    }
}

void VyrnTransformable::setTransform(const VyrnTransform* transform, bool direct) {
    offerTransform(mGeneralTransform, transform, direct);
}

void VyrnTransformable::setPreTransform(const VyrnTransform* transform, bool direct) {
    offerTransform(mPreTransform, transform, direct);
}

// An empty slot stands for the identity, so callers need not know whether a matrix was ever set.
void VyrnTransformable::getTransform(VyrnTransform* out) const {
    *out = mGeneralTransform ? *mGeneralTransform : VyrnTransform();
}

void VyrnTransformable::getPreTransform(VyrnTransform* out) const {
    *out = mPreTransform ? *mPreTransform : VyrnTransform();
}

void VyrnTransformable::getCompositeTransform(VyrnTransform* out) {
    if (!mCompositeValid) {
        rebuildComposite();
    }
    *out = mComposite;
}

void VyrnTransformable::rebuildComposite() {
    const Components& c = mComponents;
    // The product is pre * T(t + rp + ro) * R * T(sp - rp + so) * S * T(-sp) * general, where t is
    // the translation, rp and ro the rotate pivot and offset, and sp and so the scale pivot and
    // offset. A point passes through it from right to left, so the general transform acts first
    // and the pre-transform last.
    VyrnTransform m = mPreTransform ? *mPreTransform : VyrnTransform();
    // Neighbouring translations are merged, so the step back from the rotate pivot is part of
    // toScalePivot. With a rotate pivot of (1, 0, 0) and a half turn about z, the point (1, 0, 0)
    // moves to the origin, stays there in the turn and returns to (1, 0, 0), while (2, 0, 0) ends
    // at the origin.
    const Point3D<float> toPivot = c.translation + c.rotatePivot + c.rotateOffset;
    m.postTranslate(toPivot.x, toPivot.y, toPivot.z);
    m.postRotate(c.orientation);
    const Point3D<float> toScalePivot = c.scalePivot - c.rotatePivot + c.scaleOffset;
    m.postTranslate(toScalePivot.x, toScalePivot.y, toScalePivot.z);
    m.postScale(c.scale.x, c.scale.y, c.scale.z);
    // Coming after the scale in the product, this acts on a point before it, so that scaling works
    // about the scale pivot.
    m.postTranslate(-c.scalePivot.x, -c.scalePivot.y, -c.scalePivot.z);
    if (mGeneralTransform) {
        m.postMultiply(mGeneralTransform);
    }
    mComposite = m;
    markCompositeValid();
}

void VyrnTransformable::setAnimTranslation(float x, float y, float z) {
    mAnimTranslation = {x, y, z};
    moved();
}

void VyrnTransformable::setAnimOrientation(float angle, float ax, float ay, float az) {
    // These are kept as given, so getAnimOrientation returns what was set here and not a
    // conversion from the normalised quaternion.
    mAnimAngleAxis = {{angle, ax, ay, az}};
    mAnimOrientation.setAngleAxis(angle, ax, ay, az);
    mAnimOrientation.normalize();
    moved();
}

void VyrnTransformable::setAnimOrientation(const VyrnQuat* orientation) {
    mAnimOrientation = *orientation;
    moved();
}

void VyrnTransformable::getAnimOrientation(float* out) const {
    std::copy_n(mAnimAngleAxis.values, kQuaternionComponents, out);
}

void VyrnTransformable::getAnimOrientation(int* out) const {
    for (uint32_t i = 0; i < kQuaternionComponents; ++i) {
        out[i] = saturate(double{mAnimAngleAxis.values[i] * kFixedOne});
    }
}

void VyrnTransformable::truncate(const Point3D<float>& vector, int* out) {
    out[0] = saturate(vector.x);
    out[1] = saturate(vector.y);
    out[2] = saturate(vector.z);
}

void VyrnTransformable::truncate(const VyrnQuat& quaternion, int* out) {
    out[0] = saturate(quaternion.x);
    out[1] = saturate(quaternion.y);
    out[2] = saturate(quaternion.z);
    out[3] = saturate(quaternion.w);
}

void VyrnTransformable::setRelativeAnimation(bool relative) {
    VyrnObject3D::setRelativeAnimation(relative);
    // Turning relative mode on takes the present translation and orientation as pivots, and
    // turning it off puts the default values back.
    setCurrentRelativeAnimationPivot(kAnimTranslation, relative);
    setCurrentRelativeAnimationPivot(kAnimOrientation, relative);
}

void VyrnTransformable::setCurrentRelativeAnimationPivot(int32_t property, bool fromCurrent) {
    if (property == kAnimTranslation) {
        mRelativePivotTranslation = fromCurrent ? mComponents.translation : Point3D<float>();
    } else if (property == kAnimOrientation) {
        mRelativePivotOrientation = fromCurrent ? mComponents.orientation : VyrnQuat();
    }
}

void VyrnTransformable::addAnimationTrack(VyrnAnimationTrack* track) {
    VyrnObject3D::addAnimationTrack(track);
    resetAnimationTrack(track);
}

void VyrnTransformable::resetAnimationTrack(VyrnAnimationTrack* track) {
    // A null track, or one that drives another property, changes nothing.
    if (track && track->getTargetProperty() == kAnimTranslation) {
        resetAnimationTranslation();
    }
}

void VyrnTransformable::resetAnimationTranslation() {
    // In absolute mode the animated translation is left alone. In relative mode it is cleared here
    // and in the direct targets, but not in the targets of those, since setAnimTranslation does
    // not pass the value on.
    if (!isRelativeAnimation()) {
        return;
    }
    mAnimTranslation = {};
    for (VyrnConstraint* constraint : mConstraints) {
        if (constraint->target) {
            constraint->target->setAnimTranslation(0, 0, 0);
        }
    }
}

void VyrnTransformable::updateProperty(int32_t property, const float* values, int32_t count,
                                       bool flag) {
    // A negative count becomes 0, so that the conversion to unsigned cannot make it huge. A sample
    // too short for its property is then dropped without a change.
    const auto components = static_cast<uint32_t>(std::max(count, 0));
    switch (property) {
        case kAnimOrientation:
            // Orientation samples are not passed on to the constraints, and neither are the
            // single-axis samples below. Scale, translation and pose samples are.
            if (components >= kQuaternionComponents) {
                animateOrientation(values);
            }
            return;
        case kAnimScale:
            // One value scales the three axes alike, and three or more give x, y and z. Two values
            // fit neither form and are dropped.
            if (components == 1 || components >= kVectorComponents) {
                updateConstraints(property, values, count, flag);
                const float* s = values;
                mComponents.scale =
                    components == 1 ? Point3D<float>{s[0], s[0], s[0]} : Point3D<float>::from(s);
                moved();
            }
            return;
        case kAnimTranslation:
            if (components >= kVectorComponents) {
                updateConstraints(property, values, count, flag);
                animateTranslation(values);
            }
            return;
        case kAnimOrientationAndTranslation:
            if (components >= kPoseComponents) {
                updateConstraints(property, values, count, flag);
                animatePose(values);
            }
            return;
        // The values are not read here; the sample only causes the composite to be rebuilt at the
        // next request.
        case kAnimTransform: invalidateComposite(); return;
        case kAnimTranslationX:
        case kAnimTranslationY:
        case kAnimTranslationZ:
        case kAnimScaleX:
        case kAnimScaleY:
        case kAnimScaleZ:
            if (components >= 1) {
                animateAxis(property, values[0]);
            }
            return;
        default: VyrnObject3D::updateProperty(property, values, count, flag);
    }
}

void VyrnTransformable::animateOrientation(const float* values) {
    // The former orientation stays in place for such a sample, and the composite remains valid.
    if (isZeroSample(values)) {
        return;
    }
    VyrnQuat orientation = normalized(VyrnQuat(values));
    if (isRelativeAnimation()) {
        // The pivot is the left factor, so the sample turns within the pivot's orientation. It
        // works on a copy because mul changes its object, and the stored pivot is needed again for
        // the next sample.
        VyrnQuat pivot = normalized(mRelativePivotOrientation);
        pivot.mul(orientation);
        orientation = pivot;
    }
    mComponents.orientation = orientation;
    // The orientation is already of unit length here, so the angle can be taken without asTurned,
    // and the cache is marked as current.
    orientation.getAngleAxis(mAngleAxis.values);
    mAngleAxisStale = false;
    moved();
}

void VyrnTransformable::animateTranslation(const float* values) {
    const Point3D<float> sample = Point3D<float>::from(values);
    // The switch that disables animated translation is looked at in absolute mode only.
    if (isRelativeAnimation()) {
        mComponents.translation = mComponents.translation + sample - mRelativePivotTranslation;
    } else if (!mAnimationTranslationDisabled) {
        mComponents.translation = sample;
    }
    moved();
}

void VyrnTransformable::animatePose(const float* values) {
    // The first four values are the quaternion and the next three the translation. A zero
    // quaternion leaves the orientation as it was, but the translation is still taken.
    if (!isZeroSample(values)) {
        storeOrientation(normalized(VyrnQuat(values)));
    }
    if (!mAnimationTranslationDisabled) {
        mComponents.translation = Point3D<float>::from(values + kQuaternionComponents);
    }
    // A pose carries no scale, so one set earlier gives way to 1 on each axis.
    mComponents.scale = {1.0f, 1.0f, 1.0f};
}

void VyrnTransformable::animateAxis(int32_t property, float value) {
    // This relies on the order of the property numbers: the three scale axes follow one another
    // and lie above the three translation axes. kAnimScaleX + 1 gives axis 1, which is y.
    if (property >= kAnimScaleX) {
        axisOf(mComponents.scale, property - kAnimScaleX) = value;
    } else {
        const int32_t axis = property - kAnimTranslationX;
        float& component = axisOf(mComponents.translation, axis);
        component = isRelativeAnimation()
                        ? component + value - axisOf(mRelativePivotTranslation, axis)
                        : value;
    }
    moved();
}

bool VyrnTransformable::appendConstraint(const VyrnConstraint& constraint) {
    // The list holds copies of its own, which removeConstraints deletes. If the list cannot grow,
    // the copy is deleted here, because nothing else refers to it.
    auto* copy = new VyrnConstraint(constraint);
    if (!copy || !mConstraints.push_back(copy)) {
        delete copy;
        return false;
    }
    return true;
}

bool VyrnTransformable::addConstraint(VyrnTransformable* target, float tx, float ty, float tz,
                                      float ox, float oy, float oz, float sx, float sy, float sz) {
    VyrnConstraint constraint(tx, ty, tz, ox, oy, oz, sx, sy, sz);
    constraint.target = target;
    return appendConstraint(constraint);
}

bool VyrnTransformable::initConstraints(int32_t count) {
    if (count <= 0) {
        return true;
    }
    // Room for the whole number is reserved first, so a list that cannot grow fails before a
    // record is added. If a record fails later, those already added stay. They start with default
    // values and can be filled in through getConstraint.
    if (!mConstraints.reserve(mConstraints.size() + static_cast<uint32_t>(count))) {
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (!appendConstraint(VyrnConstraint())) {
            return false;
        }
    }
    return true;
}

VyrnConstraint* VyrnTransformable::getConstraint(uint32_t index) const {
    // The record still belongs to the list, so the pointer is good only until removeConstraints
    // runs. An index past the end gives null.
    return index < mConstraints.size() ? mConstraints[index] : nullptr;
}

void VyrnTransformable::removeConstraints() {
    for (VyrnConstraint* constraint : mConstraints) {
        delete constraint;
    }
    // The list must not keep the deleted pointers, since copy fills it again and the destructor
    // goes through it once more.
    mConstraints.reset();
}

void VyrnTransformable::updateConstraints(int32_t property, const float* values, int32_t count,
                                          bool flag) {
    // Constraints that lead back to their owner would pass a value round for ever.
    if (mConstraints.empty() || mPassingToConstraints) {
        return;
    }
    // Values beyond the size of the scratch array are cut off, both in the copy and in the count
    // that the targets receive.
    const uint32_t components = std::min(static_cast<uint32_t>(std::max(count, 0)),
                                         static_cast<uint32_t>(std::size(mConstraintScratch)));
    std::copy_n(values, components, mConstraintScratch);
    mPassingToConstraints = true;
    for (VyrnConstraint* constraint : mConstraints) {
        // Scale and translation have weights of their own. A pose finds none here and is passed on
        // unweighted.
        const float* weights = property == kAnimScale         ? constraint->scaleWeights
                               : property == kAnimTranslation ? constraint->translationWeights
                                                              : nullptr;
        // There are three weights, so a single value for a uniform scale meets only the first of
        // them.
        for (uint32_t k = 0; weights && k < std::min(components, kVectorComponents); ++k) {
            mConstraintScratch[k] *= weights[k];
        }
        if (constraint->target) {
            // The target runs its own updateProperty, so its constraints are served in turn. The
            // flag set above ends the chain if it comes back to this object.
            constraint->target->updateProperty(property, mConstraintScratch,
                                               static_cast<int32_t>(components), flag);
        }
    }
    mPassingToConstraints = false;
}

void VyrnTransformable::notifyObservers() {
    if (mObserver) {
        mObserver->markDeformationPending();
    }
}

bool VyrnTransformable::loadMy(VyrnMyLoader* loader) {
    if (!VyrnObject3D::loadMy(loader)) {
        return false;
    }
    VyrnStreamIterator& stream = loader->stream();
    Components& c = mComponents;
    // The order of these reads is the layout of the stream: six vectors, then the four values of
    // the quaternion. The components are overwritten as they are read, and the loader's state is
    // asked for only at the end.
    c.translation = readVector(stream);
    c.rotatePivot = readVector(stream);
    c.rotateOffset = readVector(stream);
    c.scalePivot = readVector(stream);
    c.scaleOffset = readVector(stream);
    c.scale = readVector(stream);
    float orientation[kQuaternionComponents];
    for (float& value : orientation) {
        value = stream.loadFloat();
    }
    c.orientation.set(orientation);
    // The orientation was written without storeOrientation, so the angle and axis have to be
    // marked as stale here.
    mAngleAxisStale = true;
    invalidateComposite();
    return loader->ok();
}

bool VyrnTransformable::load(VyrnLoader* loader) {
    // The stream holds the base data, then the components, then the general matrix. A flag in
    // front of each of the last two tells whether it is present.
    if (!VyrnObject3D::load(loader) || !loadComponentTransform(loader)) {
        return false;
    }
    if (!loader->readBoolean()) {
        return loader->ok();
    }
    float matrix[VyrnTransform::kElementCount];
    loader->stream().loadMatrixValid(matrix);
    // The matrix is read and checked before the old one is deleted, so a failed read leaves the
    // old one in place.
    if (!loader->ok()) {
        return false;
    }
    delete mGeneralTransform;
    mGeneralTransform = new VyrnTransform(matrix);
    invalidateComposite();
    // A null pointer after the allocation is reported as a lack of memory.
    return mGeneralTransform ? loader->ok() : loader->fail(kErrOutOfMemory);
}

bool VyrnTransformable::loadComponentTransform(VyrnLoader* loader) {
    if (!loader->readBoolean()) {
        return loader->ok();
    }
    VyrnStreamIterator& stream = loader->stream();
    const Point3D<float> translation = readValidVector(stream);
    const Point3D<float> scale = readValidVector(stream);
    const float angle = stream.loadFloatValid();
    const Point3D<float> axis = readValidVector(stream);
    // The values wait in locals until this check and the next have passed, so bad data changes
    // nothing set here.
    if (!loader->ok()) {
        return false;
    }
    // A turn needs an axis. With an angle of 0 a zero axis is accepted, since nothing turns.
    if (angle != 0 && axis.isZero()) {
        return loader->fail(kErrZeroRotationAxis);
    }
    // Going through the setters invalidates the composite and tells the observer, and
    // setOrientation keeps the angle and axis as they were read.
    setTranslation(translation.x, translation.y, translation.z);
    setScale(scale.x, scale.y, scale.z);
    setOrientation(angle, axis.x, axis.y, axis.z);
    return loader->ok();
}

void VyrnTransformable::copyComponents(const VyrnTransformable& source) {
    mComponents = source.mComponents;
    copyTransform(mGeneralTransform, source.mGeneralTransform);
    copyTransform(mPreTransform, source.mPreTransform);
    // The angle and axis are not copied but worked out again from the copied quaternion at the
    // next getOrientation.
    mAngleAxisStale = true;
    invalidateComposite();
}

void VyrnTransformable::copyValues(VyrnObject3D* source) {
    VyrnObject3D::copyValues(source);
    // The cast is not checked, so the source must be a VyrnTransformable. Unlike copy, this leaves
    // the constraints alone.
    copyComponents(*static_cast<VyrnTransformable*>(source));
}

void VyrnTransformable::copy(VyrnObject3D* source) {
    VyrnObject3D::copy(source);
    // The source must be a different object, because the constraints of this one are deleted
    // before those of the source are read.
    const auto& other = *static_cast<VyrnTransformable*>(source);
    // Each transformable deletes its own constraints, so the copy gets records of its own.
    removeConstraints();
    for (const VyrnConstraint* constraint : other.mConstraints) {
        appendConstraint(*constraint);
    }
    copyComponents(other);
}
