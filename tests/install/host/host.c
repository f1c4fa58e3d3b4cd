/* A C host of the installed library set: the viewer shows a model from memory
   and the host reads the captured bitmap through the window system's calls. */
#include "lib3d/core/Vx.h"
#include "platform/gdi/PlatWindow.h"
#include "viewer/VxWinViewer.h"

#include <stdio.h>
#include <string.h>

int main(void) {
    if (VxIsInitialized() != kVxTrue) {
        puts("the scene library is not started");
        return 1;
    }
    const PlatRect bounds = {0, 0, 64, 48};
    TVxWinViewerObject viewer = VxWinViewerNew(NULL, &bounds, kVxWinViewerFlagActive);
    const char* model = "3DMetafile ( 1 6 Normal tableofcontents0> )\n"
                        "TriMesh ( 1 0 0 0 3 0\n 0 1 2\n -1 -1 0 1 -1 0 0 1 0\n -1 -1 0 1 1 0 False )\n";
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
