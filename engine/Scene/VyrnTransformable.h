#pragma once

#include "Math/VyrnQuat.h"
#include "Math/VyrnTransform.h"
#include "Scene/VyrnObject3D.h"

struct VyrnConstraint;
class VyrnSkinnedMesh;
struct VyrnVec4;

/// An object with a local coordinate transform, which it composes on demand and caches:
///
///     P x T(t + rp + ro) x R(q) x T(sp - rp + so) x S(s) x T(-sp) x G
///
/// from the pre-transform P, the translation t, the rotate pivot and offset rp and ro, the
/// orientation q, the scale pivot and offset sp and so, the scale s and the general transform G.
///
/// Angles are in degrees. An orientation is four values: angle and axis or, as a quaternion, x, y,
/// z and w. The setters take integers as well; the integer getters truncate.
class VyrnTransformable : public VyrnObject3D {
public:
    ~VyrnTransformable() override;

    /// Returns every component to its default.
    void reset();

    void setTranslation(float x, float y, float z);
    void translate(float dx, float dy, float dz);
    const Point3D<float>& getTranslation() const { return mComponents.translation; }
    void getTranslation(float* out) const { mComponents.translation.copyTo(out); }
    void getTranslation(int* out) const { truncate(mComponents.translation, out); }
    /// As a direction, with w = 0.
    void getTranslation(VyrnVec4* out) const;

    void setScale(float x, float y, float z);
    void scale(float x, float y, float z);
    const Point3D<float>& getScale() const { return mComponents.scale; }
    void getScale(float* out) const { mComponents.scale.copyTo(out); }
    void getScale(int* out) const { truncate(mComponents.scale, out); }

    void setRotatePivot(float x, float y, float z);
    void getRotatePivot(float* out) const { mComponents.rotatePivot.copyTo(out); }
    void getRotatePivot(int* out) const { truncate(mComponents.rotatePivot, out); }
    void setRotateOffset(float x, float y, float z);
    void getRotateOffset(float* out) const { mComponents.rotateOffset.copyTo(out); }
    void getRotateOffset(int* out) const { truncate(mComponents.rotateOffset, out); }
    void setScalePivot(float x, float y, float z);
    void getScalePivot(float* out) const { mComponents.scalePivot.copyTo(out); }
    void getScalePivot(int* out) const { truncate(mComponents.scalePivot, out); }
    void setScaleOffset(float x, float y, float z);
    void getScaleOffset(float* out) const { mComponents.scaleOffset.copyTo(out); }
    void getScaleOffset(int* out) const { truncate(mComponents.scaleOffset, out); }

    void setOrientation(float angle, float ax, float ay, float az);
    /// These two store the quaternion without normalising it.
    void setOrientation(const VyrnQuat* orientation);
    void setOrientationQuat(float x, float y, float z, float w);
    /// Points -Z at the target, which is in the parent's space, and +Y towards the up vector.
    void setOrientationLookAt(float tx, float ty, float tz, float ux, float uy, float uz);

    /// "pre" turns about an axis of the parent, "post" about one of the object itself.
    void preRotate(float angle, float ax, float ay, float az);
    void preRotateQuat(float x, float y, float z, float w);
    void postRotate(float angle, float ax, float ay, float az);
    void postRotate(const VyrnQuat& rotation);
    void postRotateQuat(float x, float y, float z, float w);

    void getOrientation(float* out) const;
    /// Takes the four values for 16.16 fixed point and gives their integer parts.
    void getOrientation(int* out) const;
    const VyrnQuat& getOrientationQuat() const { return mComponents.orientation; }
    void getOrientationQuat(float* out) const { mComponents.orientation.copyTo(out); }
    void getOrientationQuat(int* out) const { truncate(mComponents.orientation, out); }
    /// Nine floats, row by row.
    void getOrientationMatrix(float* out) const;

    /// Null means the identity. With `direct`, the matrix replaces the whole composite until a
    /// component changes.
    void setTransform(const VyrnTransform* transform, bool direct = false);
    void setPreTransform(const VyrnTransform* transform, bool direct = false);
    void getTransform(VyrnTransform* out) const;
    void getPreTransform(VyrnTransform* out) const;

    virtual void getCompositeTransform(VyrnTransform* out);
    bool isCompositeValid() const { return mCompositeValid; }

    /// The animation values are kept for the caller and do not enter the composite.
    void setAnimTranslation(float x, float y, float z);
    const Point3D<float>& getAnimTranslation() const { return mAnimTranslation; }
    void setAnimOrientation(float angle, float ax, float ay, float az);
    void setAnimOrientation(const VyrnQuat* orientation);
    void getAnimOrientation(float* out) const;
    void getAnimOrientation(int* out) const;
    void getAnimOrientationQuat(float* out) const { mAnimOrientation.copyTo(out); }
    void getAnimOrientationQuat(int* out) const { truncate(mAnimOrientation, out); }

    /// Makes the object ignore whole, absolute translation samples.
    void disableAnimationTranslation(bool disabled) { mAnimationTranslationDisabled = disabled; }
    bool isAnimationTranslationDisabled() const { return mAnimationTranslationDisabled; }

    /// Relative samples are taken against the translation and orientation of this moment.
    void setRelativeAnimation(bool relative) override;
    virtual void setCurrentRelativeAnimationPivot(int32_t property, bool fromCurrent);
    void addAnimationTrack(VyrnAnimationTrack* track) override;
    void resetAnimationTrack(VyrnAnimationTrack* track) override;
    void resetAnimationTranslation() override;
    void updateProperty(int32_t property, const float* values, int32_t count, bool flag) override;

    /// Animated translations and scales also reach `target`, multiplied by the weights of this and
    /// of all earlier constraints. The target must outlive the constraint and not lead back here.
    bool addConstraint(VyrnTransformable* target, float tx, float ty, float tz, float ox, float oy,
                       float oz, float sx, float sy, float sz);
    /// Appends constraints without a target, for the caller to fill in.
    bool initConstraints(int32_t count);
    /// Null past the last.
    VyrnConstraint* getConstraint(uint32_t index) const;
    void removeConstraints();
    void updateConstraints(int32_t property, const float* values, int32_t count, bool flag);
    void setConstrainted(bool constrained) { mConstrained = constrained; }
    bool isConstrainted() const { return mConstrained; }

    /// The one observer is told when this object, a bone of it, moves.
    virtual void attachObserver(VyrnSkinnedMesh* mesh) { mObserver = mesh; }
    virtual void detachObserver() { mObserver = nullptr; }
    virtual void notifyObservers();

    bool loadMy(VyrnMyLoader* loader) override;
    bool load(VyrnLoader* loader) override;
    void copy(VyrnObject3D* source) override;
    void copyValues(VyrnObject3D* source) override;

protected:
    VyrnTransformable() = default;

    /// Whether the matrix may become the general transform or the pre-transform.
    virtual bool doSetTransform(const float* /*m*/) { return true; }

    void invalidateComposite() {
        mCompositeValid = false;
        ++mRevision;
    }

    /// The cache, for subclasses that compose it by a rule of their own.
    VyrnTransform& composite() { return mComposite; }
    void markCompositeValid() { mCompositeValid = true; }

    /// Changes whenever the composite does, whoever rebuilds the cache in between.
    uint32_t getRevision() const { return mRevision; }

private:
    /// In the order of the object-stream record.
    struct Components {
        Point3D<float> translation;
        Point3D<float> rotatePivot;
        Point3D<float> rotateOffset;
        Point3D<float> scalePivot;
        Point3D<float> scaleOffset;
        Point3D<float> scale{1.0f, 1.0f, 1.0f};
        VyrnQuat orientation;
    };

    /// An orientation as angle and axis.
    struct AngleAxis {
        float values[4] = {};
    };

    static void truncate(const Point3D<float>& vector, int* out);
    static void truncate(const VyrnQuat& quaternion, int* out);

    void moved();
    void storeOrientation(const VyrnQuat& orientation);
    void offerTransform(VyrnTransform*& slot, const VyrnTransform* transform, bool direct);
    void rebuildComposite();
    void copyComponents(const VyrnTransformable& source);
    bool appendConstraint(const VyrnConstraint& constraint);
    bool loadComponentTransform(VyrnLoader* loader);

    void animateOrientation(const float* values);
    void animateTranslation(const float* values);
    void animatePose(const float* values);
    void animateAxis(int32_t property, float value);

    Components mComponents;
    Point3D<float> mRelativePivotTranslation;
    VyrnQuat mRelativePivotOrientation;
    mutable AngleAxis mAngleAxis;
    AngleAxis mAnimAngleAxis;
    Point3D<float> mAnimTranslation;
    VyrnQuat mAnimOrientation;
    VyrnTransform mComposite;
    VyrnTransform* mGeneralTransform = nullptr;
    VyrnTransform* mPreTransform = nullptr;
    uint32_t mRevision = 0;
    bool mCompositeValid = false;
    bool mAnimationTranslationDisabled = false;
    mutable bool mAngleAxisStale = false;
    bool mConstrained = false;
    /// Set while a value passes to the constraints, which must not lead back here.
    bool mPassingToConstraints = false;
    VyrnStl_Vector<VyrnConstraint*> mConstraints;
    /// The largest value that reaches the constraints, an orientation and a translation.
    float mConstraintScratch[7] = {};
    VyrnSkinnedMesh* mObserver = nullptr;
};
