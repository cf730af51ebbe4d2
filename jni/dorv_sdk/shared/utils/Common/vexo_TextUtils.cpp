/*
 * Trims white space, tests text for a plain decimal form and reads integers in a given base. Both
 * right trims share one backward scan, and the overloads for strings pass their buffer on to the
 * same helpers or functions as those for raw text.
 */
#include "vexo_TextUtils.h"

#include <algorithm>
#include <climits>
#include <string_view>

namespace {

constexpr int kDecimal = 10;

bool isWhiteSpace(char character) {
    return character == ' ' || character == '\t' || character == '\n';
}

size_t trimmedLength(const char* text, size_t length) {
    while (length > 0 && isWhiteSpace(text[length - 1])) {
        --length;
    }
    return length;
}

/// INT_MAX for a character that is a digit in no base.
int digitValue(char character) {
    // In "7fZ" the digits count as 7, 15 and 35. The terminator gives INT_MAX, so the test against
    // the base also stops at the end of a text.
    if (character >= '0' && character <= '9') {
        return character - '0';
    }
    if (character >= 'a' && character <= 'z') {
        return character - 'a' + kDecimal;
    }
    return character >= 'A' && character <= 'Z' ? character - 'A' + kDecimal : INT_MAX;
}

} // namespace

const char* vexo_TrimLeftWhiteSpaces(const char* text) {
    while (text != nullptr && isWhiteSpace(*text)) {
        ++text;
    }
    return text;
}

void vexo_TrimRightWhiteSpaces(char* text, int length) {
    if (text == nullptr || *text == '\0') {
        return;
    }
    const size_t end = length < 1 ? vexo_strlen(text) : static_cast<size_t>(length);
    // Clears the whole tail, not just its first byte: "ab" with two blanks and length 4 gets zeros
    // at 2 and 3.
    std::fill(text + trimmedLength(text, end), text + end, '\0');
}

vexo_String vexo_TrimLeftWhiteSpaces(const vexo_String& text) {
    return vexo_TrimLeftWhiteSpaces(text.c_str());
}

vexo_String vexo_TrimRightWhiteSpaces(const vexo_String& text) {
    const size_t length = trimmedLength(text.c_str(), text.size());
    return vexo_String(text.c_str()).erase(static_cast<vexo_uint32>(length));
}

bool vexo_IsNumeric(const char* text) {
    const std::string_view characters = text != nullptr ? text : "";
    // Without a point both searches give npos and agree; "1.2.3" gives 1 and 3 and fails.
    return !characters.empty() &&
           characters.find_first_not_of("0123456789.") == std::string_view::npos &&
           characters.find('.') == characters.rfind('.');
}

bool vexo_IsNumeric(const vexo_String& text) {
    return vexo_IsNumeric(text.c_str());
}

int vexo_atoi(const char* text, int base, int length) {
    if (text == nullptr || base < 2) {
        return 0;
    }
    if (base == kDecimal) {
        return vexo_atoi(text);
    }
    const bool negative = *text == '-';
    const char* digits = negative ? text + 1 : text;
    // The negative side reaches one further, to 2147483648, which only the 64-bit type can hold
    // before the sign is put back.
    const int64_t limit = negative ? -int64_t{INT_MIN} : int64_t{INT_MAX};
    int64_t magnitude = 0;
    // A negative length never equals the index, so only a character that is no digit of the base
    // ends the loop.
    for (int index = 0; index != length && digitValue(digits[index]) < base; ++index) {
        // Clamping at each step keeps the next product within 64 bits. "ff" in base 16 goes 15,
        // then 15 * 16 + 15 = 255.
        magnitude = std::min(magnitude * base + digitValue(digits[index]), limit);
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}
