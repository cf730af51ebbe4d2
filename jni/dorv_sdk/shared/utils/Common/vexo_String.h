#pragma once

#include "vexo_NativeAllocator.h"

/// 8-bit text in a terminated buffer without spare capacity. When the allocator fails, a change
/// leaves the text as it was and a new string is empty.
class vexo_String {
public:
    /// What the searches give when they find nothing.
    static constexpr vexo_int32 kNotFound = -1;
    /// As a count, everything up to the end.
    static constexpr vexo_uint32 kToEnd = UINT32_MAX;

    vexo_String();
    explicit vexo_String(vexo_IAllocator& allocator);
    /// The text must not be null.
    vexo_String(const char* text); // NOLINT(google-explicit-constructor)
    vexo_String(vexo_uint32 count, char character);
    /// The copy shares the other's allocator; an assignment keeps the target's own.
    vexo_String(const vexo_String& other);
    ~vexo_String();

    vexo_String& operator=(const vexo_String& other);
    vexo_String& operator=(const char* text);
    vexo_String& operator=(char character);

    vexo_uint32 size() const { return mLength; }
    bool empty() const { return mText[0] == '\0'; }
    /// Never null; valid until the next change.
    const char* c_str() const { return mText; }
    const char* c_mbstr() const { return mText; }

    /// Unchecked; the index may be that of the terminator.
    char operator[](vexo_uint32 index) const { return mText[index]; }
    char& operator[](vexo_uint32 index) { return mText[index]; }
    /// 0 beyond the text.
    char at(vexo_uint32 index) const { return index < mLength ? mText[index] : '\0'; }

    int compare(const char* text) const;
    int compare(const vexo_String& other) const { return compare(other.mText); }
    /// Compares at most `count` bytes, this string's taken from `position`.
    int compare(vexo_uint32 position, vexo_uint32 count, const char* text) const;
    int compare(vexo_uint32 position, vexo_uint32 count, const vexo_String& other) const {
        return compare(position, count, other.mText);
    }

    bool operator==(const char* text) const { return compare(text) == 0; }
    bool operator==(const vexo_String& other) const { return compare(other) == 0; }
    bool operator!=(const char* text) const { return compare(text) != 0; }
    bool operator!=(const vexo_String& other) const { return compare(other) != 0; }
    /// Orders by unsigned bytes.
    bool operator<(const vexo_String& other) const;

    vexo_int32 find(char character, vexo_uint32 position = 0) const;
    vexo_int32 find(const char* text, vexo_uint32 position = 0) const;
    vexo_int32 find(const vexo_String& text, vexo_uint32 position = 0) const;
    /// Looks for the first `count` characters of the text.
    vexo_int32 find(const char* text, vexo_uint32 position, vexo_uint32 count) const;
    /// The last occurrence at or after `position`, not before it.
    vexo_int32 rfind(char character, vexo_uint32 position = 0) const;

    /// Empty when `position` is past the end.
    vexo_String substr(vexo_uint32 position, vexo_uint32 count = kToEnd) const;

    void clear();
    vexo_String& erase(vexo_uint32 position, vexo_uint32 count = kToEnd);
    vexo_String& operator+=(const char* text);
    vexo_String& operator+=(const vexo_String& other);
    vexo_String& operator+=(char character);

    /// A terminated copy that the caller gives back to the allocator, or null.
    static char* strdup(const char* text, vexo_IAllocator& allocator, vexo_uint32& length);

private:
    /// Stands in for the buffer of a string that could not get one.
    static char msNoText[1];

    void Assign(const char* text, vexo_uint32 length);
    void Append(const char* text, vexo_uint32 length);
    void Adopt(char* buffer, vexo_uint32 length);
    bool Resize(vexo_uint32 length);

    char* mText = msNoText;
    vexo_IAllocator* mAllocator = &vexo_NativeAllocator::Instance();
    vexo_uint32 mLength = 0;
};

vexo_String operator+(const vexo_String& left, const vexo_String& right);
vexo_String operator+(const vexo_String& left, const char* right);
vexo_String operator+(const vexo_String& left, char right);
vexo_String operator+(const char* left, const vexo_String& right);
vexo_String operator+(char left, const vexo_String& right);
