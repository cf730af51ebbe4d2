/*
 * Fills the table through which the engine reaches files, memory, text functions, time and
 * logging. Most entries are the vexo_ functions themselves; small adapters cover those whose
 * arguments differ. The constructor sets the entries, so the table is complete before
 * SetVyrnPorting hands it to the engine.
 */
#include "vexo_VYRN_Porting_api.h"

#include "vexo_OS.h"

namespace {

void* VyrnPort_OpenFile(const char* path, _Vyrn_OpenMode mode) {
    switch (mode) {
        case kVyrnOpenRead: return vexo_OpenFile(path, kOpenRead);
        case kVyrnOpenWrite: return vexo_OpenFile(path, kOpenWrite);
        // A mode that is neither read nor write opens for appending.
        default: return vexo_OpenFile(path, kOpenAppend);
    }
}

uint64_t VyrnPort_GetUptime() {
    return vexo_get_uptime_ms();
}

void VyrnPort_LOGPrintFunc(const char* text) {
    // The text goes in as an argument, so a percent sign in an engine message is printed and not
    // taken for a conversion.
    vexo_Log("%s", text);
}

void VyrnPort_ASSERT(const char* file, int line, int condition, const char* text) {
    vexo_assert_msg(file, line, condition, "%s", text);
}

uint32_t VyrnGetCurrentThread() {
    // Each caller gets the same identifier, whatever its thread.
    return 0;
}

} // namespace

vexo_VYRN_Porting_api::vexo_VYRN_Porting_api() {
    openFile = VyrnPort_OpenFile;
    closeFile = vexo_CloseFile;
    read = vexo_Read;
    write = vexo_Write;
    fileSize = vexo_GetFileSize;

    malloc = vexo_malloc;
    free = vexo_free;
    memset = vexo_memset;
    memcpy = vexo_memcpy;
    memmove = vexo_memmove;
    memcmp = vexo_memcmp;

    strcpy = vexo_strcpy;
    strlen = vexo_strlen;
    strcmp = vexo_strcmp;
    strncmp = vexo_strncmp;
    strchr = vexo_strchr;
    strrchr = vexo_strrchr;
    strstr = vexo_strstr;
    strtod = vexo_strtod;
    atoi = vexo_atoi;
    strtol = vexo_strtol;
    sprintf = vexo_sprintf;
    wcslen = vexo_wcslen;
    wcstombs = vexo_wcstombs;

    uptime = VyrnPort_GetUptime;
    logPrint = VyrnPort_LOGPrintFunc;
    assertion = VyrnPort_ASSERT;
    currentThread = VyrnGetCurrentThread;
}

void vexo_VYRN_Porting_api::SetVyrnPorting(long /*poolBytes*/, int /*poolSlots*/) {
    // Options come as pairs of key and value, closed by the end mark.
    constexpr int32_t kOptions[] = {kVyrnOptionFixedFunction, 0, kVyrnOptionEnd};
    vyrnSetPorting(this, kOptions);
}
