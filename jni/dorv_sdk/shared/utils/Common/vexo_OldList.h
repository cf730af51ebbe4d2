#pragma once

#include "vexo_NativeAllocator.h"
#include "vexo_OldListIterator.h"

/// A doubly linked list. It owns copies of its values and never follows a stored pointer. A walk
/// also visits the elements that are appended during it.
template <typename T>
class vexo_OldList {
    using Node = vexo_OldListNode<T>;

public:
    using iterator = vexo_OldListIterator<T>;
    using const_iterator = vexo_OldListIterator<const T>;

    vexo_OldList() = default;
    vexo_OldList(const vexo_OldList& other) { *this = other; }
    ~vexo_OldList() { clear(); }

    vexo_OldList& operator=(const vexo_OldList& other) {
        if (this != &other) {
            clear();
            for (const T& value : other) {
                push_back(value);
            }
        }
        return *this;
    }

    vexo_uint32 size() const { return mCount; }
    bool empty() const { return mCount == 0; }
    bool contains(const T& value) const { return findNode(value) != nullptr; }
    /// Whether any iterator into the list exists.
    bool isIterating() const { return mLiveIterations > 0; }

    /// The list must not be empty.
    T& front() { return mHead->value; }
    const T& front() const { return mHead->value; }
    T& back() { return mTail->value; }
    const T& back() const { return mTail->value; }

    /// False, with the list unchanged, when memory has run out.
    bool push_back(const T& value) {
        Node* node = new (*mAllocator) Node{value, mTail, nullptr};
        if (node == nullptr) {
            return false;
        }
        (mTail != nullptr ? mTail->next : mHead) = node;
        mTail = node;
        ++mCount;
        return true;
    }

    bool push_front(const T& value) {
        Node* node = new (*mAllocator) Node{value, nullptr, mHead};
        if (node == nullptr) {
            return false;
        }
        (mHead != nullptr ? mHead->previous : mTail) = node;
        mHead = node;
        ++mCount;
        return true;
    }

    /// Both do nothing to an empty list.
    void pop_front() { destroyNode(mHead); }
    void pop_back() { destroyNode(mTail); }

    /// Removes the first element that equals the value; false when there is none.
    bool remove(const T& value) { return destroyNode(findNode(value)); }

    /// Leaves the iterator on its placeholder, which is not the end and reads as a value of its
    /// own, and from which the next step reaches the removed element's neighbour. An iterator at
    /// the end or on its placeholder erases nothing.
    iterator& erase(iterator& position) {
        Node* node = position.mNode;
        if (node == nullptr || position.onPlaceholder()) {
            return position;
        }
        position.mPlaceholder.previous = node->previous;
        position.mPlaceholder.next = node->next;
        position.mNode = &position.mPlaceholder;
        destroyNode(node);
        return position;
    }

    void clear() {
        while (!empty()) {
            pop_front();
        }
    }

    iterator begin() { return {this, mHead}; }
    const_iterator begin() const { return {this, mHead}; }
    iterator end() { return {}; }
    const_iterator end() const { return {}; }

    /// Starts a backward walk: `for (auto it = list.last(); it != list.end(); --it)`.
    iterator last() { return {this, mTail}; }
    const_iterator last() const { return {this, mTail}; }

private:
    friend iterator;
    friend const_iterator;

    Node* findNode(const T& value) const {
        Node* node = mHead;
        while (node != nullptr && !(node->value == value)) {
            node = node->next;
        }
        return node;
    }

    bool destroyNode(Node* node) {
        if (node == nullptr) {
            return false;
        }
        (node->previous != nullptr ? node->previous->next : mHead) = node->next;
        (node->next != nullptr ? node->next->previous : mTail) = node->previous;
        --mCount;
        AllocDelete(node, *mAllocator);
        return true;
    }

    vexo_uint32 mCount = 0;
    mutable vexo_int32 mLiveIterations = 0;
    Node* mHead = nullptr;
    Node* mTail = nullptr;
    vexo_IAllocator* mAllocator = &vexo_NativeAllocator::Instance();
};
