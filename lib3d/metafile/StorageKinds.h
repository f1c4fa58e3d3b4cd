// The storage kinds: Memory (a block that can grow), Win32Storage (a file
// descriptor the caller owns), UnixStorage (a stdio stream the caller owns) and
// UnixPath (a path the storage opens and closes itself).
#pragma once

#include "lib3d/metafile/Storage.h"
#include "lib3d/metafile/VxStorage.h"

#include <cstdio>

// Creation and reset parameters of a Memory storage.
struct TVxMemoryStorageParams {
    const unsigned char* block;
    TVxBoolean copy;  // copy the caller's bytes into a block of the storage's own
    TVxBoolean owned; // the storage frees its block
    TVxUns32 validSize;
    TVxUns32 blockSize;
};

struct TVxMemoryStorageData {
    unsigned char* block;
    TVxUns32 position;
    TVxUns32 validSize;
    TVxUns32 blockSize;
    TVxUns32 owned;
    // The bytes the owned block really holds while the storage grows it
    // ahead of blockSize; 0 when the block is exactly blockSize.
    TVxUns32 capacity;
    // The length of the system pages the owned block is, where it is such
    // a block (EiMem_AllocatePages); 0 for a block of the heap.
    TVxUns32 pages;
};

using TVxMemoryGrowMethod = TVxStatus (*)(TVxStorageObject, TVxUns32 count);

struct TVxMemoryStorageClassData {
    TVxMemoryGrowMethod grow; // 'msra'
};

// Creation parameters of a stream storage; a path storage gives its path and no stream.
struct TVxUnixStorageParams {
    FILE* stream;
    const char* path;
};

TVxStatus EiMemoryStorage_RegisterClass();
TVxStatus EiUnixStorage_RegisterClass();
TVxStatus EiUnixPathStorage_RegisterClass();
TVxStatus EiWin32Storage_RegisterClass();

TVxStorageObject EiMemoryStorage_New(const unsigned char* block, TVxUns32 validSize);
TVxStorageObject EiMemoryStorage_NewBuffer(unsigned char* block, TVxUns32 validSize, TVxUns32 blockSize);
TVxStorageObject EiMemoryStorage_NewWithBuffer(const TVxMemoryStorageParams* params);
TVxStatus EiMemoryStorage_Set(TVxStorageObject storage, const unsigned char* block, TVxUns32 validSize);
TVxStatus EiMemoryStorage_SetBuffer(TVxStorageObject storage, unsigned char* block, TVxUns32 validSize,
                                    TVxUns32 blockSize);
TVxStatus EiMemoryStorage_Apply(TVxStorageObject storage, const TVxMemoryStorageParams* params);
TVxStatus EiMemoryStorage_GetBuffer(TVxStorageObject storage, unsigned char** block, TVxUns32* validSize,
                                    TVxUns32* blockSize);
TVxStorageObject EiWin32Storage_New(int handle);
TVxStorageObject EiUnixStorage_New(FILE* stream);
TVxStatus EiUnixStorage_Set(TVxStorageObject storage, FILE* stream);
TVxStorageObject EiUnixPathStorage_New(const char* path);
TVxStatus EiUnixPathStorage_Set(TVxStorageObject storage, const char* path);
TVxStatus EiUnixPathStorage_Get(TVxStorageObject storage, char* path);
