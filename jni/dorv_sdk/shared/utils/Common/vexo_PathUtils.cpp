#include "vexo_PathUtils.h"

#include <string_view>

#include "vexo_OS.h"

namespace {

constexpr char kSeparators[] = "/\\";
constexpr size_t kNowhere = std::string_view::npos;

bool isSeparator(char character) {
    return character == '/' || character == '\\';
}

bool endsWithSeparator(std::string_view path) {
    return !path.empty() && isSeparator(path.back());
}

bool needsSeparator(std::string_view folder, std::string_view name) {
    return !folder.empty() && !name.empty() && !isSeparator(folder.back()) &&
           !isSeparator(name.front());
}

std::string_view viewOf(const char* text) {
    return text != nullptr ? text : "";
}

/// The index just after the last of the characters; 0 when there is none.
vexo_uint32 indexAfterLast(std::string_view text, const char* characters) {
    const size_t index = text.find_last_of(characters);
    return index != kNowhere ? static_cast<vexo_uint32>(index + 1) : 0;
}

/// The same within a length, which leaves the first character out.
vexo_uint32 indexAfterLast(const char* text, int length, const char* characters) {
    if (length < 1) {
        return indexAfterLast(text, characters);
    }
    const vexo_uint32 index = indexAfterLast({text, static_cast<size_t>(length)}, characters);
    return index > 1 ? index : 0;
}

bool isName(std::string_view segment) {
    return !segment.empty() && segment != "." && segment != "..";
}

/// Takes the last name, and the separator before it, off a path that has been normalised so far.
/// False when there is no such name, or the cut would leave nothing.
bool removeLastName(vexo_String& path) {
    std::string_view text = path.c_str();
    while (endsWithSeparator(text)) {
        text.remove_suffix(1);
    }
    const vexo_uint32 start = indexAfterLast(text, kSeparators);
    if (start <= 1 || !isName(text.substr(start))) {
        return false;
    }
    path.erase(start - 1);
    return true;
}

} // namespace

const char* vexo_GetShortFileName(const char* path, int length) {
    if (viewOf(path).empty()) {
        return path;
    }
    return path + indexAfterLast(path, length, kSeparators);
}

const char* vexo_GetFileExtension(const char* path, int length) {
    if (viewOf(path).empty()) {
        return path;
    }
    const vexo_uint32 start = indexAfterLast(path, length, ".");
    return start != 0 ? path + start : "";
}

int vexo_CreatePath(char* destination, const char* folder, const char* name, size_t size) {
    const std::string_view head = viewOf(folder);
    const std::string_view tail = viewOf(name);
    const size_t tailStart = head.size() + (needsSeparator(head, tail) ? 1 : 0);
    if (destination == nullptr || tailStart + tail.size() >= size) {
        return -1;
    }
    vexo_memmove(destination, head.data(), head.size());
    destination[head.size()] = '/';
    vexo_memmove(destination + tailStart, tail.data(), tail.size() + 1);
    return static_cast<int>(tailStart + tail.size());
}

int vexo_GetPath(char* destination, const char* path, size_t size) {
    const std::string_view text = viewOf(path);
    const size_t separator = text.find_last_of(kSeparators);
    const size_t length = separator != kNowhere ? separator : 0;
    if (destination == nullptr || length >= size) {
        return -1;
    }
    vexo_memmove(destination, text.data(), length);
    destination[length] = '\0';
    return static_cast<int>(length);
}

int vexo_GetPathWithSlash(char* destination, const char* path, size_t size) {
    const int length = vexo_GetPath(destination, path, size);
    if (length < 0 || endsWithSeparator(destination)) {
        return length;
    }
    return vexo_CreatePath(destination, destination, "/", size);
}

vexo_String vexo_GetShortFileName(const vexo_String& path) {
    return path.c_str() + indexAfterLast(path.c_str(), kSeparators);
}

vexo_String vexo_GetShortFileNameWOExtension(const vexo_String& path) {
    vexo_String name = vexo_GetShortFileName(path);
    const vexo_int32 dot = name.rfind('.');
    if (dot != vexo_String::kNotFound) {
        name.erase(static_cast<vexo_uint32>(dot));
    }
    return name;
}

vexo_String vexo_GetFileExtension(const vexo_String& path) {
    return path.c_str() + indexAfterLast(path.c_str(), ".");
}

vexo_String vexo_GetPath(const vexo_String& path) {
    return vexo_String(path.c_str()).erase(indexAfterLast(path.c_str(), kSeparators));
}

vexo_String vexo_GetPathWithSlash(const vexo_String& path) {
    const vexo_String folder = vexo_GetPath(path);
    return folder.empty() ? "/" : folder;
}

void vexo_ConcatPath(vexo_String& path, const vexo_String& name) {
    path += needsSeparator(path.c_str(), name.c_str()) ? '/' + name : name;
}

vexo_String vexo_CreatePath(const vexo_String& folder, const vexo_String& name) {
    vexo_String path = folder.c_str();
    vexo_ConcatPath(path, name);
    return path;
}

vexo_String vexo_NormalizePath(const vexo_String& path, bool includeLeading) {
    const std::string_view text = path.c_str();
    vexo_String result;
    bool armed = includeLeading;
    // Each piece is one segment with the separator before it; the first segment has none.
    for (size_t piece = 0, start = 0; start <= text.size();) {
        const size_t separator = text.find_first_of(kSeparators, start);
        const size_t end = separator != kNowhere ? separator : text.size();
        const std::string_view segment = text.substr(start, end - start);
        const bool removable = armed && separator != kNowhere && !result.empty();
        const bool climbs = segment == ".." && end + 1 < text.size();
        const bool removed = removable && (segment == "." || (climbs && removeLastName(result)));
        if (!removed) {
            result +=
                path.substr(static_cast<vexo_uint32>(piece), static_cast<vexo_uint32>(end - piece));
        }
        armed = armed || isName(segment);
        piece = end;
        start = end + 1;
    }
    const bool changed = result.size() != path.size();
    return changed && !includeLeading ? vexo_NormalizePath(result, true) : result;
}
