#pragma once

#include "Content/dorv_IDataCursorContsructor.h"
#include "Player/dorv_Branch.h"
#include "vexo_OldHash.h"
#include "vexo_OldVector.h"
#include "vexo_String.h"

class dorv_DataProviderAdaptor;

/// A player's data providers. It remembers the cursors made for each id, so that removing a
/// provider invalidates them and adding another of that id revives them. Of two providers with one
/// id, the first added is found; its cursors pass to the second when it is removed.
class dorv_DataProviderContainer : public dorv_IDataCursorContsructor {
public:
    dorv_DataProviderContainer() = default;
    ~dorv_DataProviderContainer() override;
    /// A copy starts empty, and assigning leaves the target as it is: providers and cursors belong
    /// to one container.
    dorv_DataProviderContainer(const dorv_DataProviderContainer& /*other*/) {}
    dorv_DataProviderContainer& operator=(const dorv_DataProviderContainer& /*other*/) {
        return *this;
    }

    /// Publishes the container in the player's branch, which must be current.
    void Init();
    /// Releases the providers, newest first, and leaves the repository.
    void Release();

    /// Borrows the record. A provider that declines is dropped silently.
    void AddProvider(const dorv_DataProvider_& provider);
    /// dorv_DATA_PROVIDER_NOT_FOUND for an unknown id.
    dorv_Result RemoveProvider(const char* providerId);
    void ContentRefresh() const;

    dorv_DataCursor* CreateCursor(const char* providerId) override;
    dorv_DataCursor* CreateCursor(const dorv_DataCursor* cursor) override;
    void ReleaseCursor(dorv_DataCursor* cursor) override;

private:
    using CursorSet = vexo_OldHash<dorv_DataCursor*, vexo_uint8>;

    dorv_DataProviderAdaptor* FindAdaptor(const vexo_String& providerId) const;
    dorv_DataCursor* Track(dorv_DataCursor* cursor, const vexo_String& providerId);
    /// Gives the adaptor the cursors of its id that have lost their provider.
    void Revive(const dorv_DataProviderAdaptor& adaptor);
    void Drop(dorv_DataProviderAdaptor* adaptor);

    vexo_OldVector<dorv_DataProviderAdaptor*> mAdaptors;
    /// The cursors belong to those who asked for them.
    vexo_OldHash<vexo_String, CursorSet> mCursors;
    dorv_Branch mBranch;
};
