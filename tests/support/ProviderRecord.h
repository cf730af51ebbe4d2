#pragma once

#include "Player/DORV.h"

/// The provider record of a test provider written as a class of static functions named after
/// the record's fields: init, release, id, field, cancel, noDefault and count.
template <typename Provider>
dorv_DataProvider providerRecord() {
    dorv_DataProvider provider{};
    provider.Init = Provider::init;
    provider.Release = Provider::release;
    provider.GetID = Provider::id;
    provider.GetFieldIndex = Provider::field;
    provider.CancelRequest = Provider::cancel;
    provider.GetDefaultImageData = Provider::noDefault;
    provider.GetCount = Provider::count;
    return provider;
}
