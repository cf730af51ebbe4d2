#pragma once

#include "vexo_OldHash.h"

/// Where the actions of a scene find what another of them has set running. It owns nothing.
template <typename Key, typename Running>
class dorv_Pool {
public:
    /// Null when there is no entry.
    Running* GetData(const Key& key) const { return mEntries.find(key); }
    void SetData(const Key& key, Running* running) { mEntries[key] = running; }
    void RemoveData(const Key& key) { mEntries.remove(key); }

    /// Removes the entry only if it is still this one.
    void Withdraw(const Key& key, const Running* running) {
        if (GetData(key) == running) {
            RemoveData(key);
        }
    }

private:
    vexo_OldHash<Key, Running*> mEntries;
};
