#pragma once

#include "Core/VyrnStl.h"

/// A doubly linked list of pointers, with nodes from the current memory unit. It does not own its
/// items.
template <typename T>
class VyrnStl_List : public VyrnAllocated {
public:
    struct Node : VyrnAllocated {
        T item;
        Node* previous;
        Node* next;
    };

    /// A walk from head to tail, for range-for. The item at hand may be removed meanwhile.
    class Walk {
    public:
        explicit Walk(const VyrnStl_List& list) : mList(list), mNext(list.mHead) {
            ++mList.mWalkCount;
            ++*this;
        }
        ~Walk() { --mList.mWalkCount; }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;

        T operator*() const { return mNode->item; }
        bool operator!=(const Node* end) const { return mNode != end; }
        void operator++() {
            mNode = mNext;
            mNext = mNode ? mNode->next : nullptr;
        }

    private:
        const VyrnStl_List& mList;
        const Node* mNode = nullptr;
        const Node* mNext;
    };

    VyrnStl_List() = default;
    VyrnStl_List(const VyrnStl_List&) = delete;
    VyrnStl_List& operator=(const VyrnStl_List&) = delete;
    virtual ~VyrnStl_List() { clear(); }

    /// Both give the new node, or null when memory runs out.
    Node* push_front(const T& item) { return link(item, nullptr, mHead); }
    Node* push_back(const T& item) { return link(item, mTail, nullptr); }

    /// Frees the node and returns its item.
    T erase(Node* node) {
        (node->previous ? node->previous->next : mHead) = node->next;
        (node->next ? node->next->previous : mTail) = node->previous;
        T item = node->item;
        delete node;
        --mSize;
        return item;
    }

    /// Null when absent.
    Node* find(const T& item) const {
        Node* node = mHead;
        while (node && node->item != item) {
            node = node->next;
        }
        return node;
    }

    /// Removes the first occurrence; false when there is none.
    bool remove(const T& item) {
        Node* node = find(item);
        if (!node) {
            return false;
        }
        erase(node);
        return true;
    }

    void clear() {
        while (mHead) {
            erase(mHead);
        }
    }

    void clearAndDelete() {
        while (mHead) {
            delete erase(mHead);
        }
    }

    Node* head() const { return mHead; }
    Node* tail() const { return mTail; }
    uint32_t size() const { return mSize; }
    bool empty() const { return mSize == 0; }
    bool isBeingWalked() const { return mWalkCount > 0; }

    Walk begin() const { return Walk(*this); }
    const Node* end() const { return nullptr; }

private:
    Node* link(const T& item, Node* previous, Node* next) {
        Node* node = new Node{{}, item, previous, next};
        if (node) {
            (previous ? previous->next : mHead) = node;
            (next ? next->previous : mTail) = node;
            ++mSize;
        }
        return node;
    }

    uint32_t mSize = 0;
    mutable int32_t mWalkCount = 0;
    Node* mHead = nullptr;
    Node* mTail = nullptr;
};

/// A list that its owner keeps in order by choosing the end at which it inserts.
template <typename T>
class VyrnStl_SortedList : public VyrnStl_List<T> {};
