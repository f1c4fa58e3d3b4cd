// The primitive readers over a Memory storage. The first byte picks the form
// (binary little-endian, text, binary big-endian) and the second the order of
// the readers; the rest is the storage's contents, read until a reader fails.
#include "MetafileReaders.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return VxInitialize() == 1 ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    ReadThroughFile(EiMemoryStorage_New(data + 2, TVxUns32(size - 2)), data[0], data[1], TVxUns32(size - 2));
    return 0;
}
