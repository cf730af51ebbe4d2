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
/// itself, after which it stands on a placeholder, and any change to other elements, and must not
/// outlive its list.
template <typename T>
class vexo_OldListIterator {
    using List = vexo_OldList<std::remove_const_t<T>>;
    using Node = vexo_OldListNode<std::remove_const_t<T>>;

public:
    /// Belongs to no list and equals the end of every one.
    vexo_OldListIterator() = default;

    vexo_OldListIterator(const vexo_OldListIterator& other) { *this = other; }

    /// A copy of an iterator that stands on its placeholder stands on its own.
    vexo_OldListIterator& operator=(const vexo_OldListIterator& other) {
        bind(other.mList);
        mPlaceholder.previous = other.mPlaceholder.previous;
        mPlaceholder.next = other.mPlaceholder.next;
        mNode = other.mNode == &other.mPlaceholder ? &mPlaceholder : other.mNode;
        return *this;
    }

    ~vexo_OldListIterator() { bind(nullptr); }

    T& operator*() const { return mNode->value; }
    T* operator->() const { return &mNode->value; }
    bool operator==(const vexo_OldListIterator& other) const { return mNode == other.mNode; }
    bool operator!=(const vexo_OldListIterator& other) const { return mNode != other.mNode; }

    /// A step from the end stays there.
    vexo_OldListIterator& operator++() {
        mNode = mNode != nullptr ? mNode->next : nullptr;
        return *this;
    }

    /// Stepping back from the head reaches the end.
    vexo_OldListIterator& operator--() {
        mNode = mNode != nullptr ? mNode->previous : nullptr;
        return *this;
    }

private:
    friend List;

    vexo_OldListIterator(const List* list, Node* node) : mNode(node) { bind(list); }

    bool onPlaceholder() const { return mNode == &mPlaceholder; }

    void bind(const List* list) {
        if (mList != nullptr) {
            --mList->mLiveIterations;
        }
        mList = list;
        if (mList != nullptr) {
            ++mList->mLiveIterations;
        }
    }

    const List* mList = nullptr;
    Node* mNode = nullptr;
    /// Where the iterator stands after an `erase`: it holds a value of its own and the links of
    /// the element that was erased, so that a step reaches that element's neighbour.
    Node mPlaceholder{};
};
