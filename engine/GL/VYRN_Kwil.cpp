/*
 * Nulls the table's common entries, then points three entries at a function that does nothing and
 * sets two to null.
 */
#include "GL/VYRN_Kwil.h"

VYRN_Kwil::VYRN_Kwil() : VYRN_gl_implementation("IMPL_KWIL_NOT_SUPPORTED", 0) {
#define VYRN_CLEAR_ENTRY(backing, Result, name, parameters) name = nullptr;
    VYRN_GL_COMMON_ENTRIES(VYRN_CLEAR_ENTRY)
#undef VYRN_CLEAR_ENTRY
    gluPerspective = glDummyFunc;
    glTexParameterfv = glDummyFunc;
    glGetFloatv = glDummyFunc;
    glDrawTexiOES = nullptr;
    glDrawTexivOES = nullptr;
}
