#pragma once

#include "DorvApp.h"

/// The data provider backed by a Java `DorvStaticDP` object, which serves the map images
/// synchronously: every image request is answered within the call.
///
/// The record's user pointer is a global reference to the Java object; the record lives from the
/// object's nativeCreate to its nativeRelease.
class DorvStaticDp {
public:
    DorvStaticDp() = delete;

    static dorv_Result Init(void* user);
    static void Release(void* user);
    /// The answer lies in a buffer that the next call overwrites.
    static const char* GetID(void* user);
    static vexo_int32 GetFieldIndex(const char* name, void* user);
    static vexo_uint32 GetImageDataAsync(vexo_int32 dataIndex, vexo_int32 fieldIndex,
                                         vexo_int32* width, vexo_int32* height,
                                         dorv_ImageFormat format, vexo_uint8* buffer,
                                         dorv_ImageReadyFunction ready, void* receiver, void* user);
    static vexo_int32 CancelRequest(vexo_uint32 requestId, vexo_bool force, vexo_bool inProcess,
                                    void* user);
    static dorv_Result GetDefaultImageData(vexo_int32 imageIndex, vexo_int32 fieldIndex,
                                           vexo_int32* width, vexo_int32* height,
                                           dorv_ImageFormat format, vexo_uint8* buffer, void* user);
    static vexo_int32 GetCount(void* user);
    static void RefreshContent(void* user);

    /// Bits a pixel of the formats; 0 for any other.
    static vexo_int32 BitsPerPixel(vexo_int32 format);
};
