// Model data: reading a model from a 3DMF stream (a file descriptor, memory,
// the clipboard, a dropped file), taking a group from the host, writing the
// model back (file, memory, clipboard), cut, copy, paste and clear.
//
// A stream is read into a new group; the viewer's model, camera list and hint
// fields change only when the whole stream was read, so a damaged stream
// leaves the viewer as it was.
#include "viewer/WinViewer.h"

#include "platform/fdio/PlatFd.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kClipboardFormatName = "Vexel 3D Metafile";

// What a read gathers before it replaces the viewer's model: the group, and
// from the view hints the cameras (in the camera list), the last lights,
// dimensions, renderer type and clear colour.
struct iReadResult {
    TVxGroupObject group = nullptr;
    WinViewerViewState hints; // the camera list and the hint fields
    TVxGroupObject lights = nullptr;
    bool hasBackground = false;
    ~iReadResult() {
        WinViewer_EmptyCameras(&hints);
        std::free(hints.cameras);
        for (TVxObject held : {group, lights}) {
            if (held != nullptr) {
                VxObject_Dispose(held);
            }
        }
    }
};

// Takes what a view hints object says; false when the camera list cannot grow.
bool iTakeHints(TVxObject object, iReadResult& result) {
    WinViewerViewState& hints = result.hints;
    hints.hintFlags |= 1;
    hints.hintWidth = hints.hintHeight = 0;
    TVxObject lights = nullptr;
    if (VxViewHints_GetLightGroup(object, &lights) == kVxSuccess && lights != nullptr) {
        hints.hintFlags |= 4;
        if (result.lights != nullptr) {
            VxObject_Dispose(result.lights);
        }
        result.lights = lights;
    }
    TVxObject camera = nullptr;
    if (VxViewHints_GetCamera(object, &camera) == kVxSuccess && camera != nullptr) {
        if (VxCamera_GetType(camera) == kVxCameraTypeViewAngleAspect) {
            const int appended = WinViewer_AppendCamera(&hints, camera);
            if (appended < 0) {
                VxObject_Dispose(camera);
                return false;
            }
            hints.hintFlags |= 2;
            if (appended == 0) {
                VxObject_Dispose(camera); // past the most the list holds: ignored
            }
        } else {
            VxObject_Dispose(camera); // the viewer turns only view-angle cameras
        }
    }
    TVxBoolean dimensions = kVxFalse;
    TVxUns32 width = 0, height = 0;
    if (VxViewHints_GetDimensionsState(object, &dimensions) == kVxSuccess && dimensions == kVxTrue &&
        VxViewHints_GetDimensions(object, &width, &height) == kVxSuccess) {
        hints.hintWidth = width;
        hints.hintHeight = height;
    }
    TVxObject renderer = nullptr;
    if (VxViewHints_GetRenderer(object, &renderer) == kVxSuccess && renderer != nullptr) {
        hints.rendererType = VxRenderer_GetType(renderer);
        VxObject_Dispose(renderer);
    }
    ColorARGB color{};
    if (VxViewHints_GetClearImageColor(object, &color) == kVxSuccess) {
        hints.hintBackground = color;
        result.hasBackground = true;
    }
    return true;
}

// Reads every object of the stream; false (and nothing kept) when the stream
// fails before its end or holds no object.
bool iReadStream(TVxStorageObject storage, iReadResult& result) {
    TVxFileObject file = VxFile_New();
    if (file == nullptr) {
        return false;
    }
    bool ok = false;
    TVxUns32 mode = 0;
    // Reading the errors now lets the next call start them afresh, so what
    // the read posts shows at its end.
    VxError_Get(nullptr);
    if (VxFile_SetStorage(file, storage) == kVxSuccess && VxFile_OpenRead(file, &mode) == kVxSuccess) {
        WinViewer_SetCursor(WinViewerCursor::Wait);
        result.group = VxDisplayGroup_New();
        for (bool reading = result.group != nullptr; reading;) {
            TVxObject object = VxFile_ReadObject(file);
            if (object == nullptr) {
                break;
            }
            // Objects that neither draw nor hint are skipped; a camera or a
            // light is the file's only way to place the view or light it, so
            // its loss is said: only those of view hints are taken.
            bool taken = true;
            if (VxObject_IsType(object, kVxSharedTypeViewHints) == kVxTrue) {
                taken = iTakeHints(object, result);
            } else if (VxObject_IsDrawable(object) == kVxTrue) {
                VxGroup_AddObject(result.group, object);
            } else if (VxObject_IsType(object, kVxShapeTypeCamera) == kVxTrue) {
                VxWarning_Post(kVxWarningObjectNotDrawable, "A camera outside view hints is not used");
            } else if (VxObject_IsType(object, kVxShapeTypeLight) == kVxTrue) {
                VxWarning_Post(kVxWarningObjectNotDrawable, "A light outside view hints is not used");
            }
            VxObject_Dispose(object);
            if (!taken) {
                break;
            }
            if (VxFile_IsEndOfFile(file) == kVxTrue) {
                // The end of a damaged stream also reads as its end: an error
                // posted on the way refuses it.
                TVxError first = kVxErrorNone;
                VxError_Get(&first);
                ok = first == kVxErrorNone;
                reading = false;
            }
        }
        VxFile_Close(file);
        WinViewer_SetCursor(WinViewerCursor::Arrow);
    }
    VxObject_Dispose(file);
    return ok;
}

// Replaces the viewer's model, camera list and hint fields with what a read
// gathered; the view keeps its own light group, refilled from the hints'.
void iTakeRead(WinViewerViewState* state, iReadResult& read) {
    if (state->model != nullptr) {
        VxObject_Dispose(state->model);
    }
    state->model = read.group;
    read.group = nullptr;
    WinViewer_EmptyCameras(state);
    WinViewerViewState& hints = read.hints;
    std::swap(state->cameras, hints.cameras);
    std::swap(state->cameraCount, hints.cameraCount);
    std::swap(state->cameraCapacity, hints.cameraCapacity);
    state->hintFlags = hints.hintFlags;
    if ((hints.hintFlags & 1) != 0) {
        state->hintWidth = hints.hintWidth;
        state->hintHeight = hints.hintHeight;
    }
    if (hints.rendererType != 0) {
        state->rendererType = hints.rendererType;
    }
    if (read.hasBackground) {
        state->hintBackground = hints.hintBackground;
    }
    TVxGroupObject lights = nullptr;
    if (read.lights != nullptr && VxView_GetLightGroup(state->view, &lights) == kVxSuccess &&
        lights != nullptr) {
        VxGroup_EmptyObjects(lights);
        TVxGroupPosition position = nullptr;
        for (VxGroup_GetFirstPosition(read.lights, &position); position != nullptr;
             VxGroup_GetNextPosition(read.lights, &position)) {
            TVxObject light = nullptr;
            if (VxGroup_GetPositionObject(read.lights, position, &light) == kVxSuccess && light != nullptr) {
                VxGroup_AddObject(lights, light);
                VxObject_Dispose(light);
            }
        }
        VxView_SetLightGroup(state->view, lights);
        VxObject_Dispose(lights);
    }
}

int iReadInto(VxWinViewerObject* object, TVxStorageObject storage) {
    WinViewerViewState* state = object->viewState;
    iReadResult read;
    read.hints.rendererType = 0;
    read.hints.cameras = static_cast<TVxCameraObject*>(std::calloc(3, sizeof(TVxCameraObject)));
    read.hints.cameraCapacity = 3;
    object->stateBits |= kWinViewerStateReading;
    const bool ok = read.hints.cameras != nullptr && iReadStream(storage, read);
    object->stateBits &= ~kWinViewerStateReading;
    if (!ok) {
        return 0;
    }
    iTakeRead(state, read);
    return 1;
}

int iWriteModel(WinViewerViewState* state, TVxStorageObject storage, TVxUns32 mode) {
    TVxFileObject file = VxFile_New();
    if (file == nullptr) {
        return 0;
    }
    if (VxFile_SetStorage(file, storage) != kVxSuccess || VxFile_OpenWrite(file, mode) != kVxSuccess) {
        VxObject_Dispose(file);
        return 0;
    }
    WinViewer_SetCursor(WinViewerCursor::Wait);
    TVxViewStatus status = kVxViewStatusRetraverse;
    if (VxView_StartWriting(state->view, file) == kVxSuccess) {
        do {
            TVxGroupPosition position = nullptr;
            if (state->model != nullptr) {
                VxGroup_GetFirstPosition(state->model, &position);
            }
            for (; position != nullptr; VxGroup_GetNextPosition(state->model, &position)) {
                TVxObject object = nullptr;
                if (VxGroup_GetPositionObject(state->model, position, &object) != kVxSuccess ||
                    object == nullptr) {
                    continue;
                }
                const TVxStatus submitted = VxObject_Submit(object, state->view);
                VxObject_Dispose(object);
                if (submitted != kVxSuccess) {
                    VxView_Cancel(state->view);
                    break;
                }
            }
            // The view's camera, lights and clearing go with the model.
            if (state->cameraCount > 0) {
                TVxViewHintsObject hints = VxViewHints_New(state->view);
                if (hints == nullptr || VxObject_Submit(hints, state->view) != kVxSuccess) {
                    VxView_Cancel(state->view);
                }
                if (hints != nullptr) {
                    VxObject_Dispose(hints);
                }
            }
            status = VxView_EndWriting(state->view);
        } while (status == kVxViewStatusRetraverse);
    }
    VxFile_Close(file);
    VxObject_Dispose(file);
    WinViewer_SetCursor(WinViewerCursor::Arrow);
    return status == kVxViewStatusDone ? 1 : 0;
}

TVxStorageObject iWriteToMemory(WinViewerViewState* state, TVxUns32 mode) {
    TVxStorageObject storage = VxMemoryStorage_New(nullptr, 0);
    if (storage != nullptr && iWriteModel(state, storage, mode) != 1) {
        VxObject_Dispose(storage);
        return nullptr;
    }
    return storage;
}

TVxUns32 iWriteMode(const VxWinViewerObject* object) {
    return (object->viewerFlags & kVxWinViewerFlagTextOutput) != 0 ? kVxFileModeText : kVxFileModeNormal;
}

bool iFormat(VxWinViewerObject* object) {
    if (object->clipboardFormat == 0) {
        object->clipboardFormat = PlatRegisterClipboardFormat(kClipboardFormatName);
    }
    return object->clipboardFormat != 0;
}

// Puts the model's binary stream on the clipboard; with keep, a copy of the
// stream stays with the viewer for the undo of a cut.
int iClipboardWrite(VxWinViewerObject* object, bool keep) {
    if (object->viewState == nullptr || !iFormat(object)) {
        return 0;
    }
    TVxStorageObject storage = iWriteToMemory(object->viewState, kVxFileModeNormal);
    if (storage == nullptr) {
        return 0;
    }
    unsigned char* block = nullptr;
    TVxUns32 size = 0;
    int result = 0;
    if (VxMemoryStorage_GetBuffer(storage, &block, &size, nullptr) == kVxSuccess &&
        PlatOpenClipboard(object->viewerWindow)) {
        result = PlatEmptyClipboard() && PlatSetClipboardData(object->clipboardFormat, block, size) ? 1 : 0;
        PlatCloseClipboard();
    }
    if (result == 1 && keep) {
        WinViewer_ForgetCut(object);
        object->cutStream = static_cast<unsigned char*>(std::malloc(size > 0 ? size : 1));
        if (object->cutStream != nullptr) {
            std::memcpy(object->cutStream, block, size);
            object->cutSize = size;
        }
    }
    VxObject_Dispose(storage);
    return result;
}

bool iEndsInLnk(const char* name) {
    const size_t n = std::strlen(name);
    if (n < 4) {
        return false;
    }
    const char* end = name + n - 4;
    return end[0] == '.' && std::tolower(static_cast<unsigned char>(end[1])) == 'l' &&
           std::tolower(static_cast<unsigned char>(end[2])) == 'n' &&
           std::tolower(static_cast<unsigned char>(end[3])) == 'k';
}

} // namespace

void WinViewer_ForgetCut(VxWinViewerObject* object) {
    std::free(object->cutStream);
    object->cutStream = nullptr;
    object->cutSize = 0;
}

int WinViewer_ReadMemory(VxWinViewerObject* object, const unsigned char* data, uint32_t size) {
    if (object->viewState == nullptr || data == nullptr) {
        return 0;
    }
    TVxStorageObject storage = VxMemoryStorage_New(data, size);
    if (storage == nullptr) {
        return 0;
    }
    const int result = iReadInto(object, storage);
    VxObject_Dispose(storage);
    return result;
}

int WinViewer_ApplyModel(VxWinViewerObject* object) {
    WinViewerViewState* state = object->viewState;
    object->backgroundColor = state->hintBackground;
    if (object->windowDrawContext != nullptr) {
        VxDrawContext_SetClearImageColor(object->windowDrawContext, &state->hintBackground);
    }
    if (WinViewer_ModelChanged(object) != 1) {
        return 0;
    }
    object->stateBits |= kWinViewerStateHasModel;
    object->stateBits &= ~kWinViewerStateUndoReady;
    return 1;
}

int WinViewer_UseStorage(VxWinViewerObject* object, TVxStorageObject storage) {
    if (object->viewState == nullptr || iReadInto(object, storage) != 1) {
        return 0;
    }
    return WinViewer_ApplyModel(object);
}

int WinViewer_ClipboardHasModel(VxWinViewerObject* object) {
    if (!iFormat(object) || !PlatOpenClipboard(nullptr)) {
        return 0;
    }
    bool found = false;
    uint32_t format = 0;
    for (int32_t n = PlatCountClipboardFormats(); n > 0 && !found; --n) {
        format = PlatEnumClipboardFormats(format);
        found = format == object->clipboardFormat;
        if (format == 0) {
            break;
        }
    }
    PlatCloseClipboard();
    return found ? 1 : 0;
}

void WinViewer_DropFiles(VxWinViewerObject* object, PlatDrop* drop) {
    char name[4096];
    if (PlatDragQueryFile(drop, 0, name, sizeof name) > 0 &&
        (!iEndsInLnk(name) || PlatResolveShortcut(name, sizeof name))) {
        // Only a regular file is read: a device, pipe or folder could block or mislead the reader.
        const int fd = PlatFd_OpenRegular(name, false);
        if (fd >= 0) {
            if (TVxStorageObject storage = VxWin32Storage_New(fd)) {
                WinViewer_UseStorage(object, storage);
                VxObject_Dispose(storage);
            }
            PlatFd_Close(fd);
            PlatInvalidateRect(object->viewerWindow, nullptr, false);
        }
    }
    WinViewer_NotifyValue(object, kVxWinViewerNotifyFileDropped, reinterpret_cast<uintptr_t>(drop));
    PlatDragFinish(drop);
}

VXV_API TVxStatus VxWinViewerUseFile(TVxWinViewerObject viewer, int fd) {
    if (viewer == nullptr) {
        return kVxFailure;
    }
    TVxStorageObject storage = VxWin32Storage_New(fd);
    if (storage == nullptr) {
        return kVxFailure;
    }
    const int result = WinViewer_UseStorage(viewer, storage);
    VxObject_Dispose(storage);
    return result;
}

VXV_API TVxStatus VxWinViewerUseData(TVxWinViewerObject viewer, const void* data, TVxUns32 size) {
    if (viewer == nullptr || data == nullptr) {
        return kVxFailure;
    }
    return WinViewer_ReadMemory(viewer, static_cast<const unsigned char*>(data), size) == 1
               ? WinViewer_ApplyModel(viewer)
               : kVxFailure;
}

VXV_API TVxStatus VxWinViewerUseGroup(TVxWinViewerObject viewer, TVxGroupObject group) {
    if (viewer == nullptr || group == nullptr || viewer->viewState == nullptr) {
        return kVxFailure;
    }
    WinViewerViewState* state = viewer->viewState;
    TVxGroupObject taken = VxShared_GetReference(group);
    if (taken == nullptr) {
        return kVxFailure;
    }
    if (state->model != nullptr) {
        VxObject_Dispose(state->model);
    }
    state->model = taken;
    viewer->stateBits |= kWinViewerStateHasModel;
    return WinViewer_ModelChanged(viewer);
}

VXV_API TVxGroupObject VxWinViewerGetGroup(TVxWinViewerObject viewer) {
    if (viewer == nullptr || viewer->viewState == nullptr || viewer->viewState->model == nullptr) {
        return nullptr;
    }
    return VxShared_GetReference(viewer->viewState->model);
}

VXV_API TVxStatus VxWinViewerWriteFile(TVxWinViewerObject viewer, int fd) {
    if (viewer == nullptr || viewer->viewState == nullptr) {
        return kVxFailure;
    }
    TVxStorageObject storage = VxWin32Storage_New(fd);
    if (storage == nullptr) {
        return kVxFailure;
    }
    const int result = iWriteModel(viewer->viewState, storage, iWriteMode(viewer));
    VxObject_Dispose(storage);
    return result;
}

VXV_API TVxStatus VxWinViewerWriteData(TVxWinViewerObject viewer, void* data, TVxUns32 size,
                                       TVxUns32* actualSize) {
    if (viewer == nullptr || actualSize == nullptr || viewer->viewState == nullptr) {
        return kVxFailure;
    }
    // The stream is written whole first: a buffer too short for it gets
    // nothing, where a storage over the buffer would end it cut short.
    TVxStorageObject storage = iWriteToMemory(viewer->viewState, iWriteMode(viewer));
    if (storage == nullptr) {
        return kVxFailure;
    }
    unsigned char* block = nullptr;
    TVxUns32 written = 0;
    TVxStatus result = VxMemoryStorage_GetBuffer(storage, &block, &written, nullptr);
    if (result == kVxSuccess && data != nullptr) {
        if (written <= size) {
            std::memcpy(data, block, written);
        } else {
            result = kVxFailure;
        }
    }
    if (result == kVxSuccess) {
        *actualSize = written;
    }
    VxObject_Dispose(storage);
    return result;
}

VXV_API TVxStatus VxWinViewerCopy(TVxWinViewerObject viewer) {
    return viewer != nullptr ? iClipboardWrite(viewer, false) : kVxFailure;
}

VXV_API TVxStatus VxWinViewerPaste(TVxWinViewerObject viewer) {
    if (viewer == nullptr || viewer->viewState == nullptr || !iFormat(viewer) ||
        !PlatOpenClipboard(viewer->viewerWindow)) {
        return kVxFailure;
    }
    const std::vector<uint8_t>* block = PlatGetClipboardData(viewer->clipboardFormat);
    // The bytes are copied before the clipboard closes: a read must not see it change.
    std::vector<uint8_t> stream = block != nullptr ? *block : std::vector<uint8_t>{};
    PlatCloseClipboard();
    if (block == nullptr || stream.size() > 0xFFFFFFFFu ||
        WinViewer_ReadMemory(viewer, stream.data(), static_cast<uint32_t>(stream.size())) != 1 ||
        WinViewer_ApplyModel(viewer) != 1) {
        return kVxFailure;
    }
    return WinViewer_Redraw(viewer, WinViewer_BadgeFlags(viewer));
}

VXV_API TVxStatus VxWinViewerClear(TVxWinViewerObject viewer) {
    if (viewer == nullptr || viewer->viewState == nullptr) {
        return kVxFailure;
    }
    WinViewerViewState* state = viewer->viewState;
    if (state->model != nullptr) {
        VxObject_Dispose(state->model);
        state->model = nullptr;
    }
    state->hintFlags = 0;
    WinViewer_EmptyCameras(state);
    VxWinViewerSetBackgroundColor(viewer, &state->hintBackground);
    viewer->stateBits &= ~(kWinViewerStateHasModel | kWinViewerStateUndoReady);
    WinViewer_Redraw(viewer, WinViewer_BadgeFlags(viewer));
    return kVxSuccess;
}

VXV_API TVxStatus VxWinViewerCut(TVxWinViewerObject viewer) {
    if (viewer == nullptr || iClipboardWrite(viewer, true) != 1) {
        return kVxFailure;
    }
    VxWinViewerClear(viewer);
    WinViewer_SaveUndo(viewer);
    viewer->undoKind = 15;
    return kVxSuccess;
}
