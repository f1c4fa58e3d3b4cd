// Reading 100 MB of float triples from a Memory storage, in binary and in text.
#include "lib3d/metafile/File.h"
#include "lib3d/metafile/Primitives.h"
#include "lib3d/metafile/Storage.h"
#include "lib3d/metafile/StorageKinds.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr TVxUns32 kTarget = 100u * 1024 * 1024;

Point3D Triple(TVxUns32 i) {
    return {float(i) * 0.25f, -float(i % 1000) / 7.0f, 1.0f / float(i + 1)};
}

// A File over storage in the given form, outside any object.
TVxFileObject OpenOver(TVxStorageObject storage, TVxUns32 form, TVxUns32 mode) {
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
    TVxFileObject file = OpenOver(storage, form, form == kVxFileForm_Text ? 10 : 2);
    TVxUns32 written = 0;
    for (TVxUns32 size = 0; size < kTarget; ++written) {
        const Point3D p = Triple(written);
        EiPoint3D_Write(&p, file);
        EiText_WriteNewLine(file);
        if (written % 4096 == 0)
            EiStorage_Tell(storage, &size);
    }
    EiStorage_Close(storage);
    unsigned char* block;
    TVxUns32 size;
    EiMemoryStorage_GetBuffer(storage, &block, &size, nullptr);
    std::vector<unsigned char> bytes(block, block + size);
    EiObject_Dispose(file);
    *count = written;
    return bytes;
}

void ReadTriples(benchmark::State& state, TVxUns32 form) {
    VxInitialize();
    TVxUns32 count = 0;
    std::vector<unsigned char> bytes = Triples(form, &count);
    for (auto _ : state) {
        TVxStorageObject storage =
            EiMemoryStorage_NewBuffer(bytes.data(), TVxUns32(bytes.size()), TVxUns32(bytes.size()));
        TVxFileObject file = OpenOver(storage, form, form == kVxFileForm_Text ? 9 : 1);
        Point3D p{};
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

} // namespace
