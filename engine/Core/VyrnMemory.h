#pragma once

#include <cstddef>
#include <cstdint>

class VyrnMemoryUnit;

/// An 8-aligned block from the current memory unit. Null for a size of 0, when memory runs out and
/// when no unit is current. The size is 64 bits wide so that products of counts cannot wrap.
void* VyrnMalloc(uint64_t size);

/// The unit that served the block must be current, or the block is only logged and left.
void VyrnFree(void* block);

/// The same for pixels and file contents, which have pools of their own.
void* VyrnImageMalloc(uint64_t size);
void VyrnImageFree(void* block);

/// How many blocks of either kind have been asked for since the process began, served or not.
uint64_t vyrnAllocationCount();

/// Makes a unit, or none, current and returns it.
VyrnMemoryUnit* startMemoryUnit(VyrnMemoryUnit* unit);

/// Makes the engine's own unit current and returns the one that was.
VyrnMemoryUnit* endMemoryUnit();

VyrnMemoryUnit* currentMemoryUnit();

/// Pool sizes are steps of growth, not limits; the slots are cut to
/// VyrnMemoryUnit::kMaxInitialSlots. Null when memory runs out.
VyrnMemoryUnit* createMemoryUnit(int32_t poolBytes, int32_t imagePoolBytes, int32_t slots);

/// Drops the unit with all that is still in it, running no destructor, and makes the engine's own
/// unit current. Null is allowed. After the engine was removed it only prints a line and leaves the
/// unit as it is, since its pools belong to the porting table; a unit current meanwhile serves only
/// what its pools still hold.
void releaseMemoryUnit(VyrnMemoryUnit* unit);

/// Makes the engine's own unit unless it exists, and makes it current. With `engineHeap` off, every
/// block comes straight from the porting table. The flag is taken only when the unit is made, and
/// kept until it is released, so that every block goes back where it came from.
void initVyrnMemoryManager(int32_t poolBytes, int32_t imagePoolBytes, int32_t slots,
                           bool engineHeap);
void releaseVyrnMemoryManager();

/// Keeps a unit current for its lifetime. The unit current before it must outlive the scope.
class MemoryUnitScope {
public:
    explicit MemoryUnitScope(VyrnMemoryUnit* unit) { startMemoryUnit(unit); }
    ~MemoryUnitScope() { startMemoryUnit(mPrevious); }
    MemoryUnitScope(const MemoryUnitScope&) = delete;
    MemoryUnitScope& operator=(const MemoryUnitScope&) = delete;

private:
    VyrnMemoryUnit* mPrevious = currentMemoryUnit();
};

/// Keeps the engine's own unit current for its lifetime, so that what is allocated meanwhile
/// outlives the scene that asked for it.
class EngineUnitScope : MemoryUnitScope {
public:
    EngineUnitScope() : MemoryUnitScope(nullptr) { endMemoryUnit(); }
};

/// Base of whatever lives in engine memory. `new` gives null when there is none left.
class VyrnAllocated {
public:
    static void* operator new(size_t size) noexcept { return VyrnMalloc(size); }
    static void* operator new[](size_t size) noexcept { return VyrnMalloc(size); }
    static void* operator new(size_t, void* place) noexcept { return place; }
    static void operator delete(void* block) { VyrnFree(block); }
    static void operator delete[](void* block) { VyrnFree(block); }
};
