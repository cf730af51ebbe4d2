#pragma once

#include "vexo_OldVector.h"

/// Borrowed observers in the order of their adding. One that leaves is only marked, so that a walk
/// by index stays valid whatever the observers do meanwhile.
template <typename Observer>
class dorv_ObserverList {
public:
    /// Counts marked entries too.
    vexo_uint32 size() const { return mEntries.size(); }
    /// Null for a marked entry, whose observer may no longer exist.
    Observer* operator[](vexo_uint32 index) const {
        return mEntries[index].marked ? nullptr : mEntries[index].observer;
    }

    /// Null is ignored; duplicates are not.
    void Add(Observer* observer) {
        if (observer != nullptr) {
            mEntries.push_back({observer, false});
        }
    }

    /// Marks the observer's latest unmarked entry; false when it has none.
    bool Mark(const Observer* observer) {
        for (vexo_uint32 i = size(); i-- > 0;) {
            if (mEntries[i].observer == observer && !mEntries[i].marked) {
                mEntries[i].marked = true;
                return true;
            }
        }
        return false;
    }

    bool IsMarked(const Observer* observer) const {
        for (const Entry& entry : mEntries) {
            if (entry.observer == observer && entry.marked) {
                return true;
            }
        }
        return false;
    }

    void EraseMarked() {
        for (vexo_uint32 i = size(); i-- > 0;) {
            if (mEntries[i].marked) {
                mEntries.removeAt(i);
            }
        }
    }

    void Clear() { mEntries.clear(); }

private:
    struct Entry {
        Observer* observer;
        bool marked;
    };

    vexo_OldVector<Entry> mEntries;
};
