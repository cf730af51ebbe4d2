#pragma once

#include "Core/VyrnHash.h"
#include "Core/VyrnStl.h"

inline uint32_t getHashCodeFromKey(uint32_t key) {
    return key;
}

inline uint32_t getHashCodeFromKey(int32_t key) {
    return static_cast<uint32_t>(key);
}

inline uint32_t getHashCodeFromKey(const char* key) {
    return VyrnHash::RSHash(key);
}

template <typename Integer>
bool VyrnStl_Hash_CompareKey(Integer first, Integer second) {
    return first == second;
}

inline bool VyrnStl_Hash_CompareKey(const char* first, const char* second) {
    return pVyrnPorting->strcmp(first, second) == 0;
}

/// A chained table of 16 buckets, from integers or texts (`const char*`) to pointers. A text key is
/// not copied, so it must outlive its entry. Nodes come from the current memory unit.
template <typename K, typename V>
class VyrnStl_Hash : public VyrnAllocated {
public:
    static constexpr uint32_t kBucketCount = 16;

    /// Gives a bucket index.
    using HashFunction = uint32_t (*)(const K& key);

    VyrnStl_Hash() = default;
    explicit VyrnStl_Hash(HashFunction custom) : mCustomHash(custom) {}
    VyrnStl_Hash(const VyrnStl_Hash&) = delete;
    VyrnStl_Hash& operator=(const VyrnStl_Hash&) = delete;
    virtual ~VyrnStl_Hash() { clear(); }

    uint32_t hashFunction(const K& key) const {
        if (mCustomHash) {
            return mCustomHash(key) % kBucketCount;
        }
        constexpr double kGoldenRatio = 0.6180339887498949;
        const double spread = (getHashCodeFromKey(key) % kBucketCount) * kGoldenRatio;
        return static_cast<uint32_t>(kBucketCount * (spread - static_cast<uint32_t>(spread)));
    }

    /// False when memory runs out or the very same key is present. Texts count as the same only by
    /// address here: an equal text at another address is added, and hides the older entry.
    bool insert(const K& key, const V& value) {
        Node*& head = mBuckets[hashFunction(key)];
        for (const Node* node = head; node; node = node->next) {
            if (node->key == key) {
                return false;
            }
        }
        Node* node = new Node{{}, key, value, head};
        if (!node) {
            return false;
        }
        head = node;
        ++mSize;
        return true;
    }

    /// Null when absent. Texts match by content.
    V find(const K& key) const {
        for (const Node* node = mBuckets[hashFunction(key)]; node; node = node->next) {
            if (VyrnStl_Hash_CompareKey(node->key, key)) {
                return node->value;
            }
        }
        return nullptr;
    }

    /// Takes out the entry that `find` would give and returns its value, or null.
    V remove(const K& key) {
        for (Node** link = &mBuckets[hashFunction(key)]; *link; link = &(*link)->next) {
            if (VyrnStl_Hash_CompareKey((*link)->key, key)) {
                return unlink(*link);
            }
        }
        return nullptr;
    }

    /// The same for the very key that was inserted, even if an equal text hides it.
    V removeIdentical(const K& key) {
        for (Node** link = &mBuckets[hashFunction(key)]; *link; link = &(*link)->next) {
            if ((*link)->key == key) {
                return unlink(*link);
            }
        }
        return nullptr;
    }

    /// Leaves the values alone.
    void clear() {
        drain([](V) {});
    }

    void removeAllWithValue() {
        drain([](V value) { delete value; });
    }

    /// Calls `visit(key, value)` bucket by bucket, newest first. It may remove the entry at hand.
    template <typename Visit>
    void forEach(Visit visit) const {
        for (const Node* node : mBuckets) {
            while (node) {
                const Node entry = *node;
                visit(entry.key, entry.value);
                node = entry.next;
            }
        }
    }

    uint32_t size() const { return mSize; }
    bool empty() const { return mSize == 0; }

private:
    struct Node : VyrnAllocated {
        K key;
        V value;
        Node* next;
    };

    V unlink(Node*& link) {
        Node* node = link;
        V value = node->value;
        link = node->next;
        delete node;
        --mSize;
        return value;
    }

    template <typename Dispose>
    void drain(Dispose dispose) {
        for (Node*& head : mBuckets) {
            while (head) {
                dispose(unlink(head));
            }
        }
    }

    HashFunction mCustomHash = nullptr;
    uint32_t mSize = 0;
    Node* mBuckets[kBucketCount] = {};
};
