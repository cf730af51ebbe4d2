#include "Geometry/VyrnVertexArray.h"
#include "Math/VyrnTransform.h"

void VyrnTransform::transform(const VyrnVertexArray* array, float* out, bool asPoints) const {
    // The count is read anew for each vertex, as the array may be shared with a deformer.
    for (uint32_t i = 0; i < array->getVertexCount(); ++i) {
        float* v = out + 4 * size_t{i};
        array->getValue(i, v);
        v[3] = asPoints ? 1.0f : 0.0f;
        transform(v, 4);
    }
}
