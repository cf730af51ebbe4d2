#include "vexo_LastError.h"

#include "vexo_Logger.h"
#include "vexo_NativeAllocator.h"

namespace {

constexpr vexo_uint32 kEveryCategory = 0xFFFF;

} // namespace

vexo_LastError* vexo_LastError::mspInstance = nullptr;
vexo_IAllocator* vexo_LastError::mspAllocator = nullptr;

vexo_LastError& vexo_LastError::Instance() {
    if (mspInstance == nullptr) {
        mspInstance = new (GetAllocator()) vexo_LastError(&GetAllocator());
    }
    // A lack of memory is a failure that must still be reportable.
    static vexo_LastError reserve(nullptr);
    return mspInstance != nullptr ? *mspInstance : reserve;
}

void vexo_LastError::ReleaseInstance() {
    if (mspInstance != nullptr) {
        AllocDelete(mspInstance, *mspInstance->mSource);
        mspInstance = nullptr;
    }
}

void vexo_LastError::SetAllocator(vexo_IAllocator& allocator) {
    mspAllocator = &allocator;
}

vexo_IAllocator& vexo_LastError::GetAllocator() {
    return mspAllocator != nullptr ? *mspAllocator : vexo_NativeAllocator::Instance();
}

void vexo_LastError::SetLastErrorStr(const char* format, ...) {
    mCurrent = mFormatted;
    if (format == nullptr) {
        mFormatted[0] = '\0';
        return;
    }
    char text[kLogLineSize - 1];
    va_list arguments;
    va_start(arguments, format);
    vexo_vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    vexo_strcpy(mFormatted, text);
    VEXO_LOG_ERROR("LAST_ERR", kEveryCategory, "Err: %s", mFormatted);
}

void vexo_LastError::SetLastErrorConstStr(const char* text) {
    mCurrent = text != nullptr ? text : "";
}
