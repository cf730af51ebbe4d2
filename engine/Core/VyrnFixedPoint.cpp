/*
 * Passes the fixed-point record's memory calls on to the porting table and keeps a pointer to the
 * record last installed.
 */
#include "Core/VyrnFixedPoint.h"

#include "VyrnPorting.h"

FIXEDPOINT_Porting_api* pFixedPointPorting = nullptr;

// The lambdas read pVyrnPorting when called, not here, so a global record can be built before
// there is a table.
vexo_FixedPoint_Porting_api::vexo_FixedPoint_Porting_api()
    : malloc([](size_t size) { return pVyrnPorting->malloc(size); }),
      free([](void* block) { pVyrnPorting->free(block); }),
      memcpy([](void* destination, const void* source, size_t count) {
          return pVyrnPorting->memcpy(destination, source, count);
      }) {}

void vexo_FixedPoint_Porting_api::SetFixedPointPorting() {
    FixedPointSetPorting(this);
}

void FixedPointSetPorting(FIXEDPOINT_Porting_api* porting) {
    pFixedPointPorting = porting;
}

const char* getFXMathVersion() {
    return "Float32_6.09";
}

const char* getFXMathReleaseDate() {
    return "05_DEC_2010";
}
