/*
 * Turns a KzSaveImage into the bytes of a sectioned file and back, and carries that image between
 * the running game and the disk. The kSections table pairs a writer with a reader for each
 * section, and a section's index there is its bit in every section set. Saving lets the providers
 * gather into a fresh image, encodes the sections they own and writes the result. Loading decodes
 * into a separate image, compares the sections found with those owned, and runs the checks; the
 * reset and the applies come last, so a refusal before them leaves the game as it was.
 */
#include "game/frame/KzSaveGame.h"

#include "game/frame/KzSectionFile.h"
#include "game/frame/KzFile.h"

#include "platform/files/PlatFileSystem.h"

#include <cmath>
#include <cstring>
#include <iterator>

namespace {

constexpr int32_t kMostEntries = 65536; // entries of one message file's slot

void iWriteBytes(const std::vector<uint8_t>& bytes, KzByteWriter& out) {
    out.Bytes(bytes.data(), bytes.size());
}

// Takes everything left in the section, as raw blocks have no length of their own. The limit is
// tested before the resize, so a large section is refused without allocating for it. An empty
// section gives an empty vector.
bool iReadBytes(KzByteReader& in, std::vector<uint8_t>& bytes, size_t most, std::string& error,
                const char* what) {
    if (in.Remaining() > most) {
        error = std::string(what) + " is too large";
        return false;
    }
    bytes.resize(in.Remaining());
    in.Bytes(bytes.data(), bytes.size());
    return true;
}

// The block is stored as it lies in memory, which makes the layout of GameStateBlock part of the
// file format. The reader notices a change of size, but fields rearranged within the same size
// would load into the wrong places.
void iWriteState(const KzSaveImage& image, KzByteWriter& out) {
    out.Bytes(&image.state, sizeof image.state);
}

bool iReadState(KzByteReader& in, KzSaveImage& image, std::string& error) {
    if (in.Remaining() != sizeof image.state) {
        error = "game-state block is not 1536 bytes";
        return false;
    }
    in.Bytes(&image.state, sizeof image.state);
    return true;
}

void iWriteHero(const KzSaveImage& image, KzByteWriter& out) {
    iWriteBytes(image.heroStats, out);
}

bool iReadHero(KzByteReader& in, KzSaveImage& image, std::string& error) {
    // Empty is valid because the image starts without statistics and is written that way when
    // nobody fills them in. Sizes between 0 and 1096 are refused here; the limit passed below
    // would let them through.
    if (in.Remaining() != 0 && in.Remaining() != KzSaveImage::kHeroStatsSize) {
        error = "hero statistics have the wrong size";
        return false;
    }
    return iReadBytes(in, image.heroStats, KzSaveImage::kHeroStatsSize, error, "hero statistics");
}

// Only the slots that hold entries: count, then per slot its file number,
// its entry count and the entries.
void iWriteSlots(const KzSaveImage& image, KzByteWriter& out) {
    // The number of used slots stands before the records, so the slots are gone through twice:
    // once to count and once to write.
    uint32_t used = 0;
    for (int32_t file = 0; file < KzStateSlots::kSlotCount; ++file) {
        used += image.slots.Count(file) > 0 ? 1 : 0;
    }
    out.U32(used);
    for (int32_t file = 0; file < KzStateSlots::kSlotCount; ++file) {
        const int32_t count = image.slots.Count(file);
        if (count == 0) {
            continue;
        }
        out.I32(file);
        out.I32(count);
        for (int32_t i = 0; i < count; ++i) {
            const KzStateEntry* entry = image.slots.Entry(file, i);
            out.I32(entry->chosen);
            out.I32(entry->available);
        }
    }
}

bool iReadSlots(KzByteReader& in, KzSaveImage& image, std::string& error) {
    image.slots.Clear();
    const uint32_t used = in.U32();
    if (!in.Ok() || used > static_cast<uint32_t>(KzStateSlots::kSlotCount)) {
        error = "state slots: bad slot count";
        return false;
    }
    // File numbers must rise strictly, which also rules out a slot appearing twice; -1 lets the
    // first record be slot 0.
    int32_t previous = -1;
    for (uint32_t k = 0; k < used; ++k) {
        const int32_t file = in.I32();
        const int32_t count = in.I32();
        // An entry takes 8 bytes, so a count is believed only if the rest of the section can hold
        // it: with 80 bytes left, 10 entries pass and 11 are refused before Reserve is called.
        if (!in.Ok() || file <= previous || file >= KzStateSlots::kSlotCount || count <= 0 ||
            count > kMostEntries || static_cast<size_t>(count) > in.Remaining() / 8) {
            error = "state slots: bad slot record";
            return false;
        }
        previous = file;
        image.slots.Reserve(file, count);
        for (int32_t i = 0; i < count; ++i) {
            KzStateEntry* entry = image.slots.Entry(file, i);
            entry->chosen = in.I32();
            entry->available = in.I32();
        }
    }
    return in.Ok();
}

void iWriteWorld(const KzSaveImage& image, KzByteWriter& out) {
    iWriteBytes(image.world, out);
}

// The only limit is that of a whole saved game, as the world lists have no fixed size.
bool iReadWorld(KzByteReader& in, KzSaveImage& image, std::string& error) {
    return iReadBytes(in, image.world, KzSaveGame::kMostFileSize, error, "world lists");
}

void iWriteRoom(const KzSaveImage& image, KzByteWriter& out) {
    iWriteBytes(image.roomState, out);
}

bool iReadRoom(KzByteReader& in, KzSaveImage& image, std::string& error) {
    return iReadBytes(in, image.roomState, KzSaveImage::kMostRoomState, error, "room state block");
}

// Only the entry list has a count in front. The quick and equipped slots follow with their fixed
// numbers, so changing kQuickSlots or kEquipSlots changes the file layout.
void iWriteInventory(const KzSaveImage& image, KzByteWriter& out) {
    const KzSavedInventory& inventory = image.inventory;
    out.U32(static_cast<uint32_t>(inventory.entries.size()));
    for (const KzSavedItem& entry : inventory.entries) {
        out.I32(entry.item);
        out.I32(entry.count);
        out.I32(entry.owner);
        out.I32(entry.enchanted);
    }
    for (const int32_t id : inventory.quick) {
        out.I32(id);
    }
    for (const int32_t id : inventory.equipped) {
        out.I32(id);
    }
}

bool iReadInventory(KzByteReader& in, KzSaveImage& image, std::string& error) {
    KzSavedInventory& inventory = image.inventory;
    // 4 * (9 + 5) = 56 bytes for the two fixed arrays behind the entries.
    constexpr size_t kSlotBytes = 4 * (KzSavedInventory::kQuickSlots + KzSavedInventory::kEquipSlots);
    const uint32_t count = in.U32();
    // The test against kSlotBytes must come before the subtraction, which is unsigned and would
    // wrap. With 88 bytes left, (88 - 56) / 16 allows at most 2 entries. A count that is too small
    // passes here, but leaves bytes over, and the section decoder refuses those.
    if (!in.Ok() || in.Remaining() < kSlotBytes || count > (in.Remaining() - kSlotBytes) / 16) {
        error = "inventory: bad entry count";
        return false;
    }
    inventory.entries.resize(count);
    for (KzSavedItem& entry : inventory.entries) {
        entry.item = in.I32();
        entry.count = in.I32();
        entry.owner = in.I32();
        entry.enchanted = in.I32();
    }
    for (int32_t& id : inventory.quick) {
        id = in.I32();
    }
    for (int32_t& id : inventory.equipped) {
        id = in.I32();
    }
    return in.Ok();
}

void iWriteOverland(const KzSaveImage& image, KzByteWriter& out) {
    iWriteBytes(image.overland, out);
}

bool iReadOverland(KzByteReader& in, KzSaveImage& image, std::string& error) {
    return iReadBytes(in, image.overland, KzSaveImage::kMostOverland, error, "overland map state");
}

void iWritePlace(const KzSaveImage& image, KzByteWriter& out) {
    const KzSavedPlace& place = image.place;
    out.I32(place.room);
    out.I32(place.view);
    out.F64(place.heroPosition.x);
    out.F64(place.heroPosition.y);
    out.F64(place.heroPosition.z);
    out.F64(place.heroHeading);
    out.I32(place.heroRegion);
    out.I32(place.onOverlandMap);
}

bool iReadPlace(KzByteReader& in, KzSaveImage& image, std::string& error) {
    KzSavedPlace& place = image.place;
    place.room = in.I32();
    place.view = in.I32();
    place.heroPosition.x = KzReadF64(in);
    place.heroPosition.y = KzReadF64(in);
    place.heroPosition.z = KzReadF64(in);
    place.heroHeading = KzReadF64(in);
    place.heroRegion = in.I32();
    place.onOverlandMap = in.I32();
    // No reason is given for a short section; KzDecodeSomeSections then supplies its "does not
    // fit" text.
    if (!in.Ok()) {
        return false;
    }
    // The pose ends in screen positions and table indices: no NaN or infinity.
    for (const double v :
         {place.heroPosition.x, place.heroPosition.y, place.heroPosition.z, place.heroHeading}) {
        if (!std::isfinite(v)) {
            error = "hero position is not a finite number";
            return false;
        }
    }
    return true;
}

// The sections in file order.
constexpr KzSection<KzSaveImage> kSections[] = {
    {"GSTB", iWriteState, iReadState},       {"HERO", iWriteHero, iReadHero},
    {"SLOT", iWriteSlots, iReadSlots},       {"WRLD", iWriteWorld, iReadWorld},
    {"ROOM", iWriteRoom, iReadRoom},         {"INVT", iWriteInventory, iReadInventory},
    {"OMAP", iWriteOverland, iReadOverland}, {"PLAY", iWritePlace, iReadPlace},
};

} // namespace

// "GSTB" gives 1, "HERO" 2, "SLOT" 4 and so on by table position. The bits live only in memory, as
// the file identifies sections by tag, but the table's order is also the order the decoder
// demands.
uint32_t KzSaveGame::SectionOf(const char* tag) {
    for (size_t i = 0; i < std::size(kSections); ++i) {
        if (tag != nullptr && std::strcmp(tag, kSections[i].tag) == 0) {
            return 1u << i;
        }
    }
    return 0;
}

uint32_t KzSaveGame::AllSections() {
    return KzAllSections(std::size(kSections));
}

// A section outside the set is left out altogether, not written empty.
std::vector<uint8_t> KzSaveGame::Encode(const KzSaveImage& image, uint32_t present) {
    return KzEncodeSections(kSections, image, present & AllSections());
}

// Accepts every section of the table and insists on none, unlike Load, which goes by the
// providers. After a failure found still tells which sections were read before it.
bool KzSaveGame::Decode(const uint8_t* data, size_t size, KzSaveImage& image, std::string& error,
                        uint32_t* found) {
    uint32_t read = 0;
    const bool ok =
        KzDecodeSomeSections(kSections, data, size, "saved game", AllSections(), image, read, error);
    if (found != nullptr) {
        *found = read;
    }
    return ok;
}

// An unknown tag gives section 0 and removes nothing, because AddProvider lets no such provider
// in.
void KzSaveGame::RemoveProvider(const char* tag) {
    const uint32_t section = SectionOf(tag);
    std::erase_if(providers, [section](const KzSaveProvider& p) { return SectionOf(p.tag) == section; });
    sections &= ~section;
}

// The order of adding is the order of gathering, checking and applying. The tag and context
// pointers are kept, so what they point to must last until RemoveProvider.
bool KzSaveGame::AddProvider(const KzSaveProvider& provider) {
    const uint32_t section = SectionOf(provider.tag);
    if (section == 0 || (sections & section) != 0) {
        return false;
    }
    providers.push_back(provider);
    sections |= section;
    return true;
}

// Gives an empty string when no plain name remains, which the caller has to test for before using
// the path.
std::string KzSaveGame::SavePath(const std::string& name) {
    const std::string plain = PlatPlainName(name);
    return plain.empty() ? std::string() : "Saved Games\\" + plain + ".SAV";
}

// Parts without a gather callback keep the image's defaults. A failure sets no reason here; SaveTo
// chooses one from the outcome of the replacement.
int32_t KzSaveGame::Save(KzFile& file) {
    KzSaveImage image;
    for (const KzSaveProvider& provider : providers) {
        if (provider.gather != nullptr) {
            provider.gather(provider.context, image);
        }
    }
    const std::vector<uint8_t> bytes = Encode(image, sections);
    return file.Write(static_cast<int32_t>(bytes.size()), bytes.data()) == 0 ? 0 : 1;
}

int32_t KzSaveGame::Load(KzFile& file) {
    lastError.clear();
    const int32_t length = file.Length();
    // A negative length is caught before the cast would make it huge, and the limit of 16777216
    // bytes holds before the buffer is allocated.
    if (length < 0 || static_cast<size_t>(length) > kMostFileSize) {
        lastError = "saved game is too large";
        return 1;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    if (file.Seek(0, 0) != 0 || (length > 0 && file.Read(length, bytes.data()) != 0)) {
        lastError = "saved game could not be read";
        return 1;
    }
    KzSaveImage image;
    uint32_t found = 0;
    // Passing the owned sections as the readable set refuses a file with a section nobody here
    // owns; the loop below covers the opposite case.
    if (!KzDecodeSomeSections(kSections, bytes.data(), bytes.size(), "saved game", sections, image, found,
                              lastError)) {
        return 1;
    }
    for (size_t i = 0; i < std::size(kSections); ++i) {
        // Owned but not found: with sections 1011 and found 0011 in binary, bit 3 remains and
        // "WRLD" is reported missing.
        if ((sections & ~found & (1u << i)) != 0) {
            lastError = std::string("saved game: section ") + kSections[i].tag + " missing";
            return 1;
        }
    }
    // All checks run before anything is applied, since a refusal between two applies would leave
    // the game half loaded. Each check sees the whole decoded image, not just its own section.
    for (const KzSaveProvider& provider : providers) {
        if (provider.check != nullptr && !provider.check(provider.context, image, lastError)) {
            return 1;
        }
    }
    // From here on there is no way to refuse: reset and apply return nothing, so whatever can be
    // wrong with an image has to be found by a reader or a check.
    if (reset != nullptr) {
        reset(resetContext);
    }
    for (const KzSaveProvider& provider : providers) {
        if (provider.apply != nullptr) {
            provider.apply(provider.context, image);
        }
    }
    return 0;
}

// A successful write leaves lastError untouched, so the text belongs to this call only when 1 is
// returned.
int32_t KzSaveGame::SaveTo(const std::string& dosPath) {
    switch (KzReplaceFile(dosPath, [this](KzFile& file) { return Save(file); })) {
    case KzReplaceResult::Written:
        return 0;
    case KzReplaceResult::NoPlace:
        lastError = "no place to write the saved game";
        break;
    case KzReplaceResult::NotCreated:
        lastError = "the saved game could not be created";
        break;
    case KzReplaceResult::NotWritten:
        lastError = "the saved game could not be written";
        break;
    }
    return 1;
}

int32_t KzSaveGame::LoadFrom(const std::string& dosPath) {
    KzFile file;
    if (file.Open(dosPath.c_str(), 0, 0) != 0) {
        lastError = "no such saved game";
        return 1;
    }
    return Load(file);
}

// The context is the address of the pointer, followed anew at each save or load, so the block may
// be replaced in between. The pointer variable must outlive the provider and point to a block
// whenever a callback runs. The const_cast only fits it into void*; the callbacks cast it back to
// const.
KzSaveProvider KzGameStateProvider(GameStateBlock* const* block) {
    KzSaveProvider provider;
    provider.tag = "GSTB";
    provider.gather = [](void* context, KzSaveImage& image) {
        image.state = **static_cast<GameStateBlock* const*>(context);
    };
    provider.apply = [](void* context, const KzSaveImage& image) {
        **static_cast<GameStateBlock* const*>(context) = image.state;
    };
    provider.context = const_cast<GameStateBlock**>(block);
    return provider;
}

// Here the context is the slots object itself, which therefore has to stay at its address while
// the provider is registered. Applying replaces all slots, including those the file did not
// mention.
KzSaveProvider KzStateSlotsProvider(KzStateSlots* slots) {
    KzSaveProvider provider;
    provider.tag = "SLOT";
    provider.gather = [](void* context, KzSaveImage& image) {
        image.slots = *static_cast<KzStateSlots*>(context);
    };
    provider.apply = [](void* context, const KzSaveImage& image) {
        *static_cast<KzStateSlots*>(context) = image.slots;
    };
    provider.context = slots;
    return provider;
}
