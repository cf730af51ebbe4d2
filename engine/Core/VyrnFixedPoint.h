#pragma once

#include <cstddef>

/// What a fixed-point build of the maths would need of the platform. This build computes in floats,
/// so the record is installed but never read.
class FIXEDPOINT_Porting_api {
public:
    virtual ~FIXEDPOINT_Porting_api() = default;
};

/// Its entries lead to the platform's functions by way of the porting table.
class vexo_FixedPoint_Porting_api : public FIXEDPOINT_Porting_api {
public:
    vexo_FixedPoint_Porting_api();

    void SetFixedPointPorting();

    void* (*malloc)(size_t size);
    void (*free)(void* block);
    void* (*memcpy)(void* destination, const void* source, size_t count);
};

extern FIXEDPOINT_Porting_api* pFixedPointPorting;

void FixedPointSetPorting(FIXEDPOINT_Porting_api* porting);

/// The arithmetic is in floating point and needs no set-up: both return their argument.
FIXEDPOINT_Porting_api* initFixedPoint(FIXEDPOINT_Porting_api* api);
FIXEDPOINT_Porting_api* destroyFixedPoint(FIXEDPOINT_Porting_api* api);

const char* getFXMathVersion();
const char* getFXMathReleaseDate();
