// A host of the installed library set: every public header, a viewer that
// shows a model from memory, and the scene library's own calls.
#include "lib3d/core/Vx.h"
#include "lib3d/core/VxCamera.h"
#include "lib3d/core/VxGroup.h"
#include "lib3d/core/VxLight.h"
#include "lib3d/core/VxSet.h"
#include "lib3d/core/VxShader.h"
#include "lib3d/core/VxStyle.h"
#include "lib3d/core/VxTransform.h"
#include "lib3d/core/VxX.h"
#include "lib3d/core/math/VxMath.h"
#include "lib3d/geometry/VxGeometry.h"
#include "lib3d/metafile/VxFile.h"
#include "lib3d/view/VxView.h"
#include "raster/Ax.h"
#include "viewer/VxWinViewer.h"

#include <cstdio>
#include <string>

int main() {
    if (VxIsInitialized() != kVxTrue) { // the viewer library started the scene library when it loaded
        std::puts("the scene library is not started");
        return 1;
    }
    const PlatRect bounds{0, 0, 64, 48};
    TVxWinViewerObject viewer = VxWinViewerNew(nullptr, &bounds, kVxWinViewerFlagActive);
    const std::string model =
        "3DMetafile ( 1 6 Normal tableofcontents0> )\n"
        "TriMesh ( 1 0 0 0 3 0\n 0 1 2\n -1 -1 0 1 -1 0 0 1 0\n -1 -1 0 1 1 0 False )\n";
    if (viewer == nullptr ||
        VxWinViewerUseData(viewer, model.data(), static_cast<TVxUns32>(model.size())) != 1) {
        std::puts("the model was not taken");
        return 1;
    }
    PlatBitmap* bitmap = VxWinViewerGetBitmap(viewer);
    int drawn = 0;
    for (int32_t y = 0; bitmap != nullptr && y < bitmap->Height(); ++y) {
        for (int32_t x = 0; x < bitmap->Width(); ++x) {
            drawn += bitmap->GetRGB(x, y) != 0xFFFFFF ? 1 : 0;
        }
    }
    if (bitmap != nullptr) {
        PlatDeleteObject(bitmap);
    }
    VxWinViewerDispose(viewer);
    std::printf("%d pixels drawn\n", drawn);
    return drawn > 0 ? 0 : 1;
}
