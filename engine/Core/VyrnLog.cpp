#include "Core/VyrnLog.h"

#include <cstdarg>
#include <cstdio>

#include "VyrnPorting.h"

char vyrnLOGBuffer[kVyrnLogLineSize];

void vyrnLog(const char* format, ...) {
    if (!pVyrnPorting) {
        return;
    }
    // The table's own formatter takes no size, and paths can be longer than the buffer.
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(vyrnLOGBuffer, sizeof(vyrnLOGBuffer), format, arguments);
    va_end(arguments);
    pVyrnPorting->logPrint(vyrnLOGBuffer);
}

bool vyrnAssertionFailed(const char* source, int line, const char* condition) {
    if (pVyrnPorting) {
        pVyrnPorting->assertion(source, line, 0, condition);
    }
    return false;
}
