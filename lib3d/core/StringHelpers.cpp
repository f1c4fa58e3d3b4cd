// Text helpers for class and label names.
#include "lib3d/core/EiContainers.h"

#include <cctype>

// Reads at most bound + 1 characters; a result of bound + 1 means the text is too long. With bound
// 3, "abc" gives 3 and "abcd" gives 4.
TVxUns32 EiString_BoundedLength(const char* text, TVxUns32 bound) {
    TVxUns32 length = 0;
    while (length < bound && text[length] != '\0') {
        ++length;
    }
    return length < bound || text[length] == '\0' ? length : bound + 1;
}

TVxUns32 EiString_ToLower(const char* text, char* buffer) {
    TVxUns32 length = 0;
    for (; text[length] != '\0'; ++length) {
        // The cast keeps negative char values out of tolower, which they would make undefined.
        buffer[length] = static_cast<char>(tolower(static_cast<unsigned char>(text[length])));
    }
    buffer[length] = '\0';
    return length;
}

TVxInt32 EiString_CompareNoCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const int ca = tolower(static_cast<unsigned char>(*a));
        const int cb = tolower(static_cast<unsigned char>(*b));
        // When ca is 0 here, both strings ended together.
        if (ca != cb || ca == 0) {
            return ca - cb;
        }
    }
}
