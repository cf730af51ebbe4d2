#include "vexo_String.h"

#include <algorithm>
#include <functional>

#include "vexo_OS.h"

namespace {

vexo_uint32 lengthOf(const char* text) {
    return static_cast<vexo_uint32>(vexo_strlen(text));
}

char* copyText(const char* text, vexo_uint32 length, vexo_IAllocator& allocator) {
    auto* copy = static_cast<char*>(allocator.malloc(size_t{length} + 1));
    if (copy != nullptr) {
        vexo_memcpy(copy, text, length);
        copy[length] = '\0';
    }
    return copy;
}

vexo_int32 indexIn(const char* text, const char* match) {
    return match != nullptr ? static_cast<vexo_int32>(match - text) : vexo_String::kNotFound;
}

template <typename Right>
vexo_String joined(vexo_String left, const Right& right) {
    left += right;
    return left;
}

} // namespace

char vexo_String::msNoText[1] = "";

vexo_String::vexo_String() {
    clear();
}

vexo_String::vexo_String(vexo_IAllocator& allocator) : mAllocator(&allocator) {
    clear();
}

vexo_String::vexo_String(const char* text) {
    *this = text;
}

vexo_String::vexo_String(vexo_uint32 count, char character) {
    if (Resize(count)) {
        vexo_memset(mText, character, count);
    }
}

vexo_String::vexo_String(const vexo_String& other) : mAllocator(other.mAllocator) {
    Assign(other.mText, other.mLength);
}

vexo_String::~vexo_String() {
    Adopt(msNoText, 0);
}

vexo_String& vexo_String::operator=(const vexo_String& other) {
    if (this != &other) {
        Assign(other.mText, other.mLength);
    }
    return *this;
}

vexo_String& vexo_String::operator=(const char* text) {
    if (text != mText) {
        vexo_uint32 length = 0;
        char* copy = strdup(text, *mAllocator, length);
        Adopt(copy, length);
    }
    return *this;
}

vexo_String& vexo_String::operator=(char character) {
    const char text[] = {character, '\0'};
    return *this = text;
}

int vexo_String::compare(const char* text) const {
    return vexo_strcmp(mText, text);
}

int vexo_String::compare(vexo_uint32 position, vexo_uint32 count, const char* text) const {
    return vexo_strncmp(mText + std::min(position, mLength), text, count);
}

bool vexo_String::operator<(const vexo_String& other) const {
    const int order = vexo_memcmp(mText, other.mText, std::min(mLength, other.mLength));
    return order != 0 ? order < 0 : mLength < other.mLength;
}

vexo_int32 vexo_String::find(char character, vexo_uint32 position) const {
    return position < mLength ? indexIn(mText, vexo_strchr(mText + position, character))
                              : kNotFound;
}

vexo_int32 vexo_String::find(const char* text, vexo_uint32 position) const {
    return position < mLength ? indexIn(mText, vexo_strstr(mText + position, text)) : kNotFound;
}

vexo_int32 vexo_String::find(const vexo_String& text, vexo_uint32 position) const {
    return find(text.mText, position);
}

vexo_int32 vexo_String::find(const char* text, vexo_uint32 position, vexo_uint32 count) const {
    return find(vexo_String(text).substr(0, count), position);
}

vexo_int32 vexo_String::rfind(char character, vexo_uint32 position) const {
    return position < mLength ? indexIn(mText, vexo_strrchr(mText + position, character))
                              : kNotFound;
}

vexo_String vexo_String::substr(vexo_uint32 position, vexo_uint32 count) const {
    vexo_String part(*mAllocator);
    if (position < mLength) {
        part.Assign(mText + position, std::min(count, mLength - position));
    }
    return part;
}

void vexo_String::clear() {
    Assign("", 0);
}

vexo_String& vexo_String::erase(vexo_uint32 position, vexo_uint32 count) {
    if (position < mLength) {
        const vexo_uint32 removed = std::min(count, mLength - position);
        mLength -= removed;
        vexo_memmove(mText + position, mText + position + removed, mLength - position + 1);
        // Should this fail, the text is right all the same, in a buffer that is too large.
        Resize(mLength);
    }
    return *this;
}

vexo_String& vexo_String::operator+=(const char* text) {
    Append(text, lengthOf(text));
    return *this;
}

vexo_String& vexo_String::operator+=(const vexo_String& other) {
    Append(other.mText, other.mLength);
    return *this;
}

vexo_String& vexo_String::operator+=(char character) {
    const char text[] = {character, '\0'};
    return *this += text;
}

char* vexo_String::strdup(const char* text, vexo_IAllocator& allocator, vexo_uint32& length) {
    length = lengthOf(text);
    return copyText(text, length, allocator);
}

void vexo_String::Assign(const char* text, vexo_uint32 length) {
    Adopt(copyText(text, length, *mAllocator), length);
}

void vexo_String::Append(const char* text, vexo_uint32 length) {
    // Growing moves the buffer, and with it a text that is part of this string.
    const std::less_equal<const char*> notAfter;
    const bool isOwnText = notAfter(mText, text) && notAfter(text, mText + mLength);
    const ptrdiff_t offset = isOwnText ? text - mText : 0;
    const vexo_uint32 oldLength = mLength;
    if (Resize(oldLength + length)) {
        vexo_memcpy(mText + oldLength, isOwnText ? mText + offset : text, length);
    }
}

void vexo_String::Adopt(char* buffer, vexo_uint32 length) {
    if (buffer == nullptr) {
        return;
    }
    if (mText != msNoText) {
        mAllocator->free(mText);
    }
    mText = buffer;
    mLength = length;
}

bool vexo_String::Resize(vexo_uint32 length) {
    if (length > INT32_MAX) {
        return false;
    }
    const size_t size = size_t{length} + 1;
    if (void* moved = mText != msNoText ? mAllocator->realloc(mText, size) : nullptr) {
        mText = static_cast<char*>(moved);
        mLength = length;
    } else if (void* fresh = mAllocator->malloc(size)) {
        vexo_memcpy(fresh, mText, std::min(mLength, length));
        Adopt(static_cast<char*>(fresh), length);
    } else {
        return false;
    }
    mText[length] = '\0';
    return true;
}

vexo_String operator+(const vexo_String& left, const vexo_String& right) {
    return joined(left, right);
}

vexo_String operator+(const vexo_String& left, const char* right) {
    return joined(left, right);
}

vexo_String operator+(const vexo_String& left, char right) {
    return joined(left, right);
}

vexo_String operator+(const char* left, const vexo_String& right) {
    return joined(left, right);
}

vexo_String operator+(char left, const vexo_String& right) {
    return joined(vexo_String(1, left), right);
}
