// Model data: streams from memory, files, the clipboard and dropped files,
// written back to memory and files; cut, copy, paste, clear and the undo of a
// cut; and hostile streams that must leave the shown model as it was.
#include "ViewerTestSupport.h"

#include "lib3d/metafile/StorageKinds.h"
#include "lib3d/metafile/VxFile.h"
#include "lib3d/view/VxViewHints.h"

#include "tests/platform/TestFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

using ViewerModel = ViewerHost;

// Counts the objects of the viewer's group, with 0 both for an empty group and for no group;
// VxWinViewerGetState tells a missing model apart. The reference from VxWinViewerGetGroup is
// released here.
TVxUns32 ObjectCount(TVxWinViewerObject viewer) {
    TVxGroupObject group = VxWinViewerGetGroup(viewer);
    if (group == nullptr) {
        return 0;
    }
    TVxUns32 count = 0;
    VxGroup_CountObjects(group, &count);
    VxObject_Dispose(group);
    return count;
}

// Writes in two passes: without a buffer the call reports the size, then it fills a buffer of
// exactly that size. The second size must agree, or the first answer could not be trusted for the
// allocation.
std::vector<uint8_t> Written(TVxWinViewerObject viewer) {
    TVxUns32 size = 0;
    EXPECT_EQ(VxWinViewerWriteData(viewer, nullptr, 0, &size), 1);
    std::vector<uint8_t> bytes(size);
    TVxUns32 again = 0;
    EXPECT_EQ(VxWinViewerWriteData(viewer, bytes.data(), size, &again), 1);
    EXPECT_EQ(again, size);
    return bytes;
}

// The captured pixels row by row, for comparing the picture before and after a step. An empty
// result means that there was no bitmap.
std::vector<uint32_t> Picture(TVxWinViewerObject viewer) {
    PlatBitmap* bitmap = VxWinViewerGetBitmap(viewer);
    std::vector<uint32_t> rgb;
    if (bitmap != nullptr) {
        for (int32_t y = 0; y < bitmap->Height(); ++y) {
            for (int32_t x = 0; x < bitmap->Width(); ++x) {
                rgb.push_back(bitmap->GetRGB(x, y));
            }
        }
        PlatDeleteObject(bitmap);
    }
    return rgb;
}

TEST_F(ViewerModel, AStreamInMemoryBecomesTheModel) {
    TVxWinViewerObject viewer = Make(0);
    EXPECT_EQ(VxWinViewerGetState(viewer), 0u);
    ASSERT_TRUE(
        Use(viewer, ViewerStream(ViewerBoxMesh(-1, -1, -1, 1, 1, 1) + ViewerBoxMesh(2, 2, 2, 3, 3, 3))));
    EXPECT_EQ(ObjectCount(viewer), 2u);
    EXPECT_EQ(VxWinViewerGetState(viewer), 1u);
    // Starts at a value that is not expected, so a call that reports success without writing the
    // count would show.
    TVxUns32 cameras = 9;
    EXPECT_EQ(VxWinViewerGetCameraCount(viewer, &cameras), 1);
    EXPECT_EQ(cameras, 0u);
    VxWinViewerDispose(viewer);
}

TEST_F(ViewerModel, WritingToMemoryReportsTheSizeAndRefusesAShortBuffer) {
    TVxWinViewerObject viewer = Make(0);
    ASSERT_TRUE(Use(viewer, ViewerCube()));
    const std::vector<uint8_t> bytes = Written(viewer);
    ASSERT_GT(bytes.size(), 16u);
    EXPECT_EQ(std::memcmp(bytes.data(), "3DMF", 4), 0);
    // Writing twice gives the same bytes, so the first write left the model unchanged.
    EXPECT_EQ(Written(viewer), bytes);

    // Eight bytes longer than the stream and filled with a mark, while the call is told of one
    // byte less than it needs. A write past the stated size then lands in marked memory, not
    // outside the buffer.
    std::vector<uint8_t> shortBuffer(bytes.size() + 8, 0xEE);
    TVxUns32 size = 0;
    EXPECT_EQ(
        VxWinViewerWriteData(viewer, shortBuffer.data(), static_cast<TVxUns32>(bytes.size() - 1), &size), 0);
    // The check starts at the first byte the call was not given; what it does with the bytes
    // before that is left open.
    for (size_t i = bytes.size() - 1; i < shortBuffer.size(); ++i) {
        EXPECT_EQ(shortBuffer[i], 0xEE) << i;
    }
    TVxWinViewerObject second = Make(0);
    ASSERT_EQ(VxWinViewerUseData(second, bytes.data(), static_cast<TVxUns32>(bytes.size())), 1);
    EXPECT_EQ(ObjectCount(second), 1u);
    VxWinViewerDispose(second);
    VxWinViewerDispose(viewer);
}

TEST_F(ViewerModel, TextOutputWritesTextFilesWhileTheClipboardStaysBinary) {
    TVxWinViewerObject viewer = Make(0x8000 | 0x0400);
    ASSERT_TRUE(Use(viewer, ViewerCube()));
    ScratchFolder dir;
    // The viewer works on a descriptor that the test opens and closes. It is closed before the
    // file is read back by name.
    const int fd = open((dir / "out.3dmf").c_str(), O_CREAT | O_RDWR | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(VxWinViewerWriteFile(viewer, fd), 1);
    close(fd);
    std::ifstream in(dir / "out.3dmf");
    // The text form starts with the ten letters "3DMetafile", the binary form with the four bytes
    // "3DMF", so the head of a stream is enough to tell them apart.
    std::string head(10, '\0');
    in.read(head.data(), 10);
    EXPECT_EQ(head, "3DMetafile");
    EXPECT_EQ(VxWinViewerCopy(viewer), 1);
    ASSERT_TRUE(PlatOpenClipboard(nullptr));
    // The block belongs to the clipboard and is read while the clipboard is still open, hence the
    // close after the comparison.
    const std::vector<uint8_t>* block =
        PlatGetClipboardData(PlatRegisterClipboardFormat("Vexel 3D Metafile"));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::memcmp(block->data(), "3DMF", 4), 0);
    PlatCloseClipboard();

    // The text file reads back through a descriptor.
    TVxWinViewerObject second = Make(0);
    // A new descriptor starts at the beginning of the file, whereas the one used for writing stood
    // at its end.
    const int rfd = open((dir / "out.3dmf").c_str(), O_RDONLY);
    EXPECT_EQ(VxWinViewerUseFile(second, rfd), 1);
    close(rfd);
    EXPECT_EQ(ObjectCount(second), 1u);
    VxWinViewerDispose(second);
    VxWinViewerDispose(viewer);
}

TEST_F(ViewerModel, CopyAndPasteCarryTheModelCameraLightsAndBackgroundToAnotherViewer) {
    TVxWinViewerObject from = Make(0);
    TVxWinViewerObject to = Make(0);
    ASSERT_TRUE(Use(from, ViewerStream(ViewerBoxMesh(0, 0, 0, 4, 1, 1))));
    EXPECT_EQ(VxWinViewerPaste(to), 0); // nothing of ours on the clipboard yet
    VxWinViewerSetCameraView(from, 6);
    const ColorARGB grey{1, 0.5f, 0.5f, 0.5f};
    VxWinViewerSetBackgroundColor(from, &grey);
    // Key 17 is control. The viewer handles the sent message before the call returns, so the key
    // needs to be down just around it.
    PlatSetAsyncKeyState(17, true);
    PlatSendMessage(VxWinViewerGetWindow(from), kPlatMsg_KeyDown, 'D', 0);
    PlatSetAsyncKeyState(17, false);
    ASSERT_EQ(VxWinViewerCopy(from), 1);
    ASSERT_EQ(VxWinViewerPaste(to), 1);
    EXPECT_EQ(ObjectCount(to), 1u);
    TVxUns32 cameras = 0;
    VxWinViewerGetCameraCount(to, &cameras);
    // The source had no cameras of its own, so the one that arrives is the camera it was looking
    // through when it was copied.
    EXPECT_EQ(cameras, 1u);
    const TVxViewAngleAspectCameraData a = Camera(from), b = Camera(to);
    EXPECT_NEAR(a.cameraData.placement.cameraLocation.y, b.cameraData.placement.cameraLocation.y, 1e-4);
    // Looking straight down, the camera has its up direction along -z, which no front view has.
    EXPECT_NEAR(b.cameraData.placement.upVector.z, -1, 1e-4); // the top view came along
    ColorARGB color{};
    VxWinViewerGetBackgroundColor(to, &color);
    // 0.5 has an exact float form, so the colour can be compared without a tolerance.
    EXPECT_EQ(color.r, 0.5f);
    TVxGroupObject lights = nullptr;
    // The group and the light come with references of their own, both released below; the position
    // is just a place in the group and is not disposed of.
    VxView_GetLightGroup(VxWinViewerGetView(to), &lights);
    TVxGroupPosition first = nullptr;
    VxGroup_GetFirstPosition(lights, &first);
    TVxObject light = nullptr;
    VxGroup_GetPositionObject(lights, first, &light);
    float brightness = 0;
    VxLight_GetBrightness(light, &brightness);
    EXPECT_NEAR(brightness, 0.55f, 1e-6);
    VxObject_Dispose(light);
    VxObject_Dispose(lights);
    VxWinViewerDispose(from);
    VxWinViewerDispose(to);
}

// A text stream of the objects, written through a view.
std::string WrittenObjects(const std::vector<TVxObject>& objects) {
    TVxStorageObject storage = VxMemoryStorage_New(nullptr, 0);
    TVxFileObject file = VxFile_New();
    VxFile_SetStorage(file, storage);
    VxFile_OpenWrite(file, kVxFileModeText);
    TVxViewObject view = VxView_New();
    EXPECT_EQ(VxView_StartWriting(view, file), 1);
    // Writing may need more than one pass over the objects, so they are all submitted again for as
    // long as the view asks for it.
    do {
        for (TVxObject object : objects) {
            VxObject_Submit(object, view);
        }
    } while (VxView_EndWriting(view) == kVxViewStatusRetraverse);
    // The file is closed first, so the buffer holds the whole stream when it is read.
    VxFile_Close(file);
    unsigned char* block = nullptr;
    TVxUns32 size = 0;
    VxMemoryStorage_GetBuffer(storage, &block, &size, nullptr);
    // The block is the storage's own memory, so the text is copied out of it before the storage is
    // disposed of.
    std::string text(reinterpret_cast<const char*>(block), size);
    for (TVxObject held : {file, view, storage}) {
        VxObject_Dispose(held);
    }
    return text;
}

// Takes over the camera: the hints hold their own reference and the caller's is released here, so
// a new camera can be passed in directly. A null camera, a null colour or a width of 0 leaves that
// hint out. The caller disposes of the result.
TVxObject Hints(TVxObject camera, const ColorARGB* color, TVxUns32 width) {
    TVxViewHintsObject hints = VxViewHints_New(nullptr);
    if (camera != nullptr) {
        VxViewHints_SetCamera(hints, camera);
        VxObject_Dispose(camera);
    }
    if (color != nullptr) {
        VxViewHints_SetClearImageColor(hints, color);
    }
    if (width != 0) {
        VxViewHints_SetDimensions(hints, width, 100);
    }
    return hints;
}

// The camera looks from (0, 0, z) at the origin. The tests give each camera another z and later
// recognise it by that number.
TVxCameraObject AngleCamera(float z) {
    const TVxViewAngleAspectCameraData data{
        {{{0, 0, z}, {0, 0, 0}, {0, 1, 0}}, {1, 100}, {{-1, 1}, 2, 2}}, 0.5f, 1.0f};
    return VxViewAngleAspectCamera_New(&data);
}

// A viewer that shows a cube, and a reference to the cube's group that the tests write into new
// streams together with hints, cameras or lights.
class ViewerHints : public ViewerHost {
protected:
    void SetUp() override {
        ViewerHost::SetUp();
        viewer = Make(0);
        ASSERT_TRUE(Use(viewer, ViewerCube()));
        // This reference keeps the cube alive when a test loads another stream into the viewer and
        // the old model is dropped.
        cube = VxWinViewerGetGroup(viewer);
    }
    void TearDown() override {
        // Both are released before the base class tears down what the viewer was made with.
        VxObject_Dispose(cube);
        VxWinViewerDispose(viewer);
        ViewerHost::TearDown();
    }
    TVxWinViewerObject viewer = nullptr;
    TVxGroupObject cube = nullptr;
};

TEST_F(ViewerHints, AnOrthographicCameraIsIgnored) {
    const TVxOrthographicCameraData ortho{
        {{{0, 0, 9}, {0, 0, 0}, {0, 1, 0}}, {1, 20}, {{-1, 1}, 2, 2}}, -2, 2, 2, -2};
    TVxObject hints = Hints(VxOrthographicCamera_New(&ortho), nullptr, 0);
    ASSERT_TRUE(Use(viewer, WrittenObjects({cube, hints})));
    VxObject_Dispose(hints);
    // Again a start value that is not expected, so a 0 must have been written by the call.
    TVxUns32 count = 9;
    VxWinViewerGetCameraCount(viewer, &count);
    EXPECT_EQ(count, 0u);
    EXPECT_GT(Camera(viewer).cameraData.placement.cameraLocation.z, 5.0f); // the front view
}

// A camera or a light beside the model instead of in its view hints is not
// used; the read says so with a warning rather than dropping it unheard.
TEST_F(ViewerHints, ACameraOrALightOutsideViewHintsIsNotUsedAndSaysSo) {
    const TVxPointLightData point{{kVxTrue, 1, {1, 1, 1}}, kVxFalse, kVxAttenuationTypeNone, {0, 0, 5}};
    TVxObject light = VxPointLight_New(&point);
    TVxObject camera = AngleCamera(7);
    for (const auto& [object, text] : {std::pair{camera, "A camera outside view hints is not used"},
                                       std::pair{light, "A light outside view hints is not used"}}) {
        // Empties the warnings left by earlier steps, so those read below belong to this load.
        VxWarning_Get(nullptr);
        ASSERT_TRUE(Use(viewer, WrittenObjects({cube, object})));
        TVxWarning first = kVxWarningNone;
        // The call returns the latest warning and stores the earliest. Both are the same kind
        // here, and the load still succeeds: the object is left out, the model is not refused.
        EXPECT_EQ(VxWarning_Get(&first), kVxWarningObjectNotDrawable);
        EXPECT_EQ(first, kVxWarningObjectNotDrawable);
        EXPECT_STREQ(VxWarning_GetText(), text);
        TVxUns32 count = 9;
        VxWinViewerGetCameraCount(viewer, &count);
        EXPECT_EQ(count, 0u);
    }
    VxObject_Dispose(light);
    VxObject_Dispose(camera);
}

TEST_F(ViewerHints, TwoHintsGiveBothCamerasTheFirstForResetAndTheLaterColourAndSize) {
    const ColorARGB red{1, 1, 0, 0}, blue{1, 0, 0, 1};
    // The two hints differ in camera, colour and width, so each value read below tells which of
    // them it came from.
    TVxObject first = Hints(AngleCamera(7), &red, 300);
    TVxObject second = Hints(AngleCamera(11), &blue, 400);
    ASSERT_TRUE(Use(viewer, WrittenObjects({cube, first, second})));
    VxObject_Dispose(first);
    VxObject_Dispose(second);
    TVxUns32 count = 0;
    VxWinViewerGetCameraCount(viewer, &count);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(Camera(viewer).cameraData.placement.cameraLocation.z, 7.0f);
    ColorARGB color{};
    VxWinViewerGetBackgroundColor(viewer, &color);
    EXPECT_EQ(color.b, 1.0f);
    TVxUns32 w = 0, h = 0;
    VxWinViewerGetDimension(viewer, &w, &h);
    EXPECT_EQ(w, 400u);
    // Cameras are numbered from 1: number 2 is the one at 11, and 3 is past the end and refused.
    EXPECT_EQ(VxWinViewerSetCameraNumber(viewer, 2), 1);
    EXPECT_EQ(Camera(viewer).cameraData.placement.cameraLocation.z, 11.0f);
    EXPECT_EQ(VxWinViewerSetCameraNumber(viewer, 3), 0);
    // Goes back from the second camera to the first, so the reset view is the model's first camera
    // and not the one used last.
    EXPECT_EQ(VxWinViewerRestoreView(viewer), 1);
    EXPECT_EQ(Camera(viewer).cameraData.placement.cameraLocation.z, 7.0f);

    // The group from the host keeps these cameras.
    TVxGroupObject group = VxDisplayGroup_New();
    ASSERT_EQ(VxWinViewerUseGroup(viewer, group), 1);
    VxObject_Dispose(group);
    // Turns to another view first, so that the 7 read below is the work of the restore. The new
    // group is empty and brings no camera, so the number has to come from the earlier model.
    VxWinViewerSetCameraView(viewer, 3);
    VxWinViewerRestoreView(viewer);
    EXPECT_EQ(Camera(viewer).cameraData.placement.cameraLocation.z, 7.0f);
}

TEST_F(ViewerHints, TheCameraMenuListsTheModelsCamerasAfterTheViews) {
    std::vector<TVxObject> objects{cube};
    for (float z : {5.0f, 6.0f, 7.0f}) {
        objects.push_back(Hints(AngleCamera(z), nullptr, 0));
    }
    ASSERT_TRUE(Use(viewer, WrittenObjects(objects)));
    // Starts at 1 because the cube at place 0 belongs to the fixture, which releases it in
    // TearDown.
    for (size_t i = 1; i < objects.size(); ++i) {
        VxObject_Dispose(objects[i]);
    }
    PlatRect r{};
    ASSERT_EQ(VxWinViewerGetButtonRect(viewer, 8, &r), 1);
    // The model's cameras have ids from 10007 on, so the third is 10007 + 2 = 10009.
    PlatScriptMenuChoice(10009); // the third camera
    PlatSendMessage(VxWinViewerGetControlStrip(viewer), kPlatMsg_LButtonDown, kPlatMk_LButton,
                    PlatMakePoint(r.left + 2, r.top + 2));
    PlatPumpMessages();
    const std::vector<PlatMenuItem>& items = PlatLastShownMenu().items;
    // Seven views at 0 to 6, a separator at 7 and three cameras at 8 to 10 make eleven items.
    ASSERT_EQ(items.size(), 11u);
    EXPECT_NE(items[7].flags & kPlatMf_Separator, 0u);
    const char* names[] = {"Camera #1", "Camera #2", "Camera #3"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(items[static_cast<size_t>(8 + i)].id, 10007u + static_cast<uint32_t>(i));
        EXPECT_EQ(items[static_cast<size_t>(8 + i)].text, names[i]);
    }
    EXPECT_EQ(Camera(viewer).cameraData.placement.cameraLocation.z, 7.0f);
    const auto chosen =
        std::find_if(ViewerNotices().begin(), ViewerNotices().end(),
                     [](const ViewerNotice& n) { return n.code == kVxWinViewerNotifyCameraChosen; });
    ASSERT_NE(chosen, ViewerNotices().end());
    // The notice counts cameras from 1, like VxWinViewerSetCameraNumber, while the menu ids count
    // from 10007.
    EXPECT_EQ(chosen->value, 3u);
}

TEST_F(ViewerModel, UndoOfACutRestoresTheCutModelWhateverTheClipboardHolds) {
    TVxWinViewerObject viewer = Make(0);
    TVxWinViewerObject other = Make(0);
    ASSERT_TRUE(
        Use(viewer, ViewerStream(ViewerBoxMesh(-1, -1, -1, 1, 1, 1) + ViewerBoxMesh(2, 2, 2, 3, 3, 3))));
    ASSERT_TRUE(Use(other, ViewerCube()));
    ASSERT_EQ(VxWinViewerCut(viewer), 1);
    // The state is a set of bits: 1 for a model, 2 for an undo that is ready.
    EXPECT_EQ(VxWinViewerGetState(viewer), 2u); // no model, undo ready
    char text[64];
    TVxUns32 needed = 0;
    ASSERT_EQ(VxWinViewerGetUndoString(viewer, nullptr, 0, &needed), 1);
    // The second call gets exactly the size the first one reported, so that size has to include
    // the closing zero for the text to compare as a string.
    ASSERT_EQ(VxWinViewerGetUndoString(viewer, text, needed, &needed), 1);
    EXPECT_STREQ(text, "カットを取り消し");
    // The other viewer's model has one object and the cut one had two. An undo that read the
    // clipboard would bring back one.
    ASSERT_EQ(VxWinViewerCopy(other), 1); // the clipboard changes
    ASSERT_EQ(VxWinViewerUndo(viewer), 1);
    EXPECT_EQ(ObjectCount(viewer), 2u);
    EXPECT_EQ(VxWinViewerGetState(viewer), 1u);
    VxWinViewerDispose(viewer);
    VxWinViewerDispose(other);
}

TEST_F(ViewerModel, ACutOfAnEmptyViewerGivesAStreamThatDoesNotPaste) {
    TVxWinViewerObject viewer = Make(0);
    TVxWinViewerObject target = Make(0);
    ASSERT_TRUE(Use(target, ViewerCube()));
    // Cutting from an empty viewer counts as a success and still fills the clipboard, but the
    // stream holds no model, so the paste is refused and the target keeps its cube.
    ASSERT_EQ(VxWinViewerCut(viewer), 1);
    EXPECT_EQ(VxWinViewerPaste(target), 0);
    EXPECT_EQ(ObjectCount(target), 1u);
    EXPECT_EQ(VxWinViewerClear(target), 1);
    EXPECT_EQ(VxWinViewerGetState(target), 0u);
    EXPECT_EQ(VxWinViewerGetGroup(target), nullptr);
    VxWinViewerDispose(viewer);
    VxWinViewerDispose(target);
}

TEST_F(ViewerModel, AGroupFromTheHostKeepsTheOldModelsCameras) {
    TVxWinViewerObject viewer = Make(0);
    ASSERT_TRUE(Use(viewer, ViewerCube()));
    // Kept from before the new group, as the place the restore has to return to.
    const TVxViewAngleAspectCameraData first = Camera(viewer);
    TVxGroupObject group = VxDisplayGroup_New();
    ASSERT_EQ(VxWinViewerUseGroup(viewer, group), 1);
    // The viewer holds its own reference by now, so the test can release the one it made.
    VxObject_Dispose(group);
    EXPECT_EQ(VxWinViewerRestoreView(viewer), 1);
    EXPECT_EQ(Camera(viewer).cameraData.placement.cameraLocation.z,
              first.cameraData.placement.cameraLocation.z);
    EXPECT_EQ(VxWinViewerUseGroup(viewer, nullptr), 0);
    VxWinViewerDispose(viewer);
}

// A viewer that accepts drops, loaded with a cube, and a scratch folder for the files to be
// dropped on it.
class ViewerDrop : public ViewerHost {
protected:
    void SetUp() override {
        ViewerHost::SetUp();
        // Compared with the defaults, 0x09BE, bit 0x0800 is gone; it is the one that refuses
        // drops.
        viewer = Make(0x81BE); // defaults without refusing drops
        ASSERT_TRUE(Use(viewer, ViewerCube()));
        // Loading the cube may leave notices of its own, and Drop counts the ones it finds.
        ViewerNotices().clear();
    }
    void TearDown() override {
        VxWinViewerDispose(viewer);
        ViewerHost::TearDown();
    }
    // Drops the files, lets the viewer handle them and checks what holds for a good and a bad drop
    // alike. What became of the model is left to the caller.
    void Drop(const std::vector<std::string>& paths) {
        ASSERT_TRUE(PlatDropFiles(VxWinViewerGetWindow(viewer), paths));
        PlatPumpMessages();
        // Told once per drop, whatever became of the file.
        const std::vector<int32_t> codes = Codes();
        EXPECT_EQ(std::count(codes.begin(), codes.end(), kVxWinViewerNotifyFileDropped), 1);
        EXPECT_EQ(ViewerDroppedFiles(), paths.size()); // the parent may still read the drop

        // Emptied for the next call, since a test may drop several times and each drop is expected
        // to give exactly one notice.
        ViewerNotices().clear();
    }
    TVxWinViewerObject viewer = nullptr;
    ScratchFolder dir;
};

TEST_F(ViewerDrop, AShortcutInCapitalsResolvesAndOnlyTheFirstFileIsRead) {
    // The unnamed stream is closed at the end of the statement, so the file is complete before it
    // is dropped. The files hold two and three objects, so the count tells which one was read.
    std::ofstream(dir / "two.3dmf") << ViewerStream(ViewerBoxMesh(0, 0, 0, 1, 1, 1) +
                                                    ViewerBoxMesh(1, 1, 1, 2, 2, 2));
    std::ofstream(dir / "three.3dmf") << ViewerStream(
        ViewerBoxMesh(0, 0, 0, 1, 1, 1) + ViewerBoxMesh(1, 1, 1, 2, 2, 2) + ViewerBoxMesh(2, 2, 2, 3, 3, 3));
    std::filesystem::create_symlink(dir / "two.3dmf", dir / "Model.LNK");
    // The link stands first, so a count of 2 means that it was followed in spite of its capital
    // letters and that the second path was passed over.
    Drop({dir / "Model.LNK", dir / "three.3dmf"});
    EXPECT_EQ(ObjectCount(viewer), 2u);
    Drop({dir / "three.3dmf", dir / "two.3dmf"});
    EXPECT_EQ(ObjectCount(viewer), 3u);
}

TEST_F(ViewerDrop, HostileDropsAreRefusedAndTheModelStays) {
    const std::vector<uint32_t> before = Picture(viewer);
    // If there were no picture, the comparisons below would hold for two empty vectors and prove
    // nothing.
    ASSERT_FALSE(before.empty());
    // Opening a pipe for reading waits until somebody writes to it, so a viewer that simply opened
    // the file would hang here.
    ASSERT_EQ(mkfifo((dir / "pipe.3dmf").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "folder.3dmf");
    std::ofstream(dir / "garbage.3dmf") << "3DMF garbage that is no stream";
    std::ofstream(dir / "cut.3dmf") << ViewerCube().substr(0, ViewerCube().size() / 2);
    // A shortcut whose target does not exist: the name passes as a link, but there is nothing
    // behind it. The last name in the list is not in the folder at all.
    std::filesystem::create_symlink(dir / "nowhere", dir / "broken.lnk");
    for (const char* name :
         {"pipe.3dmf", "folder.3dmf", "garbage.3dmf", "cut.3dmf", "broken.lnk", "missing.3dmf"}) {
        Drop({dir / name});
        EXPECT_EQ(ObjectCount(viewer), 1u) << name;
        EXPECT_EQ(Picture(viewer), before) << name;
    }
}

TEST_F(ViewerModel, ExtremeCoordinatesDrawAndTurnWithoutFault) {
    // The first box is 6e38 wide, more than a float can hold, so its size becomes infinite. The
    // second is a single point far out, the third so small that squared lengths vanish to 0, and
    // the last carries nan and infinities in its points.
    const std::string streams[] = {
        ViewerStream(ViewerBoxMesh(-3e38f, -3e38f, -3e38f, 3e38f, 3e38f, 3e38f)),
        ViewerStream(ViewerBoxMesh(1e30f, 1e30f, 1e30f, 1e30f, 1e30f, 1e30f)),
        ViewerStream(ViewerBoxMesh(-1e-30f, -1e-30f, 0, 1e-30f, 1e-30f, 0)),
        ViewerStream("TriMesh ( 1 0 0 0 3 0\n 0 1 2\n nan 0 0 1 inf 0 0 1 -inf\n 0 0 0 1 1 1 False )\n"),
    };
    for (const std::string& stream : streams) {
        TVxWinViewerObject viewer = Make(0);
        // Whether such a stream is taken or refused is left open; a model that is taken has to
        // survive drawing, turning and fitting.
        if (Use(viewer, stream)) {
            VxWinViewerDraw(viewer);
            PlatBitmap* bitmap = VxWinViewerGetBitmap(viewer);
            if (bitmap != nullptr) {
                PlatDeleteObject(bitmap);
            }
            PlatWindow* window = VxWinViewerGetWindow(viewer);
            // In each of the four mouse modes the model is dragged from 50, 50 to 80, 90 and then
            // moved with the up arrow key, so the extreme sizes pass through both kinds of input.
            for (TVxUns32 button : {16u, 32u, 64u, 128u}) {
                VxWinViewerSetCurrentButton(viewer, button);
                PlatSendMessage(window, kPlatMsg_LButtonDown, kPlatMk_LButton, PlatMakePoint(50, 50));
                PlatSendMessage(window, kPlatMsg_MouseMove, kPlatMk_LButton, PlatMakePoint(80, 90));
                PlatSendMessage(window, kPlatMsg_LButtonUp, 0, PlatMakePoint(80, 90));
                PlatSendMessage(window, kPlatMsg_KeyDown, 0x26, 0);
            }
            // Views 2 to 7 each place the camera anew from the model's bounds, and the command
            // 10000 after them fits the model into the view.
            for (TVxUns32 view = 2; view <= 7; ++view) {
                VxWinViewerSetCameraView(viewer, view);
                VxWinViewerDraw(viewer);
            }
            PlatSendMessage(VxWinViewerGetControlStrip(viewer), kPlatMsg_Command, 10000, 0);
        }
        VxWinViewerDispose(viewer);
    }
}

TEST_F(ViewerModel, HostileStreamsAreRefusedAndTheModelStays) {
    TVxWinViewerObject viewer = Make(0);
    ASSERT_TRUE(Use(viewer, ViewerCube()));
    // The valid bytes that most of the bad streams are made from. The picture is taken here,
    // before the first of them is tried.
    const std::vector<uint8_t> good = Written(viewer);
    const std::vector<uint32_t> before = Picture(viewer);
    std::vector<std::string> streams;
    // Cuts at nothing, inside the head, in the middle and one byte before the end. The length is
    // passed along because binary data contains zero bytes.
    for (size_t n : {size_t{0}, size_t{4}, size_t{16}, good.size() / 2, good.size() - 1}) {
        streams.emplace_back(reinterpret_cast<const char*>(good.data()), n); // cut short
    }
    std::string garbage(good.begin(), good.end());
    // The first 24 bytes stay as they are, so the stream still looks like the right kind and the
    // damage is met further in. An exclusive or with 0x5A changes every byte it is applied to.
    for (size_t i = 24; i < garbage.size(); i += 7) {
        garbage[i] = static_cast<char>(garbage[i] ^ 0x5A);
    }
    streams.push_back(garbage);
    std::string oversized(good.begin(), good.end());
    // Overwrites the six words from byte 16 to 39, each then reading 0x7F7F7F7F, or 2139062143. A
    // reader that reserved memory by such a number, or skipped ahead by it, would go far past the
    // data.
    for (size_t i = 16; i + 4 <= oversized.size() && i < 40; i += 4) {
        std::memset(&oversized[i], 0x7F, 4); // sizes and counts far past the end
    }
    streams.push_back(oversized);
    std::string nested = "3DMetafile ( 1 6 Normal tableofcontents0> )\n";
    // Five thousand groups are opened and none is closed, which tests a reader that goes one call
    // deeper for each group.
    for (int i = 0; i < 5000; ++i) {
        nested += "BeginGroup ( DisplayGroup ( ) )\n";
    }
    streams.push_back(nested);
    // A valid head with nothing after it: there is no model in it, so it is refused as well.
    streams.push_back("3DMetafile ( 1 6 Normal tableofcontents0> )\n");
    for (size_t i = 0; i < streams.size(); ++i) {
        EXPECT_EQ(VxWinViewerUseData(viewer, streams[i].data(), static_cast<TVxUns32>(streams[i].size())), 0)
            << i;
        EXPECT_EQ(ObjectCount(viewer), 1u) << i;
        EXPECT_EQ(VxWinViewerGetState(viewer), 1u) << i;
    }
    // Compared once after all the streams, so a trace left by any one of them would show here.
    EXPECT_EQ(Picture(viewer), before);
    // The same through the clipboard.
    const uint32_t format = PlatRegisterClipboardFormat("Vexel 3D Metafile");
    for (const std::string& stream : streams) {
        ASSERT_TRUE(PlatOpenClipboard(nullptr));
        // The old contents go before the new block is set, and the clipboard is closed again
        // before the paste, which has to open it itself.
        PlatEmptyClipboard();
        PlatSetClipboardData(format, stream.data(), stream.size());
        PlatCloseClipboard();
        EXPECT_EQ(VxWinViewerPaste(viewer), 0);
        EXPECT_EQ(ObjectCount(viewer), 1u);
    }
    // A null pointer with a size that is not 0 is refused before anything is read from it.
    EXPECT_EQ(VxWinViewerUseData(viewer, nullptr, 4), 0);
    VxWinViewerDispose(viewer);
}

} // namespace
