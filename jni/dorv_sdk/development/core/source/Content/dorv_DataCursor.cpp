/*
 * Reads the rows of a provider through the function pointers in its record. The reads go through
 * Ask, which adds the provider's user pointer and gives a fallback when the provider or the entry
 * is missing. Init and Move set the position: a serial index that runs on without wrapping, and
 * the data index derived from it, which is the row that image reads ask for. Pictures that arrive
 * later come back through SetImageData to the receiver named in the request.
 */
#include "Content/dorv_DataCursor.h"

#include "Content/dorv_IImageDataReceiver.h"
#include "Player/dorv_Log.h"

template <typename Result, typename... Parameters, typename... Arguments>
Result dorv_DataCursor::Ask(Result (*dorv_DataProvider_::*entry)(Parameters...), Result fallback,
                            Arguments... arguments) const {
    if (mProvider == nullptr || mProvider->*entry == nullptr) {
        return fallback;
    }
    return (mProvider->*entry)(arguments..., mProvider->user);
}

void dorv_DataCursor::setCyclicIndex(vexo_int32& index, vexo_int32 count) {
    if (count < 1) {
        index = 0;
        return;
    }
    // The remainder takes the sign of the index, so negative ones need a shift. With 5 rows, 7
    // gives 2, while -1 leaves -1 and becomes 4.
    const vexo_int32 remainder = index % count;
    index = remainder < 0 ? remainder + count : remainder;
}

void dorv_DataCursor::SetImageData(vexo_uint32 requestId, void* receiver, vexo_int32 /*dataIndex*/,
                                   vexo_int32 field, vexo_int32 width, vexo_int32 height,
                                   dorv_ImageFormat format, vexo_uint8* pixels) {
    if (receiver != nullptr) {
        // The pointer went out as a dorv_IImageDataReceiver in GetImageDataAsync, so it must be
        // cast back to exactly that type.
        static_cast<dorv_IImageDataReceiver*>(receiver)->SetImage(requestId, field, width, height,
                                                                  format, pixels);
    }
}

void dorv_DataCursor::Init(vexo_int32 position) {
    mDataIndex = 0;
    mSerialDataIndex = 0;
    Move(position);
}

void dorv_DataCursor::Move(vexo_int32 delta) {
    // The serial index saturates rather than wrapping into the other sign.
    const int64_t serial = int64_t{mSerialDataIndex} + delta;
    mSerialDataIndex = static_cast<vexo_int32>(std::clamp<int64_t>(serial, INT32_MIN, INT32_MAX));
    // The row is worked out from the serial index and the present count, not from the old row.
    // Serial index 7 is row 2 of 5; if the provider has shrunk to 3 rows, the next move, even one
    // by 0, makes it row 1.
    mDataIndex = mSerialDataIndex;
    setCyclicIndex(mDataIndex, GetCount());
}

vexo_String dorv_DataCursor::GetDataProviderID() const {
    const char* id = Ask(&dorv_DataProvider_::GetID, static_cast<const char*>(nullptr));
    return id != nullptr ? vexo_String(id) : vexo_String();
}

vexo_int32 dorv_DataCursor::GetCount() const {
    return Ask(&dorv_DataProvider_::GetCount, 0);
}

vexo_int32 dorv_DataCursor::GetFieldIndex(const char* name) const {
    return name != nullptr ? Ask(&dorv_DataProvider_::GetFieldIndex, -1, name) : -1;
}

bool dorv_DataCursor::isLoadReset() const {
    return Ask(&dorv_DataProvider_::IsLoadReset, false);
}

bool dorv_DataCursor::GetImageData(vexo_int32 field, vexo_int32* width, vexo_int32* height,
                                   dorv_ImageFormat format, vexo_uint8* buffer) const {
    return Ask(&dorv_DataProvider_::GetImageData, dorv_ERROR, mDataIndex, field, width, height,
               format, buffer) == dorv_OK;
}

bool dorv_DataCursor::GetDefaultImageData(vexo_int32 defaultIndex, vexo_int32 field,
                                          vexo_int32* width, vexo_int32* height,
                                          dorv_ImageFormat format, vexo_uint8* buffer) const {
    return Ask(&dorv_DataProvider_::GetDefaultImageData, dorv_ERROR, defaultIndex, field, width,
               height, format, buffer) == dorv_OK;
}

vexo_uint32 dorv_DataCursor::GetImageDataAsync(vexo_int32 field, vexo_int32* width,
                                               vexo_int32* height, dorv_ImageFormat format,
                                               vexo_uint8* buffer,
                                               dorv_IImageDataReceiver* receiver) const {
    VEXO_TRACE(kLogContent);
    // The count may have changed since the last move, so the row can lie beyond the end. With no
    // rows at all, row 0 is refused here too.
    if (mDataIndex < 0 || mDataIndex >= GetCount()) {
        return 0;
    }
    const dorv_ImageReadyFunction ready = receiver != nullptr ? &SetImageData : nullptr;
    return Ask(&dorv_DataProvider_::GetImageDataAsync, vexo_uint32{0}, mDataIndex, field, width,
               height, format, buffer, ready, static_cast<void*>(receiver));
}

bool dorv_DataCursor::CancelRequest(vexo_uint32 requestId, bool force) const {
    // Only the answer 1 counts as cancelled. A provider without this entry yields 0 and so
    // refuses.
    return Ask(&dorv_DataProvider_::CancelRequest, 0, requestId, force, false) == 1;
}

vexo_int32 dorv_DataCursor::CancelRequestInProcess(vexo_uint32 requestId) const {
    return Ask(&dorv_DataProvider_::CancelRequest, 0, requestId, true, true);
}
