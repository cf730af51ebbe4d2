/*
 * Keeps the active camera's view volume in step with the viewport and with requested fields of
 * view. OnViewPortChanged passes the new size to the graphics engine and refits a built-in camera
 * through FitCamera, starting from the settings SetUpCamera recorded; SetCameraFOVY sets a field
 * directly. Both end in NotifyGLChanges, so that idle rendering draws the result.
 */
#include "GL/VYRN_gl_implementation.h"
#include "Math/VyrnMath.h"
#include "Player/dorv_DisplayState.h"
#include "Render/VyrnGraphics3D.h"
#include "Scene/VyrnCamera.h"
#include "Scene/VyrnWorld.h"
#include "Scene/dorv_SceneModel.h"

namespace {

constexpr float kNoFieldOfView = -1.0f;

// Converts before dividing, since whole-number division would turn 1080 by 1920 into 0. Callers
// rule out a height of 0 first.
template <typename Length>
float aspectOf(Length width, Length height) {
    return static_cast<float>(width) / static_cast<float>(height);
}

/// Keeps the kind of projection; a generic or screen one is left alone.
void setViewVolume(VyrnCamera& camera, float fovy, float aspect, float near, float far) {
    if (camera.getProjectionKind() == VyrnCamera::kParallel) {
        camera.setParallel(fovy, aspect, near, far);
    } else if (camera.getProjectionKind() == VyrnCamera::kPerspective) {
        camera.setPerspective(fovy, aspect, near, far);
    }
}

} // namespace

VyrnCamera* dorv_SceneModel::GetCamera() const {
    return mWorld != nullptr ? mWorld->getActiveCamera() : nullptr;
}

void dorv_SceneModel::OnViewPortChanged(unsigned long displayWidth, unsigned long displayHeight,
                                        const vexo_Rect& viewport) {
    if (displayWidth == 0 || displayHeight == 0) {
        return;
    }
    if (mGraphics != nullptr) {
        mGraphics->setDeviceDimensions(viewport.width, viewport.height);
        pGL_impl->ViewportImpl(viewport.x, viewport.y, viewport.width, viewport.height);
    }
    if (!mUseDynamicCamera && viewport.width > 0 && viewport.height > 0) {
        FitCamera(aspectOf(viewport.width, viewport.height));
    }
    NotifyGLChanges();
}

void dorv_SceneModel::FitCamera(float aspect) {
    VyrnCamera* camera = GetCamera();
    if (camera == nullptr) {
        return;
    }
    // A view narrower than the camera's own keeps the camera's width in view. A parallel
    // camera's field is a height, not an angle, so its width scales as it does.
    float fovy = mCameraFOVY;
    if (mCameraAspect > aspect && camera->getProjectionKind() == VyrnCamera::kParallel) {
        // With an own aspect of 1.5 and a height of 10, a view of aspect 0.75 gets a height of 20:
        // the width stays 15.
        fovy = mCameraFOVY * mCameraAspect / aspect;
    } else if (mCameraAspect > aspect) {
        // An own aspect of 2 and 90 degrees give a half width of 2 at unit distance; at aspect 1
        // the field becomes 2 * atan(2), about 127 degrees.
        const float halfWidth = mCameraAspect * FXTan(mCameraFOVY / 2.0f * kRadiansPerDegree);
        fovy = 2.0f * FXATan(halfWidth / aspect) / kRadiansPerDegree;
    }
    setViewVolume(*camera, fovy, aspect, camera->getNear(), camera->getFar());
}

float dorv_SceneModel::GetCameraFOVY() const {
    const VyrnCamera* camera = GetCamera();
    return camera != nullptr ? camera->getFieldOfView() : kNoFieldOfView;
}

void dorv_SceneModel::SetCameraFOVY(float fovy) {
    VyrnCamera* camera = GetCamera();
    if (camera == nullptr) {
        return;
    }
    // A built-in camera's planes come from the model, so they are taken over here; otherwise the
    // call below would impose the members' defaults.
    if (!mUseDynamicCamera) {
        mNearPlane = camera->getNear();
        mFarPlane = camera->getFar();
    }
    const unsigned long width = dorv_DisplayState::Instance()->GetDisplayWidth();
    const unsigned long height = dorv_DisplayState::Instance()->GetDisplayHeight();
    const float aspect =
        width != 0 && height != 0 ? aspectOf(width, height) : camera->getAspectRatio();
    setViewVolume(*camera, fovy, aspect, mNearPlane, mFarPlane);
    NotifyGLChanges();
}
