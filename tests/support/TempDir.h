#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using Bytes = std::vector<uint8_t>;

/// A fresh folder that goes, with its contents, when this does.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    /// The path of a file in it; with no name, the folder's own, which ends in a slash.
    std::string path(const std::string& name = "") const { return mPath + name; }

    /// Writes a file, and the folders leading to it, and returns its path.
    std::string write(const std::string& name, std::string_view text) const;
    std::string write(const std::string& name, const Bytes& bytes) const;

    std::string read(const std::string& name) const;

private:
    std::string mPath;
};
