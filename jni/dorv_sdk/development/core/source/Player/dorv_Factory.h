#pragma once

#include <cstddef>

#include "vexo_NativeAllocator.h"
#include "vexo_String.h"

/// What the factories of objects read from XML share: the singleton, the allocator that it and its
/// products come from, and the table of type names.
template <typename Factory, typename ProductType>
class dorv_Factory {
public:
    using Product = ProductType;

    static Factory* Instance() {
        if (!msInstance) {
            msInstance = New<Factory>();
        }
        return msInstance;
    }

    static void ReleaseInstance() {
        AllocDelete(msInstance, *GetAllocator());
        msInstance = nullptr;
    }

    /// Only while the factory and its products do not exist: they are freed through this allocator.
    static void SetAllocator(vexo_IAllocator& allocator) { msAllocator = &allocator; }
    static vexo_IAllocator* GetAllocator() {
        return msAllocator ? msAllocator : &vexo_NativeAllocator::Instance();
    }

    /// Null when memory runs out.
    template <typename T, typename... Arguments>
    static T* New(const Arguments&... arguments) {
        return new (*GetAllocator()) T(arguments...);
    }

    /// Null is allowed.
    static void Dispose(Product* product) { AllocDelete(product, *GetAllocator()); }

protected:
    struct Type {
        const char* name;
        Product* (*create)();
    };

    template <typename T>
    static Product* Create() {
        return New<T>();
    }

    /// For a class that names its own type.
    template <typename T>
    static constexpr Type TypeOf() {
        return {T::kType, Create<T>};
    }

    template <size_t kCount>
    static Product* CreateByName(const Type (&types)[kCount], const vexo_String& name) {
        for (const Type& type : types) {
            if (name == type.name) {
                return type.create();
            }
        }
        return nullptr;
    }

private:
    static inline Factory* msInstance = nullptr;
    static inline vexo_IAllocator* msAllocator = nullptr;
};
