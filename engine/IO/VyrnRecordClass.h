#pragma once

#include "Scene/Object3DType.h"

class VyrnObject3D;

/// A class that records can be of. M3G's object types are the same numbers, up to that of a world.
struct VyrnRecordClass {
    /// Null when files cannot hold objects of that number.
    static const VyrnRecordClass* find(uint32_t number);

    Object3DType type;
    /// A new object, ready to read its body, or null when memory runs out.
    VyrnObject3D* (*create)();
};
