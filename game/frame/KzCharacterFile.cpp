/*
 * Turns a hero record into a sectioned byte file and back. One table pairs each section tag with
 * its writer and reader, and Encode and Decode both pass it to the shared section code, so a
 * change to a writer needs the same change in its reader. Export encodes a record and writes it to
 * a host path, while ImportCharacter loads an open file and decodes it for the caller.
 */
#include "game/frame/KzCharacterFile.h"

#include "game/frame/KzFile.h"
#include "game/frame/KzSectionFile.h"

#include "platform/files/PlatFile.h"
#include "platform/files/PlatFileSystem.h"

#include <cstring>

namespace {

// Everything here has a fixed size: 32 + 4 + 19 * 4 + 29 * 4 = 228 bytes, in the order iReadHero
// takes them.
void iWriteHero(const KzCharacterRecord& record, KzByteWriter& out) {
    out.Bytes(record.name, sizeof record.name);
    out.I32(record.classFlags);
    for (const int32_t v : record.statistics) {
        out.I32(v);
    }
    for (const int32_t v : record.spells) {
        out.I32(v);
    }
}

bool iReadHero(KzByteReader& in, KzCharacterRecord& record, std::string& error) {
    in.Bytes(record.name, sizeof record.name);
    // The name must hold its own terminator, which leaves at most 31 characters. A short section
    // gets past this test because Bytes zeroes the name, and is caught by the final Ok().
    if (std::memchr(record.name, 0, sizeof record.name) == nullptr) {
        error = "character name is not ended";
        return false;
    }
    record.classFlags = in.I32();
    for (int32_t& v : record.statistics) {
        v = in.I32();
    }
    for (int32_t& v : record.spells) {
        v = in.I32();
    }
    return in.Ok();
}

void iWriteStats(const KzCharacterRecord& record, KzByteWriter& out) {
    out.Bytes(record.heroStats.data(), record.heroStats.size());
}

bool iReadStats(KzByteReader& in, KzCharacterRecord& record, std::string& error) {
    // An empty section is valid and means the hero has no such record. Checking the size first
    // also bounds the resize and means the read below cannot run short.
    if (in.Remaining() != 0 && in.Remaining() != KzCharacterRecord::kHeroStatsSize) {
        error = "hero statistics have the wrong size";
        return false;
    }
    record.heroStats.resize(in.Remaining());
    in.Bytes(record.heroStats.data(), record.heroStats.size());
    return true;
}

void iWriteItems(const KzCharacterRecord& record, KzByteWriter& out) {
    out.U32(static_cast<uint32_t>(record.items.size()));
    for (const KzCharacterItem& item : record.items) {
        out.I32(item.item);
        out.I32(item.quantity);
    }
}

bool iReadItems(KzByteReader& in, KzCharacterRecord& record, std::string& error) {
    const uint32_t count = in.U32();
    // A pair takes 8 bytes, so the count is held against what is left before anything is
    // allocated: 24 remaining bytes admit at most 3 items.
    if (!in.Ok() || count > KzCharacterFile::kMostItems || count > in.Remaining() / 8) {
        error = "bad item count";
        return false;
    }
    record.items.resize(count);
    for (KzCharacterItem& item : record.items) {
        item.item = in.I32();
        item.quantity = in.I32();
        // Zero ends the pair list that ImportCharacter hands out, so an item with that number
        // would cut the list short.
        if (item.item == 0) {
            error = "item number 0";
            return false;
        }
    }
    return in.Ok();
}

constexpr KzSection<KzCharacterRecord> kSections[] = {
    {"CHAR", iWriteHero, iReadHero},
    {"STAT", iWriteStats, iReadStats},
    {"ITEM", iWriteItems, iReadItems},
};

std::string iPath(const char* folder, const std::string& name) {
    const std::string plain = PlatPlainName(name);
    return plain.empty() ? std::string() : std::string(folder) + "\\" + plain + ".CH5";
}

} // namespace

std::string KzCharacterFile::ExportPath(const std::string& name) {
    return iPath("Characters", name);
}

std::string KzCharacterFile::ImportPath(const std::string& name) {
    return iPath("Imports", name);
}

std::vector<uint8_t> KzCharacterFile::Encode(const KzCharacterRecord& record) {
    return KzEncodeSections(kSections, record);
}

int32_t KzCharacterFile::Decode(const uint8_t* data, size_t size, KzCharacterRecord& record,
                                std::string& error) {
    if (KzDecodeSections(kSections, data, size, "character file", record, error)) {
        return kKzImportOwnFormat;
    }
    // Our framing around other sections: a saved game offered as a hero.
    const uint8_t* body = nullptr;
    size_t bodySize = 0;
    // The message from the failed decode stays in error; this second attempt only decides between
    // the two failure codes.
    std::string ignored;
    return KzOpenSections(data, size, "character file", body, bodySize, ignored) ? kKzImportRejected
                                                                                 : kKzImportFailed;
}

int32_t KzCharacterFile::Export(const std::string& dosPath, const KzCharacterRecord& record) {
    const std::string host = PlatFileSystem::Current().PathForWrite(dosPath);
    if (host.empty()) {
        return 1;
    }
    const std::vector<uint8_t> bytes = Encode(record);
    return PlatWriteFileAtomically(host, bytes.data(), static_cast<int64_t>(bytes.size())) ? 0 : 1;
}

int32_t ImportCharacter(KzFile& file, KzCharacterRecord& stats, int32_t* pairs, int32_t maxPairs) {
    const int32_t length = file.IsOpen() ? file.Length() : 0;
    // The size limit bounds the buffer allocated below, and the seek makes the read start at the
    // beginning wherever the caller left the file.
    if (length <= 0 || length > KzCharacterFile::kMostFileSize || file.Seek(0, 0) != 0) {
        return kKzImportFailed;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    if (file.Read(length, bytes.data()) != 0) {
        return kKzImportFailed;
    }
    // Decoding goes into a local record because a failed decode can leave it half filled; stats is
    // assigned only at the end.
    KzCharacterRecord read;
    std::string error;
    const int32_t status = KzCharacterFile::Decode(bytes.data(), bytes.size(), read, error);
    if (status != kKzImportOwnFormat) {
        return status;
    }
    // maxPairs counts pairs, so the array holds twice as many integers, and one pair is reserved
    // for the ending zeros. With maxPairs 10, nine items fill indexes 0 to 17 and the zeros go to
    // 18 and 19.
    if (pairs == nullptr || maxPairs < 1 || read.items.size() > static_cast<size_t>(maxPairs - 1)) {
        return kKzImportFailed;
    }
    size_t at = 0;
    for (const KzCharacterItem& item : read.items) {
        pairs[at++] = item.item;
        pairs[at++] = item.quantity;
    }
    pairs[at++] = 0;
    pairs[at] = 0;
    stats = std::move(read);
    return kKzImportOwnFormat;
}
