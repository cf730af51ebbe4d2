#pragma once

class dorv_DataCursor;

/// Makes data cursors, and takes them back when their holders are done.
class dorv_IDataCursorContsructor {
public:
    virtual ~dorv_IDataCursorContsructor() = default;

    /// A cursor on the provider's first row; null when no provider has that id.
    virtual dorv_DataCursor* CreateCursor(const char* providerId) = 0;
    /// A copy; null for a cursor that is null or invalid.
    virtual dorv_DataCursor* CreateCursor(const dorv_DataCursor* cursor) = 0;
    virtual void ReleaseCursor(dorv_DataCursor* cursor) = 0;
};
