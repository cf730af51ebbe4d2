#pragma once

#include <cstddef>
#include <initializer_list>

/// A file name, a folder or a path of at most 255 characters, held in place.
class VyrnFileName {
public:
    static constexpr size_t kCapacity = 256;

    /// Takes the parts one after the other; one may be this very text. False, and unchanged, when a
    /// part is null or they do not fit.
    [[nodiscard]] bool join(std::initializer_list<const char*> parts);
    [[nodiscard]] bool assign(const char* text) { return join({text}); }
    void clear() { mText[0] = '\0'; }

    const char* c_str() const { return mText; }
    bool empty() const { return mText[0] == '\0'; }
    bool equals(const char* text) const;

    /// Folds the ASCII letters.
    void toLowerCase();

private:
    char mText[kCapacity] = {};
};
