// Writes the seed files of one kind of input into a folder: fuzz_seeds KIND FOLDER.

#include <cstdio>
#include <string>

#include "Seeds.h"

int main(int argc, char** argv) {
    InputKind kind;
    if (argc != 3 || !inputKindFromName(argv[1], &kind)) {
        std::fprintf(stderr, "usage: %s KIND FOLDER\n", argv[0]);
        return 2;
    }
    int count = 0;
    for (const SeedInput& seed : seedInputs()) {
        if (seed.kind != kind) {
            continue;
        }
        // The count advances only when a seed of the wanted kind is reached, so the names run
        // seed0, seed1, seed2 without gaps, whatever other kinds lie between them.
        const std::string path = std::string(argv[2]) + "/seed" + std::to_string(count++);
        FILE* file = std::fopen(path.c_str(), "wb");
        // Items are one byte long, so a short write fails the comparison, while an empty seed
        // passes with 0 equal to 0.
        if (!file ||
            std::fwrite(seed.bytes.data(), 1, seed.bytes.size(), file) != seed.bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        std::fclose(file);
    }
    return 0;
}
