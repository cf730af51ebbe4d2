/*
 * Keeps a list of providers and, for each id, the set of cursors handed out. New cursors pass
 * through Track before they are returned, so that removing a provider can detach them before its
 * adaptor is deleted. Detached cursors stay in their set, and Revive binds them to the next
 * provider of that id. Callers hold the cursors and give them back through ReleaseCursor.
 */
#include "Content/dorv_DataProviderContainer.h"

#include "Content/dorv_DataCursor.h"
#include "Content/dorv_DataProviderAdaptor.h"

dorv_DataProviderContainer::~dorv_DataProviderContainer() {
    Release();
}

void dorv_DataProviderContainer::Init() {
    mBranch.Open();
    mBranch.Register(dorv_DATA_CURSOR_CTR_ID, this, kScopePlayer);
}

void dorv_DataProviderContainer::Release() {
    mBranch.Unregister(dorv_DATA_CURSOR_CTR_ID);
    // The test comes before the decrement, so the unsigned index does not wrap inside the body:
    // two adaptors are visited as 1, then 0.
    for (vexo_uint32 i = mAdaptors.size(); i-- > 0;) {
        dorv_DataProviderAdaptor* adaptor = mAdaptors[i];
        // Detached before the release, so that these cursors cannot call the provider afterwards.
        for (const auto& [cursor, unused] : mCursors[adaptor->GetID()]) {
            adaptor->InvalidateCursor(cursor);
        }
        adaptor->Release();
        NativeDelete(adaptor);
    }
    mAdaptors.clear();
    // Only now: an earlier provider of an id still has cursors in the set of a later one.
    for (auto& [id, cursors] : mCursors) {
        cursors.Clear();
    }
    mBranch.Close();
}

void dorv_DataProviderContainer::AddProvider(const dorv_DataProvider_& provider) {
    auto* adaptor = NativeNew<dorv_DataProviderAdaptor>();
    if (adaptor == nullptr) {
        return;
    }
    if (!adaptor->Initialize(&provider) || !mAdaptors.push_back(adaptor)) {
        NativeDelete(adaptor);
        return;
    }
    Revive(*adaptor);
}

dorv_Result dorv_DataProviderContainer::RemoveProvider(const char* providerId) {
    dorv_DataProviderAdaptor* adaptor = providerId != nullptr ? FindAdaptor(providerId) : nullptr;
    if (adaptor == nullptr) {
        return dorv_DATA_PROVIDER_NOT_FOUND;
    }
    // A copy, because the text comes from the provider and is still needed after Drop has released
    // it.
    const vexo_String id(adaptor->GetID());
    for (const auto& [cursor, unused] : mCursors[id]) {
        adaptor->InvalidateCursor(cursor);
    }
    Drop(adaptor);
    // Looked up after the drop, or the search would find the removed provider again. The first one
    // left with this id takes over the cursors.
    if (const dorv_DataProviderAdaptor* next = FindAdaptor(id)) {
        Revive(*next);
    }
    return dorv_OK;
}

void dorv_DataProviderContainer::ContentRefresh() const {
    for (const dorv_DataProviderAdaptor* adaptor : mAdaptors) {
        adaptor->ContentRefresh();
    }
}

dorv_DataCursor* dorv_DataProviderContainer::CreateCursor(const char* providerId) {
    if (providerId == nullptr) {
        return nullptr;
    }
    const vexo_String id(providerId);
    const dorv_DataProviderAdaptor* adaptor = FindAdaptor(id);
    return adaptor != nullptr ? Track(adaptor->CreateCursor(), id) : nullptr;
}

dorv_DataCursor* dorv_DataProviderContainer::CreateCursor(const dorv_DataCursor* cursor) {
    if (cursor == nullptr || !cursor->IsValid()) {
        return nullptr;
    }
    const vexo_String id = cursor->GetDataProviderID();
    return FindAdaptor(id) != nullptr ? Track(dorv_DataProviderAdaptor::CreateCursor(*cursor), id)
                                      : nullptr;
}

void dorv_DataProviderContainer::ReleaseCursor(dorv_DataCursor* cursor) {
    if (cursor == nullptr) {
        return;
    }
    // A valid cursor can name its provider, so one set is searched. An invalid one has no id to
    // ask for, so all sets are. It must leave them before it is deleted, or a later change of
    // provider would write into freed memory.
    if (cursor->IsValid()) {
        if (CursorSet* cursors = mCursors.lookup(cursor->GetDataProviderID())) {
            cursors->remove(cursor);
        }
    } else {
        for (auto& [id, cursors] : mCursors) {
            cursors.remove(cursor);
        }
    }
    dorv_DataProviderAdaptor::ReleaseCursor(cursor);
}

dorv_DataProviderAdaptor* dorv_DataProviderContainer::FindAdaptor(
    const vexo_String& providerId) const {
    for (dorv_DataProviderAdaptor* adaptor : mAdaptors) {
        if (providerId == adaptor->GetID()) {
            return adaptor;
        }
    }
    return nullptr;
}

dorv_DataCursor* dorv_DataProviderContainer::Track(dorv_DataCursor* cursor,
                                                   const vexo_String& providerId) {
    if (cursor != nullptr && !mCursors[providerId].insert(cursor, 0)) {
        // A cursor that cannot be found again could not be invalidated with its provider.
        dorv_DataProviderAdaptor::ReleaseCursor(cursor);
        return nullptr;
    }
    return cursor;
}

void dorv_DataProviderContainer::Revive(const dorv_DataProviderAdaptor& adaptor) {
    // Cursors that still read from an earlier provider of this id stay with it.
    for (const auto& [cursor, unused] : mCursors[adaptor.GetID()]) {
        if (!cursor->IsValid()) {
            adaptor.AttachCursor(cursor);
        }
    }
}

void dorv_DataProviderContainer::Drop(dorv_DataProviderAdaptor* adaptor) {
    adaptor->Release();
    mAdaptors.removeAt(mAdaptors.indexOf(adaptor));
    const vexo_uint32 count = mAdaptors.size();
    if (count != 0 && count % vexo_OldVector<dorv_DataProviderAdaptor*>::kBlockSize == 0) {
        // The new size equals the current count, so the remaining adaptors stay as they are.
        mAdaptors.resize(count);
    }
    NativeDelete(adaptor);
}
