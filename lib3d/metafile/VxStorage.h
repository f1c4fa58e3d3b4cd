/* Exported storage interface: the byte stores a File reads and writes.
   A host opens a 3DMF file by making a storage over it and attaching that
   storage to a File (VxFile_SetStorage), which keeps its own reference; the
   host then releases its one with VxObject_Dispose.

   Kinds: Memory (a block of the storage's own that grows as it is written,
   or the caller's block of a fixed size), UnixPath (a path the storage opens
   at each open and closes at each close), UnixStorage (a stdio stream the
   caller owns and closes) and Win32Storage (a file descriptor the caller
   owns and closes). Each New answers a new storage, or none after posting
   the reason. A storage that is open refuses to be set to another medium
   (-28444). */
#pragma once

#include "lib3d/core/Vx.h"

#include <stdio.h>

/* The type of a storage one level below Storage: 'mems', 'uxst' (below which
   'unix' is the path kind) or 'wist'. */
VX_API TVxObjectType VxStorage_GetType(TVxStorageObject storage);
VX_API TVxStatus VxStorage_GetSize(TVxStorageObject storage, TVxUns32* size);
/* One transfer at an offset of a storage that is not open. */
VX_API TVxStatus VxStorage_GetData(TVxStorageObject storage, TVxUns32 offset, TVxUns32 count,
                                   unsigned char* data, TVxUns32* countRead);
VX_API TVxStatus VxStorage_SetData(TVxStorageObject storage, TVxUns32 offset, TVxUns32 count,
                                   const unsigned char* data, TVxUns32* countWritten);

/* A storage over a copy of validSize bytes of block (none: an empty storage
   that grows as it is written). */
VX_API TVxStorageObject VxMemoryStorage_New(const unsigned char* block, TVxUns32 validSize);
/* A storage over the caller's block of blockSize bytes, validSize of them
   valid; it never grows and never frees the block. */
VX_API TVxStorageObject VxMemoryStorage_NewBuffer(unsigned char* block, TVxUns32 validSize,
                                                  TVxUns32 blockSize);
VX_API TVxStatus VxMemoryStorage_Set(TVxStorageObject storage, const unsigned char* block,
                                     TVxUns32 validSize);
VX_API TVxStatus VxMemoryStorage_SetBuffer(TVxStorageObject storage, unsigned char* block, TVxUns32 validSize,
                                           TVxUns32 blockSize);
/* The block the storage holds now and how many of its bytes are valid; the
   block stays the storage's. */
VX_API TVxStatus VxMemoryStorage_GetBuffer(TVxStorageObject storage, unsigned char** block,
                                           TVxUns32* validSize, TVxUns32* blockSize);
VX_API TVxObjectType VxMemoryStorage_GetType(TVxStorageObject storage);

/* A storage over a file descriptor. */
VX_API TVxStorageObject VxWin32Storage_New(int handle);
VX_API TVxStatus VxWin32Storage_Set(TVxStorageObject storage, int handle);
VX_API TVxStatus VxWin32Storage_Get(TVxStorageObject storage, int* handle);

/* A storage over a stdio stream. */
VX_API TVxStorageObject VxUnixStorage_New(FILE* stream);
VX_API TVxStatus VxUnixStorage_Set(TVxStorageObject storage, FILE* stream);
VX_API TVxStatus VxUnixStorage_Get(TVxStorageObject storage, FILE** stream);
VX_API TVxObjectType VxUnixStorage_GetType(TVxStorageObject storage);

/* A storage over a path of 1 to 1023 characters, which must name a regular
   file when it is opened (one opened for writing is made or emptied). Get
   copies the path into a buffer of 1024 characters. */
VX_API TVxStorageObject VxUnixPathStorage_New(const char* path);
VX_API TVxStatus VxUnixPathStorage_Set(TVxStorageObject storage, const char* path);
VX_API TVxStatus VxUnixPathStorage_Get(TVxStorageObject storage, char* path);
