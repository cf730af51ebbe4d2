#pragma once

#include "Player/DORV.h"

class dorv_DataCursor;

/// Wraps a provider's record, which it borrows, and binds cursors to it.
class dorv_DataProviderAdaptor {
public:
    virtual ~dorv_DataProviderAdaptor() = default;

    /// False when the provider declines.
    bool Initialize(const dorv_DataProvider_* provider);
    void Release() const;

    /// Never null.
    const char* GetID() const;
    bool isLoadReset() const;
    void ContentRefresh() const;

    /// Both give a cursor for `ReleaseCursor`, or null when memory has run out.
    dorv_DataCursor* CreateCursor() const;
    static dorv_DataCursor* CreateCursor(const dorv_DataCursor& cursor);
    static void ReleaseCursor(dorv_DataCursor* cursor);

    void AttachCursor(dorv_DataCursor* cursor) const;
    /// Leaves the cursors of other providers alone.
    void InvalidateCursor(dorv_DataCursor* cursor) const;

private:
    const dorv_DataProvider_* mProvider = nullptr;
    vexo_uint32 mNumber = 0;
};
