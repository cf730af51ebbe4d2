/*
 * Checks the symbol table of the built shared library from both sides: functions marked in the
 * listed headers must be exported, and exported names must belong to the public interface. The
 * library is never loaded; its ELF records are copied out of the file's bytes, from the header to
 * the sections to the dynamic symbols and their strings. A file that can't be read yields an empty
 * set of names, which both tests reject before comparing.
 */
#include <gmock/gmock.h>

#include <link.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string contentsOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

template <typename Record>
Record recordAt(const std::string& image, size_t offset) {
    // A record that would run past the end stays all zero, which the caller reads as no sections,
    // a section of another type or an undefined symbol. The copy also allows offsets that aren't
    // aligned for the type.
    Record record{};
    if (offset + sizeof record <= image.size()) {
        std::memcpy(&record, image.data() + offset, sizeof record);
    }
    return record;
}

/// The names that a shared object of this machine's class defines for others to link against.
std::set<std::string> exportedNames(const std::string& path) {
    const std::string image = contentsOf(path);
    const auto header = recordAt<ElfW(Ehdr)>(image, 0);
    std::set<std::string> names;
    for (size_t i = 0; i < header.e_shnum; ++i) {
        const auto section = recordAt<ElfW(Shdr)>(image, header.e_shoff + i * header.e_shentsize);
        // An entry size of 0 would keep the symbol loop below from advancing.
        if (section.sh_type != SHT_DYNSYM || section.sh_entsize == 0) {
            continue;
        }
        // For a dynamic symbol table, sh_link is the index of the section that holds its names.
        const auto strings =
            recordAt<ElfW(Shdr)>(image, header.e_shoff + section.sh_link * header.e_shentsize);
        for (size_t offset = 0; offset + section.sh_entsize <= section.sh_size;
             offset += section.sh_entsize) {
            const auto symbol = recordAt<ElfW(Sym)>(image, section.sh_offset + offset);
            // The binding is the upper four bits of st_info in both ELF classes: 0x12 gives 1,
            // STB_GLOBAL.
            const int binding = ELF32_ST_BIND(symbol.st_info);
            // Undefined symbols are imports from other libraries, and local ones can't be linked
            // against.
            if (symbol.st_shndx != SHN_UNDEF && (binding == STB_GLOBAL || binding == STB_WEAK) &&
                strings.sh_offset + symbol.st_name < image.size()) {
                names.insert(image.c_str() + strings.sh_offset + symbol.st_name);
            }
        }
    }
    return names;
}

/// The functions that a header marks for export, each declared on one line.
std::vector<std::string> markedNames(const std::string& header) {
    std::istringstream lines(contentsOf(header));
    std::vector<std::string> names;
    for (std::string line; std::getline(lines, line);) {
        const size_t mark = line.find("VEXO_EXPORT ");
        const size_t open = line.find('(', mark);
        if (mark == std::string::npos || open == std::string::npos) {
            continue;
        }
        // Walks back from the parenthesis over the identifier: "VEXO_EXPORT int App_X(int a)"
        // gives "App_X". The name must touch its parenthesis, or the result is empty.
        size_t start = open;
        while (start > 0 && (std::isalnum(static_cast<unsigned char>(line[start - 1])) ||
                             line[start - 1] == '_')) {
            --start;
        }
        names.push_back(line.substr(start, open - start));
    }
    return names;
}

TEST(SharedLibraryTest, OffersEveryFunctionThatAHeaderMarksForExport) {
    const std::set<std::string> exported = exportedNames(GLOBE_SHARED_LIBRARY);
    ASSERT_FALSE(exported.empty()) << GLOBE_SHARED_LIBRARY;
    const struct {
        const char* header;
        size_t count;
    } cases[] = {
        {"dorv_sdk/shared/OS_Adaptation/Android/vexo_OS.h", 79},
        {"dorv_sdk/development/core/source/Player/DORV.h", 34},
        {"code_Common/DorvApp.h", 33},
        {"DataProvider.h", 2},
    };
    // The exact count catches a header that wasn't found or a declaration the line scan missed,
    // either of which would leave fewer names to check. Marking another function means raising its
    // header's count.
    for (const auto& c : cases) {
        const std::vector<std::string> marked = markedNames(std::string(GLOBE_JNI_DIR) + c.header);
        EXPECT_EQ(marked.size(), c.count) << c.header;
        for (const std::string& name : marked) {
            EXPECT_EQ(exported.count(name), 1u) << name << " from " << c.header;
        }
    }
}

TEST(SharedLibraryTest, KeepsTheEngineAndTheLibrariesItLinksInside) {
    const std::set<std::string> exported = exportedNames(GLOBE_SHARED_LIBRARY);
    ASSERT_FALSE(exported.empty());
    for (const std::string& name : exported) {
        // rfind with position 0 matches at the start alone, so it tests for a prefix. A new export
        // outside these prefixes fails until it is listed here.
        const bool offered = name.rfind("Java_com_zorvik_vexo_dorvglobe_", 0) == 0 ||
                             name.rfind("App_", 0) == 0 || name.rfind("DORV_", 0) == 0 ||
                             name.rfind("vexo_", 0) == 0 || name == "GetDpInst" ||
                             name == "Get_StaticDP" || name == "GetLogLevel";
        EXPECT_TRUE(offered) << name;
    }
}

} // namespace
