// The particle pass of the programmable renderer. It lives with the particles, whose layout it
// knows, and draws them as camera-facing quads that the vertex shader sizes and turns.

#include "Core/VyrnError.h"
#include "Effects/VyrnParticle.h"
#include "Effects/VyrnParticleBatch.h"
#include "Effects/VyrnParticleEmitter.h"
#include "Effects/VyrnParticleServer.h"
#include "GL/VyrnGLMatrix.h"
#include "Image/VyrnTexture2D.h"
#include "Render/VyrnGraphics3D.h"
#include "Render/VyrnVisitorGL2.h"
#include "Scene/VyrnCamera.h"
#include "Shader/VyrnShaderProgram.h"

namespace {

/// One of the batch's vertex arrays, and where the particle program reads it.
struct Attribute {
    GLint location;
    GLint size;
    const void* values;
};

/// The floats of one vertex of a batch array.
template <typename Vertex>
GLint floatsOf(const Vertex& vertex) {
    // glVertexAttribPointer wants a count of components, not of bytes, so a vertex of 16 bytes
    // gives 4.
    return static_cast<GLint>(sizeof vertex / sizeof(float));
}

/// The camera's projection column by column, or the identity with kErrUndefinedProjection.
void projectionOf(const VyrnCamera* camera, float* out) {
    VyrnTransform projection;
    // A generic projection is taken whatever its near and far distances say. With any other kind,
    // equal distances leave no depth range to project into, so it is refused just as a missing
    // camera is.
    if (camera && (camera->getProjectionKind() == VyrnCamera::kGeneric ||
                   camera->getNear() != camera->getFar())) {
        projection = camera->getProjectionTransform();
    } else {
        setLastError(kErrUndefinedProjection);
    }
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            // The transform is stored row by row and GL reads column by column, so this transposes
            // it. The value at row 0, column 3, for example, moves from element 3 to element 12.
            out[column * 4 + row] = projection[row * 4 + column];
        }
    }
}

/// Binds the texture to unit 0, clamped and filtered linearly, when it has a GL texture.
void bindParticleTexture(VyrnGLRenderState& state, const VyrnTexture2D* texture) {
    const int32_t name = texture ? texture->getTextureNumber() : -1;
    // The binding stays as it was, so whatever was bound before goes on being sampled.
    if (name == -1) {
        return;
    }
    // The unit must be chosen before the bind, and the bind must come before the parameters, since
    // GL applies them to the texture bound to the active unit.
    pGL_impl->glActiveTexture(GL_TEXTURE0);
    state.setBindTexture(name);
    pGL_impl->glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    pGL_impl->glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    pGL_impl->glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    pGL_impl->glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

// Draws what has gathered and empties the batch, so that the same arrays can be filled again at
// once. An empty batch costs no GL call.
void drawBatch(VyrnParticleBatch& batch) {
    if (batch.vertexCount > 0) {
        pGL_impl->glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch.vertexCount));
    }
    batch.vertexCount = 0;
}

} // namespace

// Draws the given emitter, or each one the server lists when it is null. The program, uniforms and
// blending are set here once, and drawParticleEmitter relies on them.
void VyrnVisitorGL2::drawParticle(VyrnParticleEmitter* emitter, const VyrnTransform*) {
    VyrnParticleServer* server = VyrnParticleServer::Instance();
    VyrnGraphics3D* graphics = VyrnGraphics3D::Instance();
    const VyrnShaderProgram* program = server ? server->getProgram() : nullptr;
    if (!program || !graphics) {
        return;
    }
    float projection[16];
    projectionOf(graphics->getCamera(), projection);
    const float* view = renderState().getGLView().elements();
    // The projection stands on the left, so a point goes through the view first.
    const VyrnGLMatrix viewProjection = multiplyGL(projection, view);
    VyrnGLMatrix inverseView;
    (void)inverseGL(view, inverseView);
    // The server keeps this matrix beyond the pass: emitters read the camera position from it for
    // their distance test, so a tick sees the camera of the latest pass.
    server->setInverseView(inverseView.data());

    // Particles still test against the depth buffer but do not write to it, or a nearer quad would
    // cut out those drawn behind it later.
    renderState().setDepthMask(false);
    renderState().enableState(VyrnRenderState::BLEND);
    // Where the target's alpha is 1 this adds light: a colour of 0.5 at alpha 0.5 over a
    // background of 0.2 gives 0.5 x 0.5 + 0.2 = 0.45.
    pGL_impl->glBlendFunc(GL_SRC_ALPHA, GL_DST_ALPHA);
    // The next mode must set its own blending again, even if it was the last one applied.
    renderState().forgetCompositingMode();
    GLint previousProgram = 0;
    pGL_impl->glGetIntegerv(GL_CURRENT_PROGRAM, &previousProgram);
    pGL_impl->glUseProgram(static_cast<GLuint>(program->getProgramID()));
    const VyrnParticleServer::Locations locations = server->getLocations();
    pGL_impl->glUniformMatrix4fv(locations.viewProjection, 1, GL_FALSE, viewProjection.data());
    pGL_impl->glUniformMatrix4fv(locations.inverseView, 1, GL_FALSE, inverseView.data());
    bindParticleTexture(renderState(), server->getTexture());

    const float now = static_cast<float>(server->getTime());
    if (emitter) {
        drawParticleEmitter(now, emitter);
    } else {
        const VyrnStl_Vector<VyrnParticleEmitter*>& emitters = server->getEmitters();
        for (uint32_t i = 0; i < emitters.size(); ++i) {
            drawParticleEmitter(now, emitters[i]);
        }
    }

    pGL_impl->glUseProgram(static_cast<GLuint>(previousProgram));
    renderState().disableState(VyrnRenderState::BLEND);
    renderState().setDepthMask(true);
}

void VyrnVisitorGL2::drawParticleEmitter(float now, VyrnParticleEmitter* emitter) {
    VyrnParticleServer* server = VyrnParticleServer::Instance();
    VyrnParticleBatch* batch = VyrnParticleEmitter::getBatch();
    if (!server || !server->isEnabled() || !emitter || !batch) {
        return;
    }
    bindParticleTexture(renderState(), emitter->getTexture());

    const VyrnParticleServer::Locations locations = server->getLocations();
    const Attribute attributes[] = {
        {locations.position, floatsOf(batch->positions[0]), batch->positions},
        {locations.texCoord, floatsOf(batch->texCoords[0]), batch->texCoords},
        {locations.data, floatsOf(batch->data[0]), batch->data},
        {locations.color, floatsOf(batch->colors[0]), batch->colors},
    };
    for (const Attribute& attribute : attributes) {
        // GL answers -1 for an attribute that the program does not use, and the cast below would
        // turn that into a huge index.
        if (attribute.location < 0) {
            continue;
        }
        const GLuint location = static_cast<GLuint>(attribute.location);
        pGL_impl->glVertexAttribPointer(location, attribute.size, GL_FLOAT, GL_FALSE, 0,
                                        attribute.values);
        pGL_impl->glEnableVertexAttribArray(location);
    }

    // The batch is shared by all emitters, so each one starts it from empty.
    batch->vertexCount = 0;
    const uint32_t count = emitter->getParticleCount();
    for (uint32_t i = 0; i < count; ++i) {
        // With three particles, newest first visits 2, 1, 0. The order matters because quads blend
        // over each other without writing depth.
        const uint32_t index = emitter->drawsOldestFirst() ? i : count - 1 - i;
        const VyrnParticle& particle = emitter->getParticle(index);
        // The ring also holds particles whose delayed birth is still to come and dead ones not yet
        // retired.
        if (particle.state != VyrnParticle::State::kAlive) {
            continue;
        }
        // Flushing before the quad is added makes sure that it has room, however many particles
        // the emitter holds.
        if (batch->isFull()) {
            drawBatch(*batch);
        }
        emitter->addToBatch(*batch, particle, now);
    }
    // Draws the last, partly filled batch.
    drawBatch(*batch);

    for (const Attribute& attribute : attributes) {
        // An array left enabled would still be read by later draws that know nothing of it.
        if (attribute.location >= 0) {
            pGL_impl->glDisableVertexAttribArray(static_cast<GLuint>(attribute.location));
        }
    }
}
