#include "Content/dorv_ProgressMatrix.h"

#include <cstdint>

namespace {

/// The entries are 32-bit numbers on every target, and a sum stops at their bounds.
long saturatedSum(long entry, long step) {
    long sum = 0;
    if (__builtin_add_overflow(entry, step, &sum)) {
        return step > 0 ? INT32_MAX : INT32_MIN;
    }
    return std::clamp<long>(sum, INT32_MIN, INT32_MAX);
}

} // namespace

void dorv_ProgressMatrix::Init(const long* values, unsigned long count) {
    mValues.clear();
    if (values == nullptr) {
        return;
    }
    for (unsigned long i = 0; i < count; ++i) {
        if (!mValues.push_back(values[i])) {
            return;
        }
    }
}

const long& dorv_ProgressMatrix::operator[](vexo_uint32 index) const {
    static const long kBeyond = 0;
    return index < mValues.size() ? mValues[index] : kBeyond;
}

dorv_ProgressMatrix& dorv_ProgressMatrix::operator+=(const dorv_ProgressMatrix& other) {
    const vexo_uint32 shared = std::min(size(), other.size());
    for (vexo_uint32 i = 0; i < shared; ++i) {
        mValues[i] = saturatedSum(mValues[i], other.mValues[i]);
    }
    for (vexo_uint32 i = shared; i < other.size(); ++i) {
        mValues.push_back(other.mValues[i]);
    }
    return *this;
}

bool dorv_ProgressMatrix::operator==(const dorv_ProgressMatrix& other) const {
    if (size() != other.size()) {
        return false;
    }
    for (vexo_uint32 i = 0; i < size(); ++i) {
        if (mValues[i] != other.mValues[i]) {
            return false;
        }
    }
    return true;
}
