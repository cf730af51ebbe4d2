/*
 * Supplies the text functions, mostly as plain calls to the C library. Those with logic of their
 * own make results independent of the locale, limit numbers to the range of int, or write digits
 * in a chosen base.
 */
#include <algorithm>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "vexo_OS.h"

namespace {

constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// The terminator is left out of the count, which gives 36.
constexpr int kLargestBase = sizeof(kDigits) - 1;

// Both ranges are 26 letters long, so a letter keeps its distance from the start: 'd' is 3 past
// 'a' and becomes 'D', 3 past 'A'. Other bytes, those of accented letters in UTF-8 included, stay
// as they are.
char* changeCase(char* text, char fromA, char toA) {
    for (char* character = text; *character != '\0'; ++character) {
        if (*character >= fromA && *character <= fromA + ('z' - 'a')) {
            *character = static_cast<char>(*character - fromA + toA);
        }
    }
    return text;
}

} // namespace

size_t vexo_strlen(const char* text) {
    return std::strlen(text);
}

int vexo_strcmp(const char* left, const char* right) {
    return std::strcmp(left, right);
}

int vexo_strncmp(const char* left, const char* right, size_t count) {
    return std::strncmp(left, right, count);
}

char* vexo_strcpy(char* destination, const char* source) {
    return std::strcpy(destination, source);
}

char* vexo_strncpy(char* destination, const char* source, size_t count) {
    return std::strncpy(destination, source, count);
}

char* vexo_strcat(char* destination, const char* source) {
    return std::strcat(destination, source);
}

char* vexo_strncat(char* destination, const char* source, size_t count) {
    return std::strncat(destination, source, count);
}

const char* vexo_strchr(const char* text, int character) {
    return std::strchr(text, character);
}

const char* vexo_strrchr(const char* text, int character) {
    return std::strrchr(text, character);
}

const char* vexo_strstr(const char* text, const char* pattern) {
    return std::strstr(text, pattern);
}

// The C library remembers the position between calls and cuts the text in place, so two texts
// cannot be split in turns.
char* vexo_strtok(char* text, const char* delimiters) {
    return std::strtok(text, delimiters);
}

// For "abc" a count of 8 returns 8 and a count of 2 returns 3, with no terminator written in the
// second case. The source is measured even without a destination.
size_t vexo_mbscpy(char* destination, const char* source, size_t count) {
    if (destination != nullptr) {
        std::strncpy(destination, source, count);
    }
    return std::max(std::strlen(source), count);
}

char* vexo_strupr(char* text) {
    return changeCase(text, 'a', 'A');
}

char* vexo_strlwr(char* text) {
    return changeCase(text, 'A', 'a');
}

double vexo_strtod(const char* text, char** end) {
    // A Java host adopts the user's locale, in which "0.5" may read as 0.
    static const locale_t plainLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    // The locale is created once, on the first call, and kept for the life of the process.
    return strtod_l(text, end, plainLocale);
}

double vexo_atof(const char* text) {
    return vexo_strtod(text, nullptr);
}

long vexo_strtol(const char* text, char** end, int base) {
    return std::strtol(text, end, base);
}

int vexo_atoi(const char* text) {
    // Parsed in a wider type so that the clamp sees the excess: "99999999999" gives 2147483647.
    // Text without a leading number gives 0.
    const long long value = std::strtoll(text, nullptr, 10);
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// Digits come out lowest first and are reversed at the end: -255 in base 16 is built as "FF-" and
// becomes "-FF". The longest result, INT_MIN in base 2, needs 34 characters with sign and
// terminator.
char* vexo_itoa(int value, char* buffer, int base) {
    char* end = buffer;
    if (base >= 2 && base <= kLargestBase) {
        // Widened first, because the magnitude of INT_MIN does not fit an int.
        long long rest = std::llabs(value);
        // Runs at least once, so that 0 gives "0".
        do {
            *end++ = kDigits[rest % base];
            rest /= base;
        } while (rest != 0);
        if (value < 0) {
            *end++ = '-';
        }
        std::reverse(buffer, end);
    }
    *end = '\0';
    return buffer;
}

int vexo_vsnprintf(char* buffer, size_t size, const char* format, va_list arguments) {
    return std::vsnprintf(buffer, size, format, arguments);
}

int vexo_snprintf(char* buffer, size_t size, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, size, format, arguments);
    va_end(arguments);
    return 0;
}

int vexo_sprintf(char* buffer, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    // No size is passed, so the buffer must have room for the whole result and its terminator.
    const int length = std::vsprintf(buffer, format, arguments);
    va_end(arguments);
    return length;
}
