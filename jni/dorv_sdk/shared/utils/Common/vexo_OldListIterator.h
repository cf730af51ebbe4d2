#pragma once

#include <type_traits>

#include "vexo_Types.h"

template <typename T>
class vexo_OldList;

template <typename T>
struct vexo_OldListNode {
    T value;
    vexo_OldListNode* previous = nullptr;
    vexo_OldListNode* next = nullptr;
};

/// A position in a `vexo_OldList`; `T` is const for a read-only one. It survives `erase` through
/// itself and any change to other elements, and must not outlive its list.
template <typename T>
class vexo_OldListIterator {
    using List = vexo_OldList<std::remove_const_t<T>>;
    using Node = vexo_OldListNode<std::remove_const_t<T>>;

public:
    /// Belongs to no list and equals the end of every one.
    vexo_OldListIterator() = default;

    vexo_OldListIterator(const vexo_OldListIterator& other) { *this = other; }

    vexo_OldListIterator& operator=(const vexo_OldListIterator& other) {
        bind(other.mList);
        mNode = other.mNode;
        mGap = other.mGap;
        return *this;
    }

    ~vexo_OldListIterator() { bind(nullptr); }

    T& operator*() const { return mNode->value; }
    T* operator->() const { return &mNode->value; }
    bool operator==(const vexo_OldListIterator& other) const { return mNode == other.mNode; }
    bool operator!=(const vexo_OldListIterator& other) const { return mNode != other.mNode; }

    vexo_OldListIterator& operator++() {
        return moveTo(mNode != nullptr ? mNode->next : mGap.next);
    }

    /// Stepping back from the head reaches the end.
    vexo_OldListIterator& operator--() {
        return moveTo(mNode != nullptr ? mNode->previous : mGap.previous);
    }

private:
    friend List;

    /// The neighbours of the element that was erased under the iterator.
    struct Gap {
        Node* previous = nullptr;
        Node* next = nullptr;
    };

    vexo_OldListIterator(const List* list, Node* node) : mNode(node) { bind(list); }

    void bind(const List* list) {
        if (mList != nullptr) {
            --mList->mLiveIterations;
        }
        mList = list;
        if (mList != nullptr) {
            ++mList->mLiveIterations;
        }
    }

    vexo_OldListIterator& moveTo(Node* node) {
        mNode = node;
        mGap = {};
        return *this;
    }

    const List* mList = nullptr;
    Node* mNode = nullptr;
    Gap mGap;
};
