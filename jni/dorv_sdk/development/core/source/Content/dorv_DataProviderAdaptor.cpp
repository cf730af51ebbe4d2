/*
 * Calls the entries of a provider's record after checking that they are there, so a provider may
 * leave out any but Init. Initialize comes first, since cursors receive the record and the number
 * that it stores. InvalidateCursor clears both again but leaves the position, so that a cursor
 * attached later goes on from where it stood.
 */
#include "Content/dorv_DataProviderAdaptor.h"

#include "Content/dorv_DataCursor.h"
#include "vexo_NativeAllocator.h"

namespace {

/// Numbers each provider that is added, so that cache keys of a provider added later under the same
/// id, or at the same address, never match.
vexo_uint32 nextProviderNumber() {
    static vexo_uint32 counter = 0;
    // Zero is skipped when the counter wraps, because it marks a cursor without a provider.
    if (++counter == 0) {
        ++counter;
    }
    return counter;
}

} // namespace

bool dorv_DataProviderAdaptor::Initialize(const dorv_DataProvider_* provider) {
    mProvider = provider;
    mNumber = nextProviderNumber();
    // A missing Init counts as a refusal, like any result but dorv_OK.
    return provider != nullptr && provider->Init != nullptr &&
           provider->Init(provider->user) == dorv_OK;
}

void dorv_DataProviderAdaptor::Release() const {
    if (mProvider != nullptr && mProvider->Release != nullptr) {
        mProvider->Release(mProvider->user);
    }
}

const char* dorv_DataProviderAdaptor::GetID() const {
    const char* id = mProvider != nullptr && mProvider->GetID != nullptr
                         ? mProvider->GetID(mProvider->user)
                         : nullptr;
    return id != nullptr ? id : "";
}

bool dorv_DataProviderAdaptor::isLoadReset() const {
    return mProvider != nullptr && mProvider->IsLoadReset != nullptr &&
           mProvider->IsLoadReset(mProvider->user);
}

void dorv_DataProviderAdaptor::ContentRefresh() const {
    if (mProvider != nullptr && mProvider->RefreshContent != nullptr) {
        mProvider->RefreshContent(mProvider->user);
    }
}

dorv_DataCursor* dorv_DataProviderAdaptor::CreateCursor() const {
    auto* cursor = new (vexo_NativeAllocator::Instance()) dorv_DataCursor;
    AttachCursor(cursor);
    return cursor;
}

// The copy takes over provider, number and position, so it starts at the row of the original.
dorv_DataCursor* dorv_DataProviderAdaptor::CreateCursor(const dorv_DataCursor& cursor) {
    return new (vexo_NativeAllocator::Instance()) dorv_DataCursor(cursor);
}

void dorv_DataProviderAdaptor::ReleaseCursor(dorv_DataCursor* cursor) {
    AllocDelete(cursor, vexo_NativeAllocator::Instance());
}

void dorv_DataProviderAdaptor::AttachCursor(dorv_DataCursor* cursor) const {
    if (cursor != nullptr) {
        cursor->mProvider = mProvider;
        cursor->mProviderNumber = mNumber;
    }
}

void dorv_DataProviderAdaptor::InvalidateCursor(dorv_DataCursor* cursor) const {
    // Providers with the same id share one set of cursors in the container; the record tells them
    // apart.
    if (cursor != nullptr && cursor->mProvider == mProvider) {
        cursor->mProvider = nullptr;
        cursor->mProviderNumber = 0;
    }
}
