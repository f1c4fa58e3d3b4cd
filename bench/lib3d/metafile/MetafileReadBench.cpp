// Reading 100 MB of float triples from a Memory storage, in binary and in
// text; reading and writing a scene of 10,000 TriMeshes of 200 triangles,
// each with an attribute set, in 100 display groups, in both byte orders
// (reading) and in text; and reading one TriMesh of 1,000,000 triangles
// with vertex normals and UVs in AttributeArray objects, in every form; and
// reading and writing a TriMesh grid of 980,000 triangles (700 x 700 squares)
// in binary and in text, through a Memory storage and through a file of the
// bench's own temporary folder.
#include "lib3d/metafile/File.h"
#include "lib3d/metafile/Primitives.h"
#include "lib3d/metafile/Storage.h"
#include "lib3d/metafile/StorageKinds.h"
#include "lib3d/metafile/VxFile.h"
#include "lib3d/view/VxView.h"
#include "tests/lib3d/metafile/MetafileBytes.h"
#include "tests/lib3d/metafile/MetafileScene.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// Times reading and writing of metafiles in binary and text, from bare float triples up to whole
// scenes and very large meshes. The input is made before the timed loop, either as bytes put
// together here or by letting the library write them. Read benchmarks then open a fresh storage
// and file in each iteration, while write benchmarks read their objects once and submit them again
// and again through a view's writing loop. Results are checked inside the loop, so a failed read
// or write ends in an error instead of a figure. Each benchmark body pairs VxInitialize with
// VxExit, and the helpers that use the library run between the two.
constexpr TVxUns32 kTarget = 100u * 1024 * 1024;

// Mixes signs, exact quarters and fractions that do not end, so that the text form has numbers of
// varied length: i = 4 gives (1, -0.571..., 0.2).
Point3D Triple(TVxUns32 i) {
    return {float(i) * 0.25f, -float(i % 1000) / 7.0f, 1.0f / float(i + 1)};
}

// A File over storage in the given form, outside any object.
TVxFileObject OpenOver(TVxStorageObject storage, TVxUns32 form, TVxUns32 mode) {
    // Ties file and storage together by hand instead of through VxFile_OpenRead or
    // VxFile_OpenWrite, so the primitive calls can be timed on their own. The storage is opened
    // last, when the file already knows its storage and form.
    TVxFileObject file = EiFile_New();
    EiStorage_AttachFile(storage, file);
    EiFile_Private(file)->storage = storage;
    EiFile_Private(file)->form = form;
    EiStorage_Open(storage, mode);
    return file;
}

// The metafile bytes of float triples in a form, written by the library's own writer.
std::vector<unsigned char> Triples(TVxUns32 form, TVxUns32* count) {
    TVxStorageObject storage = EiMemoryStorage_New(nullptr, 0);
    // Text adds 8 to the mode in both directions: 10 against 2 for writing here, 9 against 1 for
    // reading in ReadTriples.
    TVxFileObject file = OpenOver(storage, form, form == kVxFileForm_Text ? 10 : 2);
    TVxUns32 written = 0;
    for (TVxUns32 size = 0; size < kTarget; ++written) {
        const Point3D p = Triple(written);
        EiPoint3D_Write(&p, file);
        EiText_WriteNewLine(file);
        // The size is asked for only once in 4096 triples to keep the loop quick, so the data may
        // run past kTarget by up to that many triples.
        if (written % 4096 == 0)
            EiStorage_Tell(storage, &size);
    }
    EiStorage_Close(storage);
    unsigned char* block;
    TVxUns32 size;
    EiMemoryStorage_GetBuffer(storage, &block, &size, nullptr);
    // Copied out while the storage still holds the block, before the file is disposed of.
    std::vector<unsigned char> bytes(block, block + size);
    EiObject_Dispose(file);
    *count = written;
    return bytes;
}

// The count from Triples drives the read loop, which has no end-of-data test of its own; every
// read must therefore succeed.
void ReadTriples(benchmark::State& state, TVxUns32 form) {
    VxInitialize();
    TVxUns32 count = 0;
    std::vector<unsigned char> bytes = Triples(form, &count);
    for (auto _ : state) {
        TVxStorageObject storage =
            EiMemoryStorage_NewBuffer(bytes.data(), TVxUns32(bytes.size()), TVxUns32(bytes.size()));
        TVxFileObject file = OpenOver(storage, form, form == kVxFileForm_Text ? 9 : 1);
        Point3D p{};
        // Summing x gives the values a use, so the reads cannot be optimised away.
        float sum = 0;
        for (TVxUns32 i = 0; i < count; ++i) {
            if (EiPoint3D_Read(&p, file) == 0) {
                state.SkipWithError("read failed");
                break;
            }
            sum += p.x;
        }
        benchmark::DoNotOptimize(sum);
        EiObject_Dispose(file);
    }
    // Uses the real length of the data, which can be a little more than kTarget.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    state.counters["triples"] = double(count);
    VxExit();
}

void BM_ReadFloatTriplesBinary(benchmark::State& state) {
    ReadTriples(state, kVxFileForm_BinaryBig);
}
void BM_ReadFloatTriplesText(benchmark::State& state) {
    ReadTriples(state, kVxFileForm_Text);
}

BENCHMARK(BM_ReadFloatTriplesBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFloatTriplesText)->Unit(benchmark::kMillisecond);

// The scene: 100 display groups of 100 meshes, each mesh a strip of 200
// triangles over 102 points in a container with its attribute set.
constexpr int kGroups = 100;
constexpr int kMeshesPerGroup = 100;
constexpr int kTriangles = 200;
// A strip needs two points more than it has triangles: 200 triangles use points 0 to 201.
constexpr int kPoints = kTriangles + 2;
// Counts each group once and each mesh twice, for the TriMesh and its attribute set: 100 + 2 * 100
// * 100 = 20,100.
constexpr int kObjects = kGroups + 2 * kGroups * kMeshesPerGroup;

std::string SceneBinary(bool little) {
    // Carries the byte order; each order.Data() below starts an empty piece in that same order.
    const MfBytes order{little, {}};
    MfBytes data = order.Data();
    // Triangles come first and points fifth. The sixth number is the count of vertex attribute
    // types, none here and 2 in BigMeshBinary.
    data.U32(kTriangles).U32(0).U32(0).U32(0).U32(kPoints).U32(0);
    // Indices take one byte each, which holds as long as the largest, kTriangles + 1 = 201, stays
    // within 255.
    for (int t = 0; t < kTriangles; ++t)
        data.U8(t).U8(t + 1).U8(t + 2);
    // Points zigzag between y = 0 and y = 1: (0,0), (0,1), (1,0), (1,1) and so on, so any three in
    // a row form a triangle.
    for (int p = 0; p < kPoints; ++p)
        data.Floats({float(p / 2), float(p % 2), 0.5f});
    // The low and high corners of the bounding box, then the word that SceneText spells as False.
    data.Floats({0, 0, 0.5f, kPoints / 2, 1, 0.5f}).U32(0);
    MfBytes set = order.Data();
    set.Object("cntr", order.Data().Object("attr").Object("kdif", order.Data().Floats({0.5f, 0.25f, 1})));
    MfBytes mesh = order.Data();
    // The set is already a complete object with its own container, so its bytes go in raw beside
    // the TriMesh.
    mesh.Object("cntr", order.Data().Object("tmsh", data).Raw(set.bytes));
    MfBytes scene = order.Data();
    scene.Header();
    for (int g = 0; g < kGroups; ++g) {
        // A group is not nested around its meshes: they follow between a begin and an end object.
        // The same mesh bytes, built once, are repeated for each.
        scene.Object("bgng", order.Data().Object("dspg"));
        for (int m = 0; m < kMeshesPerGroup; ++m)
            scene.Raw(mesh.bytes);
        scene.Object("endg");
    }
    return scene.bytes;
}

// Spells out the scene of SceneBinary with the same numbers in the same order; a change to one has
// to be made in the other for the figures to stay comparable.
std::string SceneText() {
    std::string mesh = "Container (\n TriMesh (\n " + std::to_string(kTriangles) + " 0 0 0 " +
                       std::to_string(kPoints) + " 0\n";
    for (int t = 0; t < kTriangles; ++t)
        mesh += "  " + std::to_string(t) + " " + std::to_string(t + 1) + " " + std::to_string(t + 2) + "\n";
    for (int p = 0; p < kPoints; ++p)
        mesh += "  " + std::to_string(p / 2) + " " + std::to_string(p % 2) + " 0.5\n";
    mesh += "  0 0 0.5 " + std::to_string(kPoints / 2) + " 1 0.5 False\n )\n";
    mesh += " Container ( AttributeSet ( ) DiffuseColor ( 0.5 0.25 1 ) )\n)\n";
    std::string scene = "3DMetafile ( 1 5 Normal tableofcontents0> )\n";
    for (int g = 0; g < kGroups; ++g) {
        scene += "BeginGroup ( DisplayGroup ( ) )\n";
        for (int m = 0; m < kMeshesPerGroup; ++m)
            scene += mesh;
        scene += "EndGroup ( )\n";
    }
    return scene;
}

void ReadScene(benchmark::State& state, const std::string& bytes) {
    VxInitialize();
    for (auto _ : state) {
        // The call wants a non-const pointer, hence the cast; the storage is only read from here.
        TVxStorageObject storage =
            VxMemoryStorage_NewBuffer(reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data())),
                                      TVxUns32(bytes.size()), TVxUns32(bytes.size()));
        TVxFileObject file = VxFile_New();
        VxFile_SetStorage(file, storage);
        // Drops this function's reference at once; the file goes on using the storage until it is
        // disposed of.
        VxObject_Dispose(storage);
        int groups = 0;
        if (VxFile_OpenRead(file, nullptr) == 1) {
            while (!VxFile_IsEndOfFile(file)) {
                // One call returns a whole display group with its meshes, which is why a full read
                // gives kGroups objects and not kObjects.
                TVxObject group = VxFile_ReadObject(file);
                if (group == nullptr)
                    break;
                ++groups;
                VxObject_Dispose(group);
            }
            VxFile_Close(file);
        }
        VxObject_Dispose(file);
        // Catches a file that did not open as well as a read that stopped early.
        if (groups != kGroups) {
            state.SkipWithError("the scene did not read");
            // SkipWithError does not leave a range-based loop by itself, so the break is needed.
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    state.counters["objects/s"] =
        benchmark::Counter(double(kObjects) * double(state.iterations()), benchmark::Counter::kIsRate);
    VxExit();
}

void BM_ReadSceneBigEndian(benchmark::State& state) {
    ReadScene(state, SceneBinary(false));
}
void BM_ReadSceneLittleEndian(benchmark::State& state) {
    ReadScene(state, SceneBinary(true));
}
void BM_ReadSceneText(benchmark::State& state) {
    ReadScene(state, SceneText());
}

BENCHMARK(BM_ReadSceneBigEndian)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSceneLittleEndian)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSceneText)->Unit(benchmark::kMillisecond);

// Writing the same scene through a view's writing loop into a Memory storage
// that grows, in binary (always big-endian) and in text.
void WriteScene(benchmark::State& state, TVxUns32 mode) {
    VxInitialize();
    // The objects to write come from reading the binary scene once, before timing starts, and both
    // modes write the same ones.
    const std::string bytes = SceneBinary(false);
    TVxStorageObject source =
        VxMemoryStorage_NewBuffer(reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data())),
                                  TVxUns32(bytes.size()), TVxUns32(bytes.size()));
    TVxFileObject in = VxFile_New();
    VxFile_SetStorage(in, source);
    VxObject_Dispose(source);
    std::vector<TVxObject> groups;
    if (VxFile_OpenRead(in, nullptr) == 1) {
        while (!VxFile_IsEndOfFile(in))
            if (TVxObject group = VxFile_ReadObject(in))
                groups.push_back(group);
            else
                break;
        VxFile_Close(in);
    }
    VxObject_Dispose(in);
    // One view serves all iterations; the storage and file are new each time, so every write
    // starts from an empty block that has to grow.
    TVxViewObject view = VxView_New();
    TVxUns32 written = 0;
    for (auto _ : state) {
        TVxStorageObject storage = VxMemoryStorage_New(nullptr, 0);
        TVxFileObject file = VxFile_New();
        VxFile_SetStorage(file, storage);
        bool ok = VxFile_OpenWrite(file, mode) == 1 && VxView_StartWriting(view, file) == 1;
        if (ok) {
            // The calls stand to the left of && here and below, so they still run when ok is
            // already false: the writing loop is ended and the file closed after a failed submit
            // too.
            for (TVxObject group : groups)
                ok = VxObject_Submit(group, view) == 1 && ok;
            // Anything but Done counts as a failure, a request to traverse again included.
            ok = VxView_EndWriting(view) == kVxViewStatusDone && ok;
        }
        ok = VxFile_Close(file) == 1 && ok;
        unsigned char* block = nullptr;
        // Asked for after the close, when all output is in the storage, and before the storage
        // goes. Only the size is kept, for the byte rate.
        VxMemoryStorage_GetBuffer(storage, &block, &written, nullptr);
        VxObject_Dispose(file);
        VxObject_Dispose(storage);
        if (!ok || groups.size() != size_t(kGroups)) {
            state.SkipWithError("the scene did not write");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(written));
    state.counters["objects/s"] =
        benchmark::Counter(double(kObjects) * double(state.iterations()), benchmark::Counter::kIsRate);
    for (TVxObject group : groups)
        VxObject_Dispose(group);
    VxObject_Dispose(view);
    VxExit();
}

void BM_WriteSceneBigEndian(benchmark::State& state) {
    WriteScene(state, kVxFileModeNormal);
}
void BM_WriteSceneText(benchmark::State& state) {
    WriteScene(state, kVxFileModeText);
}

BENCHMARK(BM_WriteSceneBigEndian)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSceneText)->Unit(benchmark::kMillisecond);

// One strip of a million triangles with a normal and a UV at every point.
constexpr int kBigTriangles = 1000000;
constexpr int kBigPoints = kBigTriangles + 2;

std::string BigMeshBinary(bool little) {
    const MfBytes order{little, {}};
    MfBytes data = order.Data();
    data.U32(kBigTriangles).U32(0).U32(0).U32(0).U32(kBigPoints).U32(2);
    // Twelve bytes for each triangle (three 4-byte indices) and for each point (three floats). The
    // rest, six words, a box of six floats and a last word, takes 52 bytes and fits in the 64, so
    // the string does not regrow while it is filled.
    data.bytes.reserve(size_t(kBigTriangles) * 12 + size_t(kBigPoints) * 12 + 64);
    for (int t = 0; t < kBigTriangles; ++t)
        data.U32(t).U32(t + 1).U32(t + 2);
    for (int p = 0; p < kBigPoints; ++p)
        data.Floats({float(p / 2), float(p % 2), 0});
    data.Floats({0, 0, 0, float(kBigPoints / 2), 1, 0}).U32(0);
    MfBytes normals = order.Data();
    // This header and that of the UVs below differ in the attribute type and in the fourth word, 0
    // here and 1 there, which follows the order of the two arrays.
    normals.U32(kVxAttributeTypeNormal).U32(0).U32(2).U32(0).U32(0);
    for (int p = 0; p < kBigPoints; ++p)
        normals.Floats({0, 0, 1});
    MfBytes uvs = order.Data();
    uvs.U32(kVxAttributeTypeSurfaceUV).U32(0).U32(2).U32(1).U32(0);
    for (int p = 0; p < kBigPoints; ++p)
        uvs.Floats({float(p / 2) / float(kBigPoints), float(p % 2)});
    MfBytes file = order.Data();
    // Both arrays sit in the container after the TriMesh they belong to.
    file.Header().Object("cntr",
                         order.Data().Object("tmsh", data).Object("atar", normals).Object("atar", uvs));
    return file.bytes;
}

// The same mesh written by the library in text.
std::string BigMeshText() {
    // Turns the binary mesh into text by reading it and writing it out again, so the library must
    // already be running.
    const std::string binary = BigMeshBinary(false);
    TVxStorageObject source =
        VxMemoryStorage_NewBuffer(reinterpret_cast<unsigned char*>(const_cast<char*>(binary.data())),
                                  TVxUns32(binary.size()), TVxUns32(binary.size()));
    TVxFileObject in = VxFile_New();
    VxFile_SetStorage(in, source);
    VxObject_Dispose(source);
    TVxObject mesh = VxFile_OpenRead(in, nullptr) == 1 ? VxFile_ReadObject(in) : nullptr;
    VxFile_Close(in);
    VxObject_Dispose(in);
    std::string text;
    // A mesh that did not read gives back no text, and the check in ReadMesh then reports the
    // failure.
    if (mesh == nullptr)
        return text;
    TVxStorageObject storage = VxMemoryStorage_New(nullptr, 0);
    TVxFileObject out = VxFile_New();
    VxFile_SetStorage(out, storage);
    TVxViewObject view = VxView_New();
    if (VxFile_OpenWrite(out, kVxFileModeText) == 1 && VxView_StartWriting(view, out) == 1) {
        // The mesh is submitted again for as long as the view asks for another pass.
        do {
            VxObject_Submit(mesh, view);
        } while (VxView_EndWriting(view) == kVxViewStatusRetraverse);
    }
    VxFile_Close(out);
    unsigned char* block = nullptr;
    TVxUns32 size = 0;
    VxMemoryStorage_GetBuffer(storage, &block, &size, nullptr);
    // The text is copied before the storage that owns the block is disposed of.
    text.assign(reinterpret_cast<const char*>(block), size);
    VxObject_Dispose(view);
    VxObject_Dispose(out);
    VxObject_Dispose(storage);
    VxObject_Dispose(mesh);
    return text;
}

// A read of a whole file giving one TriMesh, checked for its counts.
bool ReadMesh(TVxStorageObject storage, TVxUns32 triangles, TVxUns32 points, TVxUns32 vertexTypes) {
    // Takes over the caller's reference to the storage, so callers create one in the call or just
    // before it and do not dispose of it.
    TVxFileObject file = VxFile_New();
    VxFile_SetStorage(file, storage);
    VxObject_Dispose(storage);
    TVxObject mesh = VxFile_OpenRead(file, nullptr) == 1 ? VxFile_ReadObject(file) : nullptr;
    // Starts zeroed, so that VxTriMesh_EmptyData below has defined fields to work on even if
    // VxTriMesh_GetData fails.
    TVxTriMeshData data{};
    // The tests run left to right: the data is fetched only from a real mesh, and the counts are
    // compared only once it has been fetched.
    const bool whole = mesh != nullptr && VxTriMesh_GetData(mesh, &data) == 1 &&
                       data.numTriangles == triangles && data.numPoints == points &&
                       data.numVertexAttributeTypes == vertexTypes;
    if (mesh != nullptr) {
        // Releases what VxTriMesh_GetData handed out; the comparison above is finished by then.
        // Its cost is part of the timed read.
        VxTriMesh_EmptyData(&data);
        VxObject_Dispose(mesh);
    }
    VxFile_Close(file);
    VxObject_Dispose(file);
    return whole;
}

void ReadBigMesh(benchmark::State& state, int form) {
    VxInitialize();
    // Form 0 is big-endian, 1 little-endian and 2 text. The bytes are made after VxInitialize
    // because BigMeshText calls the library.
    const std::string bytes = form == 0   ? BigMeshBinary(false)
                              : form == 1 ? BigMeshBinary(true)
                                          : BigMeshText();
    for (auto _ : state) {
        TVxStorageObject storage =
            VxMemoryStorage_NewBuffer(reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data())),
                                      TVxUns32(bytes.size()), TVxUns32(bytes.size()));
        if (!ReadMesh(storage, kBigTriangles, kBigPoints, 2)) {
            state.SkipWithError("the mesh did not read");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    state.counters["triangles/s"] =
        benchmark::Counter(double(kBigTriangles) * double(state.iterations()), benchmark::Counter::kIsRate);
    VxExit();
}

void BM_ReadBigMeshBigEndian(benchmark::State& state) {
    ReadBigMesh(state, 0);
}
void BM_ReadBigMeshLittleEndian(benchmark::State& state) {
    ReadBigMesh(state, 1);
}
void BM_ReadBigMeshText(benchmark::State& state) {
    ReadBigMesh(state, 2);
}

BENCHMARK(BM_ReadBigMeshBigEndian)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBigMeshLittleEndian)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBigMeshText)->Unit(benchmark::kMillisecond);

// The grid of 980,000 triangles, 491,401 points and 4-byte indices.
const MfGrid kGrid{700, 700, false};

// The grid carries no vertex attributes, hence the 0.
bool ReadGrid(TVxStorageObject storage) {
    return ReadMesh(storage, kGrid.Triangles(), kGrid.Points(), 0);
}

// The bytes are those of one iteration: the input's length for reads, the output's for writes.
void CountGrid(benchmark::State& state, size_t bytes) {
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    state.counters["triangles/s"] = benchmark::Counter(double(kGrid.Triangles()) * double(state.iterations()),
                                                       benchmark::Counter::kIsRate);
}

void BM_ReadGrid(benchmark::State& state, bool text) {
    VxInitialize();
    const std::string bytes = text ? kGrid.Text() : kGrid.Binary(false);
    for (auto _ : state) {
        TVxStorageObject storage =
            VxMemoryStorage_NewBuffer(reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data())),
                                      TVxUns32(bytes.size()), TVxUns32(bytes.size()));
        if (!ReadGrid(storage)) {
            state.SkipWithError("the grid did not read");
            break;
        }
    }
    CountGrid(state, bytes.size());
    VxExit();
}

// The bench's own folder for the grid's files, removed with it.
struct GridFolder {
    std::filesystem::path path;
    GridFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vx3d-grid-XXXXXX").string();
        // mkdtemp writes the final name into pattern itself. If it fails, path stays empty, which
        // the destructor and BM_ReadGridFile both test for.
        if (mkdtemp(pattern.data()) != nullptr)
            path = pattern;
    }
    ~GridFolder() {
        if (!path.empty())
            std::filesystem::remove_all(path);
    }
};

void BM_ReadGridFile(benchmark::State& state, bool text) {
    VxInitialize();
    GridFolder folder;
    const std::string bytes = text ? kGrid.Text() : kGrid.Binary(false);
    const std::string name = (folder.path / (text ? "grid.3dmf.txt" : "grid.3dmf")).string();
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before the first read.
    std::ofstream(name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    for (auto _ : state) {
        // The folder is tested first, so no storage is made without one. Each iteration opens the
        // file anew, and that is part of the time; ReadGrid disposes of the storage.
        if (folder.path.empty() || !ReadGrid(VxUnixPathStorage_New(name.c_str()))) {
            state.SkipWithError("the grid did not read from its file");
            break;
        }
    }
    CountGrid(state, bytes.size());
    VxExit();
}

// The grid as read, written through a view's writing loop into a Memory
// storage: the writer's own work (WriteGridToStorage), and that with the
// written block copied out into a string as a caller keeping the bytes
// apart would (WriteGrid, the form the earlier figures were taken in).
void WriteGrid(benchmark::State& state, TVxUns32 mode, bool copied) {
    VxInitialize();
    const std::string bytes = kGrid.Binary(false);
    bool read = false;
    // Read once before timing; a failure here is reported by the check inside the loop.
    std::vector<TVxObject> objects = MfRoundTrip::Read(bytes, kVxReadGroupWhole, 1, &read);
    size_t written = 0;
    for (auto _ : state) {
        bool wrote = false;
        if (copied) {
            // The string is made, measured and freed within the iteration, so its copy counts in
            // the time.
            written = MfRoundTrip::Write(objects, mode, &wrote).size();
        } else {
            TVxStorageObject storage = VxMemoryStorage_New(nullptr, 0);
            wrote = MfRoundTrip::WriteInto(storage, objects, mode);
            unsigned char* block = nullptr;
            TVxUns32 size = 0;
            // The size is taken only after a successful write, otherwise it stays 0.
            wrote = wrote && VxMemoryStorage_GetBuffer(storage, &block, &size, nullptr) == 1;
            benchmark::DoNotOptimize(block);
            written = size;
            if (storage != nullptr)
                VxObject_Dispose(storage);
        }
        if (!read || !wrote) {
            state.SkipWithError("the grid did not write");
            break;
        }
    }
    CountGrid(state, written);
    MfRoundTrip::Release(&objects);
    VxExit();
}

void BM_WriteGrid(benchmark::State& state, TVxUns32 mode) {
    WriteGrid(state, mode, true);
}
void BM_WriteGridToStorage(benchmark::State& state, TVxUns32 mode) {
    WriteGrid(state, mode, false);
}

// The word after the function becomes part of the benchmark's name, as in BM_ReadGrid/Binary, and
// the last value is passed on as its extra argument.
BENCHMARK_CAPTURE(BM_ReadGrid, Binary, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadGrid, Text, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadGridFile, Binary, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadGridFile, Text, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WriteGrid, Binary, kVxFileModeNormal)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WriteGrid, Text, kVxFileModeText)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WriteGridToStorage, Binary, kVxFileModeNormal)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WriteGridToStorage, Text, kVxFileModeText)->Unit(benchmark::kMillisecond);

} // namespace
