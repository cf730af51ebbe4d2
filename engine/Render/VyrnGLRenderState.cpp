/*
 * Passes render state to fixed-function OpenGL and keeps a cache of what was last set.
 * Capabilities, masks, the depth function, the clear colour and the matrix mode are compared with
 * that cache and skipped when unchanged, which holds good as long as nothing else changes them in
 * GL. Vertex pointers and texture settings are sent on each call. The camera path fills a shared
 * view state with matrices in two layouts, row by row for `updateFrustumPlanes` and transposed for
 * GL, so the planes match a camera only after `setCamera` has taken it in.
 */
#include "Render/VyrnGLRenderState.h"

#include "Appearance/VyrnMaterial.h"
#include "GL/VYRN_gl_implementation.h"
#include "Geometry/VyrnVertexArray.h"
#include "Render/VyrnGraphics3D.h"
#include "Scene/VyrnCamera.h"

#include <iterator>

namespace {

struct CapabilityName {
    GLenum name;
    bool clientState;
};

// `toggle` indexes this table by capability, so its order must follow CapabilityStates. The
// repeated texture entries are separate in the cache but share a GL name, which GL applies to the
// texture unit active at the time.
constexpr CapabilityName kCapabilities[] = {
    {GL_CULL_FACE, false},
    {GL_LIGHTING, false},
    {GL_NORMALIZE, false},
    {GL_DEPTH_TEST, false},
    {GL_NORMAL_ARRAY, true},
    {GL_VERTEX_ARRAY, true},
    {GL_COLOR_ARRAY, true},
    {GL_TEXTURE_COORD_ARRAY, true},
    {GL_TEXTURE_COORD_ARRAY, true},
    {GL_TEXTURE_2D, false},
    {GL_TEXTURE_2D, false},
    {GL_ALPHA_TEST, false},
    {GL_BLEND, false},
    {GL_POLYGON_OFFSET_FILL, false},
    {GL_COLOR_MATERIAL, false},
    {GL_LIGHT0, false},
    {GL_LIGHT0 + 1, false},
    {GL_LIGHT0 + 2, false},
    {GL_LIGHT0 + 3, false},
    {GL_LIGHT0 + 4, false},
    {GL_LIGHT0 + 5, false},
    {GL_LIGHT0 + 6, false},
    {GL_LIGHT0 + 7, false},
    {GL_FOG, false},
    {GL_DITHER, false},
};

GLenum glTypeOf(uint32_t componentType) {
    switch (componentType) {
        case VyrnVertexArray::kByte: return GL_BYTE;
        case VyrnVertexArray::kShort: return GL_SHORT;
        default: return GL_FLOAT;
    }
}

} // namespace

bool VyrnGLRenderState::toggle(CapabilityStates capability, Flag flag) {
    if (capability >= kCapabilityCount) {
        return false;
    }
    Capability& state = cache().capabilities[capability];
    if (state.flag == flag) {
        return false;
    }
    // The flag is stored before the table is consulted, so capabilities without a GL name are
    // remembered too and report a change like the others.
    state.flag = flag;
    // The last two have no meaning to GL, which would only record an error.
    if (capability >= std::size(kCapabilities)) {
        return true;
    }
    const CapabilityName& name = kCapabilities[capability];
    if (name.clientState) {
        (flag == kEnabled ? pGL_impl->glEnableClientState
                          : pGL_impl->glDisableClientState)(name.name);
    } else {
        (flag == kEnabled ? pGL_impl->glEnable : pGL_impl->glDisable)(name.name);
    }
    return true;
}

bool VyrnGLRenderState::setMaterial(VyrnMaterial* material, float alphaFactor) {
    if (!material) {
        // Drawing without a material means unlit drawing, and this counts as success; the false
        // below means that materials are switched off and nothing was touched.
        disableState(COLOR_MATERIAL);
        disableState(LIGHTING);
        return true;
    }
    VyrnGraphics3D* graphics = VyrnGraphics3D::existing();
    if (graphics && graphics->getProperty(kPropMaterialsEnabled) == 0) {
        return false;
    }
    Cache& state = cache();
    state.materialChanges = kTrackingChanged;
    state.tracking = material->isVertexColorTrackingEnabled();
    if (*state.tracking) {
        enableState(COLOR_MATERIAL);
        const float grey[4] = {0.2f, 0.2f, 0.2f, 1.0f};
        const float black[4] = {0, 0, 0, 1.0f};
        pGL_impl->glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, grey);
        pGL_impl->glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, grey);
        pGL_impl->glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
    } else {
        disableState(COLOR_MATERIAL);
    }
    float color[4];
    if (update(state.ambient, material->getColor(VyrnMaterial::kAmbient))) {
        state.materialChanges |= kAmbientChanged;
        argbToFloats(*state.ambient, color);
        pGL_impl->glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, color);
    }
    // Ambient and emissive are sent when they differ from the cache, whereas specular, diffuse and
    // shininess go out on each call, so their change bits are set unconditionally.
    state.materialChanges |= kSpecularChanged;
    state.specular = material->getColor(VyrnMaterial::kSpecular);
    argbToFloats(*state.specular, color);
    pGL_impl->glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, color);

    state.materialChanges |= kDiffuseChanged;
    state.diffuse = material->getColor(VyrnMaterial::kDiffuse);
    // The cache keeps the material's own diffuse colour and the factor separately; the product
    // exists only in what GL receives. An alpha of 0.8 with a factor of 0.5 is sent as 0.4.
    state.alphaFactor = alphaFactor;
    argbToFloats(*state.diffuse, color);
    if (alphaFactor != 1.0f) {
        color[3] *= alphaFactor;
    }
    pGL_impl->glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, color);

    if (update(state.emissive, material->getColor(VyrnMaterial::kEmissive))) {
        state.materialChanges |= kEmissiveChanged;
        argbToFloats(*state.emissive, color);
        pGL_impl->glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, color);
    }
    state.materialChanges |= kShininessChanged;
    state.shininess = material->getShininess();
    pGL_impl->glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, *state.shininess);
    enableState(LIGHTING);
    return true;
}

bool VyrnGLRenderState::setMatrixMode(int32_t mode) {
    if (!update(cache().matrixMode, mode)) {
        return false;
    }
    pGL_impl->glMatrixMode(static_cast<GLenum>(mode));
    return true;
}

bool VyrnGLRenderState::setBindTexture(int32_t name) {
    cache().boundTexture = name;
    // A negative name stands for no texture and binds 0, GL's default texture, while the cache
    // keeps the negative value.
    pGL_impl->glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(name < 0 ? 0 : name));
    return true;
}

bool VyrnGLRenderState::setVertexPointer(VyrnVertexArray* array) {
    if (!array) {
        return false;
    }
    // A stride of 0 means tightly packed. With client arrays GL keeps the address, not a copy, so
    // the data must stay in place until the drawing is done. VERTEX_ARRAY is not enabled here.
    pGL_impl->glVertexPointer(static_cast<GLint>(array->getComponentCount()),
                              glTypeOf(array->getComponentType()), 0, array->getData());
    return true;
}

bool VyrnGLRenderState::setTexCoordsPointer(VyrnVertexArray* array) {
    if (!array) {
        return false;
    }
    pGL_impl->glTexCoordPointer(static_cast<GLint>(array->getComponentCount()),
                                glTypeOf(array->getComponentType()), 0, array->getData());
    return true;
}

bool VyrnGLRenderState::setNormalPointer(VyrnVertexArray* array) {
    if (!array) {
        return false;
    }
    enableState(NORMAL_ARRAY);
    // GL lighting expects unit normals, and a scale in the model-view matrix would change their
    // length; NORMALIZE restores it.
    enableState(NORMALIZE);
    pGL_impl->glNormalPointer(glTypeOf(array->getComponentType()), 0, array->getData());
    return true;
}

bool VyrnGLRenderState::setColorPointer(VyrnVertexArray* array) {
    if (!array) {
        return false;
    }
    enableState(COLOR_ARRAY);
    // The format is fixed, whatever component count and type the array reports, so it must hold
    // four unsigned bytes per colour.
    pGL_impl->glColorPointer(4, GL_UNSIGNED_BYTE, 0, array->getData());
    return true;
}

bool VyrnGLRenderState::multCurrentMatrix(const VyrnTransform* transform) {
    if (!transform || transform->isIdentity()) {
        return false;
    }
    // GL reads matrices column by column, so a transposed copy is sent and the caller's matrix
    // stays as it is.
    VyrnTransform columns = *transform;
    columns.transpose();
    pGL_impl->glMultMatrixf(columns.elements());
    return true;
}

bool VyrnGLRenderState::loadCurrentMatrix(const VyrnTransform* transform) {
    // Multiplying by the identity can be skipped, but loading it cannot, since the old matrix must
    // go. The result is false here even though GL was changed.
    if (!transform || transform->isIdentity()) {
        pGL_impl->glLoadIdentity();
        return false;
    }
    VyrnTransform columns = *transform;
    columns.transpose();
    pGL_impl->glLoadMatrixf(columns.elements());
    return true;
}

bool VyrnGLRenderState::setColorMask(bool color, bool alpha) {
    // Both updates run before the test. Joined in one condition with ||, a change of colour would
    // skip the second and leave `alphaMask` out of date.
    const bool colorChanged = update(cache().colorMask, color);
    const bool alphaChanged = update(cache().alphaMask, alpha);
    if (!colorChanged && !alphaChanged) {
        return false;
    }
    pGL_impl->glColorMask(color, color, color, alpha);
    return true;
}

bool VyrnGLRenderState::setDepthMask(bool enabled) {
    if (!update(cache().depthMask, enabled)) {
        return false;
    }
    pGL_impl->glDepthMask(enabled);
    return true;
}

bool VyrnGLRenderState::setDepthFunc(int32_t function) {
    if (!update(cache().depthFunction, function)) {
        return false;
    }
    pGL_impl->glDepthFunc(static_cast<GLenum>(function));
    return true;
}

bool VyrnGLRenderState::setClearColor(uint32_t argb) {
    if (!update(cache().clearColor, argb)) {
        return false;
    }
    float color[4];
    argbToFloats(argb, color);
    pGL_impl->glClearColor(color[0], color[1], color[2], color[3]);
    return true;
}

bool VyrnGLRenderState::setColorMask(uint32_t mask) {
    if (mask == 0) {
        return false;
    }
    // Any mask but 0 opens all four channels. The cache is not consulted but has to be set, or the
    // other overload would compare with old values.
    cache().colorMask = true;
    cache().alphaMask = true;
    pGL_impl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    return true;
}

bool VyrnGLRenderState::setTextureBlending(int32_t mode, uint32_t argb) {
    cache().environmentMode = mode;
    cache().environmentColor = argb;
    float color[4];
    argbToFloats(argb, color);
    if (getState(BLEND) == kEnabled) {
        // While blending is on, GL gets an alpha of 1 for both the current colour and the
        // environment colour; the cache keeps `argb` as given.
        color[3] = 1.0f;
    }
    pGL_impl->glColor4f(color[0], color[1], color[2], color[3]);
    pGL_impl->glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, color);
    pGL_impl->glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfloat>(mode));
    return true;
}

bool VyrnGLRenderState::setTextureFiltering(int32_t minifying, int32_t magnifying, int32_t target,
                                            bool) {
    // GL stores filters with each texture object, so the cached values, being the last ones sent,
    // do not tell what the bound texture holds. Both are therefore sent without a comparison.
    cache().minifyingFilter = minifying;
    cache().magnifyingFilter = magnifying;
    pGL_impl->glTexParameterf(static_cast<GLenum>(target), GL_TEXTURE_MIN_FILTER,
                              static_cast<GLfloat>(minifying));
    pGL_impl->glTexParameterf(static_cast<GLenum>(target), GL_TEXTURE_MAG_FILTER,
                              static_cast<GLfloat>(magnifying));
    return true;
}

bool VyrnGLRenderState::setTextureWrapping(int32_t s, int32_t t, bool) {
    cache().wrapS = s;
    cache().wrapT = t;
    pGL_impl->glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLfloat>(s));
    pGL_impl->glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLfloat>(t));
    return true;
}

void VyrnGLRenderState::takeProjection(VyrnCamera& camera) {
    View& state = view();
    camera.getProjection(&state.projection);
    // `projection` stays row by row for the plane calculation; only the copy for GL is transposed.
    state.glProjection = state.projection;
    state.glProjection.transpose();
    camera.clearProjectionRefresh();
    state.projectionChanged = true;
}

void VyrnGLRenderState::takeView(VyrnCamera& camera, const VyrnTransform* transform) {
    View& state = view();
    // `glView` passes through three stages, and the order of the copies matters: the camera's own
    // transform is saved before the inversion, and the view matrix after it but before the
    // transposition for GL. A null `transform` puts the camera at the origin.
    state.glView = transform ? *transform : VyrnTransform();
    state.cameraTransform = state.glView;
    state.glView.invertAffine();
    state.view = state.glView;
    state.glView.transpose();
    camera.clearViewRefresh();
    state.viewChanged = true;
}

bool VyrnGLRenderState::setCamera(VyrnCamera* camera, const VyrnTransform* transform) {
    view().camera = camera;
    if (!camera) {
        return false;
    }
    VyrnGraphics3D* graphics = VyrnGraphics3D::existing();
    const bool always = graphics && graphics->getProperty(kPropAlwaysReloadCamera) != 0;
    const bool projection = always || camera->needsProjectionRefresh();
    if (projection) {
        takeProjection(*camera);
    }
    // `transform` is not compared with the previous one: it is taken in when the camera reports a
    // change or the property forces it. The result is still true if the projection alone was
    // reloaded.
    if (!always && !camera->isWorldChanged() && !camera->needsViewRefresh()) {
        return projection;
    }
    takeView(*camera, transform);
    return true;
}

void VyrnGLRenderState::updateFrustumPlanes() {
    View& state = view();
    VyrnTransform m = state.projection;
    m.postMultiply(&state.view);
    const float* e = m.elements();
    // A point is inside the clip volume when -w <= x <= w, and likewise for y and z, so each plane
    // is row 3 plus or minus another row. With both matrices the identity, the left plane is 1, 0,
    // 0, 1, or x + 1 >= 0. Because the view is part of the product, the planes lie in world space
    // with the inside on their positive side.
    const auto plane = [e](int32_t row, float sign, VyrnPlane& out) {
        float coefficients[4];
        for (int32_t i = 0; i < 4; ++i) {
            coefficients[i] = e[12 + i] + sign * e[4 * row + i];
        }
        out.set(coefficients);
    };
    plane(2, 1, state.planes[kNear]);
    plane(1, 1, state.planes[kBottom]);
    plane(0, 1, state.planes[kLeft]);
    plane(1, -1, state.planes[kTop]);
    plane(0, -1, state.planes[kRight]);
    plane(2, -1, state.planes[kFar]);
}
