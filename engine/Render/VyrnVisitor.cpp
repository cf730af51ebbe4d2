/*
 * Holds the state that renderers share; a null table is recorded as current but leaves the global
 * pGL_impl on its previous table.
 */
#include "Render/VyrnVisitor.h"

#include "GL/VYRN_gl_implementation.h"
#include "Render/VyrnGraphics3D.h"

VyrnVisitor::VyrnVisitor() : mGraphics(VyrnGraphics3D::Instance()) {}

void VyrnVisitor::init(eGfxImpl) {
    mPatches = kPatchNone;
    mExtensions = 0;
}

void VyrnVisitor::setCurrentRenderer(eGfxImpl kind, VYRN_gl_implementation* table) {
    mKind = kind;
    mCurrentRenderer = table;
    if (table) {
        pGL_impl = table;
    }
}
