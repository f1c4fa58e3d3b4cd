// Hand-written 3DMF fixtures: the bytes of binary objects in either byte
// order, spelt out value by value, and a File that reads them.
#pragma once

#include "lib3d/core/Vx.h"
#include "lib3d/metafile/StorageKinds.h"
#include "lib3d/metafile/VxFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

// Values in one byte order; a four-character type is a 32-bit value.
struct MfBytes {
    bool little;
    std::string bytes;

    MfBytes& Word(uint32_t value, int size = 4) {
        for (int i = 0; i < size; ++i) {
            const int shift = little ? 8 * i : 8 * (size - 1 - i);
            bytes.push_back(char((value >> shift) & 0xFF));
        }
        return *this;
    }
    MfBytes& U8(uint32_t value) { return Word(value, 1); }
    MfBytes& U16(uint32_t value) { return Word(value, 2); }
    MfBytes& U32(uint32_t value) { return Word(value); }
    MfBytes& Type(const char (&code)[5]) { return Word(uint32_t(VxFourCC(code))); }
    MfBytes& F32(float value) {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        return Word(bits);
    }
    MfBytes& Floats(std::initializer_list<float> values) {
        for (float v : values)
            F32(v);
        return *this;
    }
    MfBytes& Raw(const std::string& raw) {
        bytes += raw;
        return *this;
    }
    // An object: its type, the size of its data, the data.
    MfBytes& Object(const char (&type)[5], const MfBytes& data = {}) {
        Type(type);
        U32(uint32_t(data.bytes.size()));
        return Raw(data.bytes);
    }
    // The header of version 1.5 in Normal mode with no table of contents.
    MfBytes& Header(uint32_t flags = 0) {
        return Object("3DMF", Data().U16(1).U16(5).U32(flags).U32(0).U32(0));
    }
    // An empty value list in the same byte order, for an object's data.
    MfBytes Data() const { return MfBytes{little, {}}; }
};

inline MfBytes BigEndian() {
    return MfBytes{false, {}};
}
inline MfBytes LittleEndian() {
    return MfBytes{true, {}};
}

// The library around a test, and a File over a copy of fixture bytes.
class MetafileRead : public ::testing::Test {
public:
    void SetUp() override { ASSERT_EQ(VxInitialize(), 1); }
    void TearDown() override {
        Release();
        EXPECT_EQ(VxExit(), 1);
    }

    // A File open for reading the bytes; none when the open fails.
    TVxFileObject Open(const std::string& bytes, TVxUns32* mode = nullptr) {
        Release();
        TVxStorageObject storage =
            VxMemoryStorage_New(reinterpret_cast<const unsigned char*>(bytes.data()), TVxUns32(bytes.size()));
        file = VxFile_New();
        EXPECT_EQ(VxFile_SetStorage(file, storage), 1);
        VxObject_Dispose(storage);
        opened = VxFile_OpenRead(file, mode) == 1;
        return opened ? file : nullptr;
    }

    // Every object of the file, read until it reports its end or a read fails.
    std::vector<TVxObject> ReadAll() {
        std::vector<TVxObject> read;
        for (int guard = 0; guard < 10000 && !VxFile_IsEndOfFile(file); ++guard) {
            TVxObject object = VxFile_ReadObject(file);
            if (object == nullptr)
                break;
            read.push_back(object);
            kept.push_back(object);
        }
        return read;
    }

    // Keeps an object to release at the end of the test.
    TVxObject Keep(TVxObject object) {
        if (object != nullptr)
            kept.push_back(object);
        return object;
    }

    void Release() {
        for (TVxObject object : kept)
            VxObject_Dispose(object);
        kept.clear();
        if (file != nullptr) {
            if (opened)
                VxFile_Close(file);
            VxObject_Dispose(file);
        }
        file = nullptr;
        opened = false;
    }

    TVxFileObject file = nullptr;
    bool opened = false;
    std::vector<TVxObject> kept;
};
