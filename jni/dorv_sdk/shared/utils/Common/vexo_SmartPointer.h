#pragma once

#include <new>
#include <type_traits>
#include <utility>

#include "vexo_Types.h"

/// What the copies of a smart pointer share.
struct vexo_SharedRecord {
    void* object;
    /// Kept here so that a holder needs no more than a declaration of the object's class.
    void (*destroy)(void* object);
    vexo_int32 count;
};

/// Shares an object that was made with `new`; the last copy to let go deletes it. The count is
/// not atomic.
template <typename T>
class vexo_SmartPointer {
    using Object = std::remove_const_t<T>;

public:
    vexo_SmartPointer() = default;
    vexo_SmartPointer(const vexo_SmartPointer& other) : mRecord(other.Share()) {}

    /// A read-only pointer may share a writable one's object.
    template <typename Other, typename = std::enable_if_t<std::is_same_v<const Other, T>>>
    vexo_SmartPointer(const vexo_SmartPointer<Other>& other) // NOLINT(google-explicit-constructor)
        : mRecord(other.Share()) {}

    vexo_SmartPointer& operator=(const vexo_SmartPointer& other) {
        if (other.mRecord != mRecord) {
            Replace(other.Share());
        }
        return *this;
    }

    /// Moving hands the share over, and leaves `other` empty.
    vexo_SmartPointer(vexo_SmartPointer&& other) noexcept
        : mRecord(std::exchange(other.mRecord, nullptr)) {}

    vexo_SmartPointer& operator=(vexo_SmartPointer&& other) noexcept {
        if (&other != this) {
            Replace(std::exchange(other.mRecord, nullptr));
        }
        return *this;
    }

    ~vexo_SmartPointer() { Release(); }

    /// Takes the object over; null empties the pointer, and so does a lack of memory, which
    /// deletes the object.
    void Attach(Object* object) {
        if (object == nullptr) {
            Release();
            return;
        }
        Replace(new (std::nothrow) vexo_SharedRecord{object, &Destroy, 1});
        if (mRecord == nullptr) {
            Destroy(object);
        }
    }

    /// Holds a default-constructed object, made by its class's own `new`.
    void Create() { Attach(new Object); }

    void Release() { Replace(nullptr); }

    T* Get() const { return mRecord != nullptr ? static_cast<T*>(mRecord->object) : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return mRecord != nullptr; }

    /// Whether this is the object's only holder.
    bool IsUnique() const { return mRecord != nullptr && mRecord->count == 1; }

private:
    template <typename Other>
    friend class vexo_SmartPointer;

    static void Destroy(void* object) { delete static_cast<Object*>(object); }

    vexo_SharedRecord* Share() const {
        if (mRecord != nullptr) {
            ++mRecord->count;
        }
        return mRecord;
    }

    void Replace(vexo_SharedRecord* record) {
        vexo_SharedRecord* previous = std::exchange(mRecord, record);
        if (previous != nullptr && --previous->count == 0) {
            previous->destroy(previous->object);
            delete previous;
        }
    }

    vexo_SharedRecord* mRecord = nullptr;
};

template <typename T>
using vexo_SmartConstPointer = vexo_SmartPointer<const T>;
