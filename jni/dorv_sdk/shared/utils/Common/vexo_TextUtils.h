#pragma once

#include "vexo_OS.h"
#include "vexo_String.h"

// White space is blanks, tabs and line feeds.

const char* vexo_TrimLeftWhiteSpaces(const char* text);
/// Works in place on the first `length` characters, on the whole text for a length below 1.
void vexo_TrimRightWhiteSpaces(char* text, int length);
vexo_String vexo_TrimLeftWhiteSpaces(const vexo_String& text);
vexo_String vexo_TrimRightWhiteSpaces(const vexo_String& text);

/// Whether the text is not empty and holds only digits and at most one '.': no sign, no blank.
bool vexo_IsNumeric(const char* text);
bool vexo_IsNumeric(const vexo_String& text);

/// Reads an optional '-' and up to `length` digits, all of them for a negative length, and
/// saturates. Base 10 is plain `vexo_atoi`, which ignores the length.
int vexo_atoi(const char* text, int base, int length);

/// Calls `visit(const vexo_String&)` for each entry of a ';'-separated list that is not empty.
template <typename Visitor>
void vexo_ForEachListEntry(const vexo_String& list, Visitor&& visit) {
    for (vexo_uint32 start = 0; start < list.size();) {
        const vexo_int32 separator = list.find(';', start);
        const vexo_uint32 end =
            separator == vexo_String::kNotFound ? list.size() : static_cast<vexo_uint32>(separator);
        if (end > start) {
            visit(list.substr(start, end - start));
        }
        start = end + 1;
    }
}
