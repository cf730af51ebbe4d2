/*
 * Makes a uniquely named folder under the system's temporary one and resolves file names against
 * it.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

TempDir::TempDir() : mPath(std::filesystem::temp_directory_path() / "globe-XXXXXX") {
    // Replaces the six X's in place, and needs them last, so the slash is added only afterwards.
    if (!mkdtemp(mPath.data())) {
        throw std::runtime_error("cannot make " + mPath);
    }
    mPath += '/';
}

TempDir::~TempDir() {
    // Receives a failure that would otherwise throw, which in a destructor ends the program.
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
}

std::string TempDir::write(const std::string& name, std::string_view text) const {
    const std::filesystem::path file = path(name);
    std::filesystem::create_directories(file.parent_path());
    // Truncating a file makes some file systems flush it, which slows tests that rewrite one often.
    std::filesystem::remove(file);
    std::ofstream stream(file, std::ios::binary);
    // Flushing brings a failed buffered write to light here; the stream's destructor would drop
    // it.
    if (!stream.write(text.data(), static_cast<std::streamsize>(text.size())).flush()) {
        throw std::runtime_error("cannot write " + file.string());
    }
    return file;
}

std::string TempDir::write(const std::string& name, const Bytes& bytes) const {
    return write(name, std::string(bytes.begin(), bytes.end()));
}

std::string TempDir::read(const std::string& name) const {
    std::ifstream stream(path(name), std::ios::binary);
    // A file that cannot be opened gives an empty string, not an error.
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}
