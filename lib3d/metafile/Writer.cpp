// The writer state of a File open for writing.
#include "lib3d/metafile/Writer.h"

struct EiWriterState {
    TVxUns32 depth;
};

TVxStatus EiWriter_New(TVxFileObject file) {
    auto* writer = static_cast<EiWriterState*>(EiMem_AllocateClear(sizeof(EiWriterState)));
    EiFile_Private(file)->writer = writer;
    return writer != nullptr;
}

void EiWriter_Delete(TVxFileData* data) {
    EiMem_Free(data->writer);
    data->writer = nullptr;
}

TVxStatus EiWriter_Flush(TVxFileObject) {
    return 1;
}
