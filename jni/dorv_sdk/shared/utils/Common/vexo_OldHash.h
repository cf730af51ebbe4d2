#pragma once

#include "vexo_DefaultHashFunctor.h"
#include "vexo_NativeAllocator.h"

template <typename Key, typename Value>
struct vexo_OldHashItem {
    vexo_pair<const Key, Value> entry;
    vexo_OldHashItem* next = nullptr;
};

/// A chained hash table whose bucket count is fixed for life. It owns copies of its keys and
/// values and never follows a stored pointer.
///
/// `for (auto& [key, value] : table)` walks the buckets in order, each from its newest item. No
/// item may be added or removed meanwhile.
template <typename Key, typename Value, typename Functor = vexo_DefaultHashFunctor>
class vexo_OldHash {
    using Item = vexo_OldHashItem<Key, Value>;

    /// A place in the order of iteration; the item is null at the end.
    struct Position {
        vexo_uint32 bucket = 0;
        Item* item = nullptr;
    };

    template <typename Entry>
    class Iterator {
    public:
        Iterator(const vexo_OldHash* table, Position position)
            : mTable(table), mPosition(position) {}

        Entry& operator*() const { return mPosition.item->entry; }
        bool operator!=(const Iterator& other) const {
            return mPosition.item != other.mPosition.item;
        }
        Iterator& operator++() {
            mPosition = mTable->after(mPosition);
            return *this;
        }

    private:
        const vexo_OldHash* mTable;
        Position mPosition;
    };

public:
    using iterator = Iterator<vexo_pair<const Key, Value>>;
    using const_iterator = Iterator<const vexo_pair<const Key, Value>>;

    static constexpr vexo_uint32 kDefaultBucketCount = 17;

    vexo_OldHash() : vexo_OldHash(kDefaultBucketCount) {}

    explicit vexo_OldHash(vexo_uint32 bucketCount)
        : mHash(bucketCount), mBuckets(new (*mAllocator) Item*[bucketCount]()) {
        mBucketCount = mBuckets != nullptr ? bucketCount : 0;
    }

    /// The copy iterates in the same order.
    vexo_OldHash(const vexo_OldHash& other) : vexo_OldHash(other.mBucketCount) {
        for (vexo_uint32 bucket = 0; bucket < mBucketCount; ++bucket) {
            copyChain(other.mBuckets[bucket], &mBuckets[bucket]);
        }
    }

    vexo_OldHash& operator=(vexo_OldHash other) {
        std::swap(mHash, other.mHash);
        std::swap(mBucketCount, other.mBucketCount);
        std::swap(mCount, other.mCount);
        std::swap(mBuckets, other.mBuckets);
        mCursor = {};
        return *this;
    }

    ~vexo_OldHash() {
        Clear();
        mAllocator->free(mBuckets);
    }

    vexo_uint32 size() const { return mCount; }
    bool empty() const { return mCount == 0; }
    bool contains(const Key& key) const { return findItem(key) != nullptr; }

    /// The key's value, or null.
    Value* lookup(const Key& key) { return valueOf(findItem(key)); }
    const Value* lookup(const Key& key) const { return valueOf(findItem(key)); }

    /// The key's value; for a missing key, the value type's default.
    const Value& find(const Key& key, bool& found) const {
        static const Value missing{};
        const Value* value = lookup(key);
        found = value != nullptr;
        return found ? *value : missing;
    }

    /// `find` for tables in which the default, such as a null pointer, means "missing".
    const Value& find(const Key& key) const {
        bool found = false;
        return find(key, found);
    }

    /// A missing key is added with the default value. Should memory run out, what is written to
    /// the result is lost.
    Value& operator[](const Key& key) {
        if (Value* value = lookup(key)) {
            return *value;
        }
        if (Item* item = addItem(key, Value{})) {
            return item->entry.second;
        }
        static Value discarded;
        discarded = Value{};
        return discarded;
    }

    /// False when the key is present, which keeps its value, or when memory has run out.
    bool insert(const Key& key, const Value& value) {
        return !contains(key) && addItem(key, value) != nullptr;
    }

    /// False when the key is missing.
    bool remove(const Key& key) {
        if (empty()) {
            return false;
        }
        for (Item** link = &mBuckets[mHash(key)]; *link != nullptr; link = &(*link)->next) {
            if ((*link)->entry.first == key) {
                destroyItem(link);
                return true;
            }
        }
        return false;
    }

    void Clear() {
        for (vexo_uint32 bucket = 0; bucket < mBucketCount && !empty(); ++bucket) {
            while (mBuckets[bucket] != nullptr) {
                destroyItem(&mBuckets[bucket]);
            }
        }
    }

    /// Step the one cursor that is built into the table: each copies the key out and gives the
    /// value, or gives null at the end.
    Value* getFirst(Key* key) { return moveCursor(firstFrom(0), key); }
    Value* getNext(Key* key) const { return moveCursor(after(mCursor), key); }

    iterator begin() { return {this, firstFrom(0)}; }
    iterator end() { return {this, {}}; }
    const_iterator begin() const { return {this, firstFrom(0)}; }
    const_iterator end() const { return {this, {}}; }

private:
    static Value* valueOf(Item* item) { return item != nullptr ? &item->entry.second : nullptr; }

    Item* findItem(const Key& key) const {
        Item* item = empty() ? nullptr : mBuckets[mHash(key)];
        while (item != nullptr && !(item->entry.first == key)) {
            item = item->next;
        }
        return item;
    }

    Item* addItem(const Key& key, const Value& value) {
        return mBucketCount != 0 ? linkItem(&mBuckets[mHash(key)], key, value) : nullptr;
    }

    Item* linkItem(Item** link, const Key& key, const Value& value) {
        Item* item = new (*mAllocator) Item{{key, value}, *link};
        if (item != nullptr) {
            *link = item;
            ++mCount;
        }
        return item;
    }

    void destroyItem(Item** link) {
        Item* item = *link;
        *link = item->next;
        --mCount;
        if (mCursor.item == item) {
            mCursor.item = nullptr;
        }
        AllocDelete(item, *mAllocator);
    }

    void copyChain(const Item* source, Item** link) {
        for (; source != nullptr; source = source->next) {
            if (Item* item = linkItem(link, source->entry.first, source->entry.second)) {
                link = &item->next;
            }
        }
    }

    Position firstFrom(vexo_uint32 bucket) const {
        while (bucket < mBucketCount && mBuckets[bucket] == nullptr) {
            ++bucket;
        }
        return {bucket, bucket < mBucketCount ? mBuckets[bucket] : nullptr};
    }

    Position after(Position position) const {
        if (position.item != nullptr && position.item->next != nullptr) {
            return {position.bucket, position.item->next};
        }
        return firstFrom(position.bucket + 1);
    }

    Value* moveCursor(Position position, Key* key) const {
        mCursor = position;
        if (position.item != nullptr) {
            *key = position.item->entry.first;
        }
        return valueOf(position.item);
    }

    Functor mHash;
    vexo_IAllocator* mAllocator = &vexo_NativeAllocator::Instance();
    vexo_uint32 mBucketCount = 0;
    vexo_uint32 mCount = 0;
    Item** mBuckets = nullptr;
    mutable Position mCursor;
};
