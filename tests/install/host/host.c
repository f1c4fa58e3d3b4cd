/* A C host of the installed library set: it reads a 3DMF file through a File
   over a path storage, declared by the installed headers alone; the viewer
   shows a model from memory and the host reads the captured bitmap through
   the window system's calls. */
#include "lib3d/core/Vx.h"
#include "lib3d/metafile/VxFile.h"
#include "lib3d/metafile/VxStorage.h"
#include "platform/gdi/PlatWindow.h"
#include "viewer/VxWinViewer.h"

#include <stdio.h>
#include <string.h>

/* Writes the model into a file and reads it back: 1 when the one object in
   it is the TriMesh written. */
static int ReadsAFile(const char* model) {
    const char* path = "vexel_host_c.3dmf";
    FILE* out = fopen(path, "wb");
    if (out == NULL || fwrite(model, 1, strlen(model), out) != strlen(model) || fclose(out) != 0) {
        return 0;
    }
    TVxStorageObject storage = VxUnixPathStorage_New(path);
    TVxFileObject file = VxFile_New();
    int read = 0;
    if (storage != NULL && file != NULL && VxFile_SetStorage(file, storage) == 1 &&
        VxFile_OpenRead(file, NULL) == 1) {
        TVxObject object = VxFile_ReadObject(file);
        read = object != NULL && VxObject_GetLeafType(object) == VX_FOURCC('t', 'm', 's', 'h') &&
               VxFile_IsEndOfFile(file) == kVxTrue;
        if (object != NULL) {
            VxObject_Dispose(object);
        }
        VxFile_Close(file);
    }
    if (file != NULL) {
        VxObject_Dispose(file);
    }
    if (storage != NULL) {
        VxObject_Dispose(storage);
    }
    remove(path);
    return read;
}

int main(void) {
    if (VxIsInitialized() != kVxTrue) {
        puts("the scene library is not started");
        return 1;
    }
    const PlatRect bounds = {0, 0, 64, 48};
    TVxWinViewerObject viewer = VxWinViewerNew(NULL, &bounds, kVxWinViewerFlagActive);
    const char* model = "3DMetafile ( 1 6 Normal tableofcontents0> )\n"
                        "TriMesh ( 1 0 0 0 3 0\n 0 1 2\n -1 -1 0 1 -1 0 0 1 0\n -1 -1 0 1 1 0 False )\n";
    if (!ReadsAFile(model)) {
        puts("the file was not read");
        return 1;
    }
    if (viewer == NULL || VxWinViewerUseData(viewer, model, (TVxUns32)strlen(model)) != 1) {
        puts("the model was not taken");
        return 1;
    }
    PlatPumpMessages();
    PlatBitmap* bitmap = VxWinViewerGetBitmap(viewer);
    PlatBitmapObject object;
    int drawn = 0;
    if (bitmap != NULL && PlatGetObject(bitmap, (int32_t)sizeof object, &object) == (int)sizeof object &&
        object.bitsPixel == 32) {
        for (int32_t y = 0; y < object.height; ++y) {
            const uint8_t* row = (const uint8_t*)object.bits + (size_t)y * (size_t)object.widthBytes;
            for (int32_t x = 0; x < object.width; ++x) {
                const uint8_t* pixel = row + 4 * x; /* blue, green, red, unused */
                drawn += (pixel[0] & pixel[1] & pixel[2]) != 0xFF;
            }
        }
    }
    if (bitmap != NULL) {
        PlatDeleteObject(bitmap);
    }
    VxWinViewerDispose(viewer);
    printf("%d pixels drawn from C\n", drawn);
    return drawn > 0 ? 0 : 1;
}
