/*
 * Reads a whole file into a string, and readies XML text for the parser. The preparation first
 * scans the markup for its nesting depth, then copies the text with uniform line ends into a
 * zero-filled buffer that is longer than the source. Failure shows as an empty string in both
 * cases.
 */
#include "vexo_XmlText.h"

#include <string_view>

#include "vexo_OS.h"

namespace {

constexpr int kMaxNesting = 256;
constexpr vexo_uint32 kLongestCharacter = 4;

bool startsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

/// Drops everything up to and including the marker, or all when there is none.
void skipPast(std::string_view& text, std::string_view marker) {
    const size_t index = text.find(marker);
    text.remove_prefix(index != std::string_view::npos ? index + marker.size() : text.size());
}

bool startsName(char character) {
    // Bytes from 127 up count as the start of a name without being decoded, so elements with UTF-8
    // names add to the depth too.
    constexpr vexo_uint8 kFirstUncheckedByte = 127;
    return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
           character == '_' || static_cast<vexo_uint8>(character) >= kFirstUncheckedByte;
}

/// Drops the rest of a start tag, and says whether the tag leaves its element open.
bool skipStartTag(std::string_view& text) {
    char previous = '\0';
    while (!text.empty() && text.front() != '>') {
        previous = text.front();
        text.remove_prefix(1);
        // A quoted value is skipped whole, so a '>' inside it does not end the tag. Afterwards
        // previous holds the quote, so a '/' inside the value does not make the element look
        // closed.
        if (previous == '"' || previous == '\'') {
            skipPast(text, {&previous, 1});
        }
    }
    return previous != '/';
}

bool nestsTooDeeply(std::string_view text) {
    int depth = 0;
    // Each pass starts just behind a '<'. With no more of them skipPast empties the text, which
    // ends the loop.
    for (skipPast(text, "<"); !text.empty() && depth <= kMaxNesting; skipPast(text, "<")) {
        // Comments and CDATA sections may contain what looks like tags, which must not count.
        if (startsWith(text, "!--")) {
            skipPast(text, "-->");
        } else if (startsWith(text, "![CDATA[")) {
            skipPast(text, "]]>");
        } else if (startsName(text.front())) {
            depth += skipStartTag(text) ? 1 : 0;
        } else {
            // A stray end tag cannot take the depth below zero and so hide later nesting.
            // "<a><b/></a>" goes 1, 1, 0.
            depth -= text.front() == '/' && depth > 0 ? 1 : 0;
            skipPast(text, ">");
        }
    }
    return depth > kMaxNesting;
}

} // namespace

vexo_String vexo_ReadTextFile(const char* path) {
    vexo_FileHandle file = vexo_OpenFile(path, kOpenRead);
    if (file == nullptr) {
        return {};
    }
    vexo_String text(vexo_GetFileSize(file), '\0');
    // If the buffer could not be allocated the size is 0, and the result is empty as well.
    if (vexo_Read(file, &text[0], text.size()) != text.size()) {
        text.clear();
    }
    vexo_CloseFile(file);
    return text;
}

vexo_String vexo_PrepareXmlText(const char* text) {
    const std::string_view source = text;
    vexo_String prepared(static_cast<vexo_uint32>(source.size()) + kLongestCharacter, '\0');
    // A failed allocation leaves the new string with size 0, which the first test catches before
    // anything is written.
    if (prepared.size() <= source.size() || nestsTooDeeply(source)) {
        return {};
    }
    vexo_uint32 length = 0;
    char previous = '\0';
    for (const char character : source) {
        // A carriage return becomes a line feed at once, and a line feed right after it is
        // dropped: "a\r\nb\rc" becomes "a\nb\nc". The output never outgrows the source, so the
        // zeros behind it stay.
        if (character != '\n' || previous != '\r') {
            prepared[length++] = character == '\r' ? '\n' : character;
        }
        previous = character;
    }
    return prepared;
}
