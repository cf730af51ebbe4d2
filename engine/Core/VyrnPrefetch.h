#pragma once

/// Asks the processor to start bringing the line of memory that holds `address` into its caches.
/// It reads nothing and changes nothing, so a null or stale address is harmless.
inline void vyrnPrefetch(const void* address) {
    __builtin_prefetch(address);
}
