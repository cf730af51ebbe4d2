#pragma once

#include <cstddef>
#include <cstdint>

/// Any value other than the first two opens for appending.
enum _Vyrn_OpenMode : int32_t { kVyrnOpenRead = 0, kVyrnOpenWrite = 1, kVyrnOpenAppend = 2 };

/// The engine's only way to the platform. The entries mean what their C library namesakes do, and
/// none changes while the table is installed.
class VYRN_Porting_api {
public:
    virtual ~VYRN_Porting_api() = default;

    void* (*openFile)(const char* path, _Vyrn_OpenMode mode) = nullptr;
    void (*closeFile)(void* file) = nullptr;
    uint32_t (*read)(void* file, void* buffer, uint32_t count) = nullptr;
    uint32_t (*write)(void* file, const void* data, uint32_t count) = nullptr;
    uint32_t (*fileSize)(void* file) = nullptr;

    /// Blocks must be at least 8-aligned.
    void* (*malloc)(size_t size) = nullptr;
    void (*free)(void* block) = nullptr;
    void* (*memset)(void* destination, int value, size_t count) = nullptr;
    void* (*memcpy)(void* destination, const void* source, size_t count) = nullptr;
    void* (*memmove)(void* destination, const void* source, size_t count) = nullptr;
    int (*memcmp)(const void* first, const void* second, size_t count) = nullptr;

    char* (*strcpy)(char* destination, const char* source) = nullptr;
    void (*reserved)() = nullptr;
    size_t (*strlen)(const char* text) = nullptr;
    int (*strcmp)(const char* first, const char* second) = nullptr;
    int (*strncmp)(const char* first, const char* second, size_t count) = nullptr;
    const char* (*strchr)(const char* text, int character) = nullptr;
    const char* (*strrchr)(const char* text, int character) = nullptr;
    const char* (*strstr)(const char* text, const char* pattern) = nullptr;
    double (*strtod)(const char* text, char** end) = nullptr;
    int (*atoi)(const char* text) = nullptr;
    long (*strtol)(const char* text, char** end, int base) = nullptr;
    int (*sprintf)(char* destination, const char* format, ...) = nullptr;
    size_t (*wcslen)(const wchar_t* text) = nullptr;
    size_t (*wcstombs)(char* destination, const wchar_t* source, size_t count) = nullptr;

    /// Milliseconds.
    uint64_t (*uptime)() = nullptr;
    void (*logPrint)(const char* text) = nullptr;
    /// Reports a false condition and returns.
    void (*assertion)(const char* file, int line, int condition, const char* text) = nullptr;
    uint32_t (*currentThread)() = nullptr;
};

/// The keys of an option list: key, value, key, value, ..., kVyrnOptionEnd.
enum VyrnOption : int32_t {
    kVyrnOptionObjectPoolBytes = 1, ///< 2048000 unless given.
    kVyrnOptionImagePoolBytes = 2,  ///< 2048000 unless given.
    kVyrnOptionPoolSlots = 3,       ///< 10 unless given, and at most 1024 to start with.
    kVyrnOptionParticles = 4,       ///< Reserve the particle storage. On unless given.
    kVyrnOptionFixedFunction = 5,   ///< Build the fixed-function emulation. On unless given.
    kVyrnOptionEngineHeap = 6,      ///< Off sends allocations to the table. On unless given.
                                    ///< Fixed by the first installation until the removal.
    kVyrnOptionRendererReady = 7,   ///< A GL context is current already. On unless given.
    kVyrnOptionEnd = 255,
};

/// The installed table, or null.
extern VYRN_Porting_api* pVyrnPorting;

/// Starts the engine; a null table is ignored. The table must outlive the installation; `options`
/// may be null. Unknown keys are skipped with their values. Installing again keeps the engine's
/// memory, its sizes and engine heap option, and its singletons.
void vyrnSetPorting(VYRN_Porting_api* porting, const int32_t* options);

/// Stops the engine; nothing happens while it is not installed. Memory units of the caller's own
/// must have been released before.
void vyrnUnsetPorting();
