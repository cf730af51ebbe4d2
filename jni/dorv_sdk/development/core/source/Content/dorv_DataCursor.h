#pragma once

#include <algorithm>

#include "Player/DORV.h"
#include "vexo_String.h"

class dorv_IImageDataReceiver;

/// A position in the rows of one data provider. While that provider is removed the cursor is
/// invalid: it has no rows, every read fails and nothing is called.
class dorv_DataCursor {
public:
    dorv_DataCursor() = default;
    dorv_DataCursor(const dorv_DataCursor&) = default;
    dorv_DataCursor& operator=(const dorv_DataCursor&) = default;
    virtual ~dorv_DataCursor() = default;

    /// Brings the index into [0, count); 0 when there are no rows.
    static void setCyclicIndex(vexo_int32& index, vexo_int32 count);

    /// The completion function that providers are given.
    static void SetImageData(vexo_uint32 requestId, void* receiver, vexo_int32 dataIndex,
                             vexo_int32 field, vexo_int32 width, vexo_int32 height,
                             dorv_ImageFormat format, vexo_uint8* pixels);

    bool IsValid() const { return mProvider != nullptr; }
    /// The row that is read: the serial index, wrapped at the last move.
    vexo_int32 GetDataIndex() const { return mDataIndex; }
    /// The sum of all moves since `Init`.
    vexo_int32 GetSerialDataIndex() const { return mSerialDataIndex; }

    /// Compares the provider and the data index, not the serial index.
    bool operator==(const dorv_DataCursor& other) const {
        return mProvider == other.mProvider && mDataIndex == other.mDataIndex;
    }

    void Init(vexo_int32 position);
    void Move(vexo_int32 delta);

    vexo_String GetDataProviderID() const;
    /// A number that is new each time a provider is added, unlike its id or its record's address;
    /// 0 for an invalid cursor.
    vexo_uint32 GetDataProviderID_uint() const { return mProviderNumber; }
    vexo_int32 GetCount() const;
    /// -1 for an invalid cursor.
    vexo_int32 GetFieldIndex(const char* name) const;
    bool isLoadReset() const;

    /// In all three reads a null buffer asks only for the width and height.
    bool GetImageData(vexo_int32 field, vexo_int32* width, vexo_int32* height,
                      dorv_ImageFormat format, vexo_uint8* buffer) const;
    bool GetDefaultImageData(vexo_int32 defaultIndex, vexo_int32 field, vexo_int32* width,
                             vexo_int32* height, dorv_ImageFormat format, vexo_uint8* buffer) const;
    /// Gives the id of the request; 0 when none was made or it has been answered already.
    vexo_uint32 GetImageDataAsync(vexo_int32 field, vexo_int32* width, vexo_int32* height,
                                  dorv_ImageFormat format, vexo_uint8* buffer,
                                  dorv_IImageDataReceiver* receiver) const;

    /// False when the provider refuses. A forced cancel is final all the same.
    bool CancelRequest(vexo_uint32 requestId, bool force) const;
    /// Forces out a request whose cancel was refused before, and gives the provider's answer.
    vexo_int32 CancelRequestInProcess(vexo_uint32 requestId) const;

private:
    friend class dorv_DataProviderAdaptor;

    template <typename Result, typename... Parameters, typename... Arguments>
    Result Ask(Result (*dorv_DataProvider_::*entry)(Parameters...), Result fallback,
               Arguments... arguments) const;

    const dorv_DataProvider_* mProvider = nullptr;
    vexo_uint32 mProviderNumber = 0;
    vexo_int32 mDataIndex = 0;
    vexo_int32 mSerialDataIndex = 0;
};
