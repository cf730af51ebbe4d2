#pragma once

#include "IO/VyrnRecordReader.h"

/// The object at a record index if it is of that class, else null: a reference to something else
/// leaves the shader object unbound rather than taking the other object for what it is not.
template <typename T>
T* objectOfType(VyrnRecordReader* reader, uint32_t index, Object3DType type) {
    VyrnObject3D* object = reader->getObjectByIndex(index);
    return object && object->getType() == type ? static_cast<T*>(object) : nullptr;
}
