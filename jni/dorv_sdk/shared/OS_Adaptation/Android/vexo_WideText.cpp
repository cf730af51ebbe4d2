#include <clocale>
#include <cwchar>

#include "vexo_OS.h"

size_t vexo_wcslen(const wchar_t* text) {
    return std::wcslen(text);
}

int vexo_wcscmp(const wchar_t* left, const wchar_t* right) {
    return std::wcscmp(left, right);
}

int vexo_wcsncmp(const wchar_t* left, const wchar_t* right, size_t count) {
    return std::wcsncmp(left, right, count);
}

wchar_t* vexo_wcscpy(wchar_t* destination, const wchar_t* source) {
    return std::wcscpy(destination, source);
}

wchar_t* vexo_wcsncpy(wchar_t* destination, const wchar_t* source, size_t count) {
    return std::wcsncpy(destination, source, count);
}

wchar_t* vexo_wcscat(wchar_t* destination, const wchar_t* source) {
    return std::wcscat(destination, source);
}

wchar_t* vexo_wcsncat(wchar_t* destination, const wchar_t* source, size_t count) {
    return std::wcsncat(destination, source, count);
}

const wchar_t* vexo_wcschr(const wchar_t* text, wchar_t character) {
    return std::wcschr(text, character);
}

const wchar_t* vexo_wcsrchr(const wchar_t* text, wchar_t character) {
    return std::wcsrchr(text, character);
}

const wchar_t* vexo_wcsstr(const wchar_t* text, const wchar_t* pattern) {
    return std::wcsstr(text, pattern);
}

double vexo_wcstod(const wchar_t* text, wchar_t** end) {
    // As for `vexo_strtod`: a '.' is the decimal point whatever the host's locale says.
    static const locale_t plainLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    return wcstod_l(text, end, plainLocale);
}

size_t vexo_wcstombs(char* /*destination*/, const wchar_t* /*source*/, size_t /*count*/) {
    return 0;
}

size_t vexo_mbstowcs(wchar_t* /*destination*/, const char* /*source*/, size_t /*count*/) {
    return 0;
}

double vexo_wtof(const wchar_t* /*text*/) {
    return 0.0;
}

int vexo_wtoi(const wchar_t* /*text*/) {
    return 0;
}

wchar_t* vexo_wcstok(wchar_t* /*text*/, const wchar_t* /*delimiters*/) {
    return nullptr;
}

wchar_t* vexo_itow(int /*value*/, wchar_t* /*buffer*/, int /*base*/) {
    return nullptr;
}

wchar_t* vexo_wcsupr(wchar_t* /*text*/) {
    return nullptr;
}

int vexo_vsnwprintf(wchar_t* /*buffer*/, size_t /*size*/, const wchar_t* /*format*/,
                    va_list /*arguments*/) {
    return -1;
}

int vexo_snwprintf(wchar_t* /*buffer*/, size_t /*size*/, const wchar_t* /*format*/, ...) {
    return -1;
}
