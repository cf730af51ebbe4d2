#pragma once

#include "DorvApp.h"

/// The data provider backed by a Java `DorvDataProvider` object, which serves the city images
/// through a request protocol: the bridge asks, the host answers now or in a later native call by
/// filling the shared image buffer, copying it into the request and sending the response.
///
/// The record's user pointer is a global reference to the Java object; the record lives from the
/// object's nativeCreate to its Release or nativeDestroy.

/// The image request of the application's wrapper (App_ImageFunction).
vexo_uint32 GetImageDataAsync(vexo_int32 dataIndex, vexo_int32 fieldIndex, vexo_int32* width,
                              vexo_int32* height, dorv_ImageFormat format, vexo_uint8* buffer,
                              dorv_ImageReadyFunction ready, void* receiver, void* user,
                              int centreX, int centreY, int topX, int topY, int cityValue);

/// Bytes a pixel of the dynamic provider's formats; 0 for any other.
vexo_int32 DynamicBytesPerPixel(vexo_int32 format);

extern "C" {

/// The dynamic record made for that id text, or null.
VEXO_EXPORT dorv_DataProvider* GetDpInst(const char* id);
/// The first static record, or null.
VEXO_EXPORT dorv_DataProvider* Get_StaticDP();

} // extern "C"
