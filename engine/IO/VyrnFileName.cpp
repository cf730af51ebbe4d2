/*
 * Joins, compares and folds names in a fixed buffer; a join is built aside and taken over only
 * once all of it fits.
 */
#include "IO/VyrnFileName.h"

#include "Core/Porting/VyrnPorting.h"

bool VyrnFileName::join(std::initializer_list<const char*> parts) {
    VyrnFileName joined;
    size_t length = 0;
    for (const char* part : parts) {
        if (!part) {
            return false;
        }
        const size_t partLength = pVyrnPorting->strlen(part);
        // One place stays free for the terminator, which the zeroed text of `joined` already
        // holds: 255 characters fit, 256 do not.
        if (partLength >= kCapacity - length) {
            return false;
        }
        pVyrnPorting->memcpy(joined.mText + length, part, partLength);
        length += partLength;
    }
    *this = joined;
    return true;
}

bool VyrnFileName::equals(const char* text) const {
    return pVyrnPorting->strcmp(mText, text) == 0;
}

void VyrnFileName::toLowerCase() {
    for (char& character : mText) {
        if (character >= 'A' && character <= 'Z') {
            character = static_cast<char>(character - 'A' + 'a');
        }
    }
}
