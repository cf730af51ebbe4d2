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

inline void initFixedPoint(FIXEDPOINT_Porting_api*) {}
inline void destroyFixedPoint(FIXEDPOINT_Porting_api*) {}

const char* getFXMathVersion();
const char* getFXMathReleaseDate();
