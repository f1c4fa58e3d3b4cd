// Tables of contents: the entries that tie reference IDs to file positions,
// their reading and writing, the resolution of References and
// ExternalReferences, and the recording of objects read and written.
#include "lib3d/metafile/TableOfContents.h"
#include "lib3d/core/EiSceneLeaf.h"
#include "lib3d/metafile/ClassIO.h"
#include "lib3d/metafile/LocalTypes.h"
#include "lib3d/metafile/Primitives.h"
#include "lib3d/metafile/Reader.h"
#include "lib3d/metafile/SortedArray.h"
#include "lib3d/metafile/SplayTree.h"
#include "lib3d/metafile/Storage.h"
#include "lib3d/metafile/StorageKinds.h"
#include "lib3d/metafile/Writer.h"
#include "platform/fdio/PlatFd.h"
#include "platform/files/PlatFileSystem.h"

#include <cstring>
#include <string>

namespace {

// The fixed part of a table in binary: the 8-byte next-table pointer and five 4-byte numbers. An
// entry is a 4-byte ID, an 8-byte location and a 4-byte class type. iTable_Write must put out
// exactly these sizes.
constexpr TVxUns32 kTableDataSize = 28;
constexpr TVxUns32 kEntrySize = 16;
// References resolved inside references, and files opened by external
// references inside external references.
constexpr TVxUns32 kMaxResolveDepth = 16;
// Counts the places in gExternalChain, which holds the referring file as well as the files opened
// from it.
constexpr TVxUns32 kMaxExternalDepth = 8;

// Usable is 0, so a zeroed entry starts usable. Invalid is set when the location cannot be
// reached, and spares later references another attempt.
enum : TVxUns32 { kEntryUsable = 0, kEntryInvalid = 1 };

// One object of the file. The node must stay the first member: the tree hands out node pointers
// that are cast straight to iEntry.
struct iEntry {
    TVxTreeNode node;
    TVxUns32 state;
    ObjectClass* theClass;
    Object* object; // a reference, or none
    // The object's edit index when it was taken. A different index later means the object was
    // changed and no longer stands for what the file holds.
    TVxUns32 editIndex;
    // 0 means that no ID was given; such entries stay out of the ID array and of the table
    // written.
    TVxUns32 referenceID;
    EiFilePointer* location;
    Object* reference; // the cached Reference, or none
    // Makes the written table list the entry as an ExternalReference instead of under the object's
    // own class.
    TVxBoolean externalMark;
};

// Instance data of a TableOfContents.
struct iTable {
    // The tree owns the entries; ids below points into it, so the array must be dropped or rebuilt
    // whenever entries are freed.
    TVxTree* entries;
    EiFilePointer* nextTable;
    // Set once the table has been read or written. New entries then go to another table.
    TVxUns32 done;
    // The next ID to give. Lookups also use it as a bound: an ID at or above it is not searched
    // for.
    TVxUns32 referenceSeed;
    // Starts at -1 and is carried on from table to table. Types below 0 are local to their file.
    TVxInt32 typeSeed;
    TVxUns32 entryType;
    TVxUns32 entrySize;
    TVxUns32 entryCount;
    iEntry** ids; // by reference ID, ascending
    TVxUns32 idCapacity;
};

} // namespace

// The tables of a file in the order they were made, and the resolution state.
struct EiTocState {
    // Each table here is a reference held by the state; current merely points at one of them.
    Object** tables;
    TVxUns32 count;
    TVxUns32 capacity;
    Object* current; // no reference of its own
    // Set when a search found no further table, so that later unknown IDs do not walk the whole
    // file again.
    TVxBoolean noMoreTables;
    TVxUns32 firstObject; // where the objects after the header start
    TVxBoolean listing;   // external references are listed, not resolved
    // The number of IDs in resolving, which works as a stack of the references now being followed.
    TVxUns32 depth;
    TVxUns32 resolving[kMaxResolveDepth];
    // Where tables were read, so that a chain of next-table pointers that
    // comes back to one is not read again for ever.
    TVxUns32* readAt;
    TVxUns32 readCount;
    TVxUns32 readCapacity;
};

namespace {

// The three classes are set by the register functions below, and private data is looked up through
// them, so registration has to come first.
ObjectClass* gTableClass = nullptr;
ObjectClass* gReferenceClass = nullptr;
ObjectClass* gExternalClass = nullptr;

// The files being opened by external references, innermost last, so that a
// chain that comes back to one of them is refused.
struct iOpenFile {
    unsigned long long device;
    unsigned long long inode;
};
// Shared by all files, because each external reference opens another file object with a resolution
// state of its own.
iOpenFile gExternalChain[kMaxExternalDepth];
TVxUns32 gExternalDepth = 0;

iTable* iData(Object* table) {
    return static_cast<iTable*>(EiObject_GetPrivate(table, gTableClass));
}

EiTocState* iState(TVxFileObject file) {
    return EiFile_Private(file)->toc;
}

// The entries rely on reference counts and edit indexes, which shared objects have; others are not
// recorded.
bool iIsShared(const Object* object) {
    return object->theClass->typePath[0] == kVxObjectTypeShared;
}

bool iIsText(TVxFileObject file) {
    return EiFile_Private(file)->form == kVxFileForm_Text;
}

// ---------------------------------------------------------------------------
// Entries and their trees

int iByName(const void* key, const TVxTreeNode* node) {
    // A pointer without a name compares as the empty string.
    const char* a = static_cast<const iEntry*>(key)->location->name;
    const char* b = reinterpret_cast<const iEntry*>(node)->location->name;
    return std::strcmp(a != nullptr ? a : "", b != nullptr ? b : "");
}

int iByPosition(const void* key, const TVxTreeNode* node) {
    const TVxUns64 a = static_cast<const iEntry*>(key)->location->position;
    const TVxUns64 b = reinterpret_cast<const iEntry*>(node)->location->position;
    // Compared rather than subtracted, since a difference of 64-bit positions may not fit an int.
    return a < b ? -1 : a > b ? 1 : 0;
}

int iByID(const void* key, const TVxTreeNode* node) {
    const TVxUns32 a = static_cast<const iEntry*>(key)->referenceID;
    const TVxUns32 b = reinterpret_cast<const iEntry*>(node)->referenceID;
    return a < b ? -1 : a > b ? 1 : 0;
}

int iByObject(const void* key, const TVxTreeNode* node) {
    // Ordered by address. The entry holds a reference to its object, so the address cannot pass to
    // another object while the entry is in the tree.
    const auto a = reinterpret_cast<uintptr_t>(static_cast<const iEntry*>(key)->object);
    const auto b = reinterpret_cast<uintptr_t>(reinterpret_cast<const iEntry*>(node)->object);
    return a < b ? -1 : a > b ? 1 : 0;
}

// Drops what the entry holds but not the record itself; the fields are cleared so that a second
// release finds nothing.
void iReleaseEntry(iEntry* entry) {
    EiFilePointer_Release(entry->location);
    entry->location = nullptr;
    if (entry->object != nullptr)
        EiObject_Dispose(entry->object);
    entry->object = nullptr;
    if (entry->reference != nullptr)
        EiObject_Dispose(entry->reference);
    entry->reference = nullptr;
}

// The callback by which a tree empties its records. The memory of the record is freed separately,
// as iTable_Read does for an entry it has taken out of a tree.
void iFreeEntry(void* record) {
    iReleaseEntry(static_cast<iEntry*>(record));
}

// The order of a file's trees: text read by label name, binary read by
// position, written by object identity (by ID in Stream mode).
TVxTree* iNewTree(TVxFileObject file) {
    // The order decides which field of a search key must be filled: iFindLocation works on the
    // trees of files read, EiToc_FindWritten on those ordered by object.
    const TVxFileData* data = EiFile_Private(file);
    TVxTreeCompare compare;
    if (data->writer != nullptr)
        compare = (data->mode & kVxFileModeStream) ? iByID : iByObject;
    else
        compare = data->form == kVxFileForm_Text ? iByName : iByPosition;
    return EiTree_New(sizeof(iEntry), compare, iFreeEntry);
}

// Makes object the one the entry holds, or none when null. For the object already held nothing
// changes, not even the recorded edit index, so an edit made since is still noticed.
void iHold(iEntry* entry, Object* object) {
    if (entry->object == object)
        return;
    if (entry->object != nullptr)
        EiObject_Dispose(entry->object);
    entry->object = object != nullptr ? EiShared_GetReference(object) : nullptr;
    entry->editIndex = object != nullptr ? EiShared_GetData(object)->editIndex : 0;
}

// ---------------------------------------------------------------------------
// The TableOfContents class

TVxStatus iTable_New(TVxObject, void* privateData, const void*) {
    *static_cast<iTable*>(privateData) = iTable{};
    // -1 tells iWriteTable that no local type was used. IDs start at 1 because 0 stands for no ID.
    static_cast<iTable*>(privateData)->typeSeed = -1;
    static_cast<iTable*>(privateData)->referenceSeed = 1;
    return 1;
}

void iTable_Delete(TVxObject, void* privateData) {
    auto* table = static_cast<iTable*>(privateData);
    EiFilePointer_Release(table->nextTable);
    // Deleting the tree frees the entries; the ID array has just pointers to them, so only its own
    // memory is freed after it.
    if (table->entries != nullptr)
        EiTree_Delete(table->entries);
    EiMem_Free(table->ids);
    *table = iTable{};
}

const void* iTable_Peek(TVxObject object) {
    return iData(object);
}

// A new table after the others, continuing their seeds; it becomes current.
Object* iAddTable(TVxFileObject file) {
    EiTocState* state = iState(file);
    // Capacity is raised before the table is made, so that a table once made can be stored without
    // a further failure.
    if (state->count == state->capacity) {
        void* tables = state->tables;
        if (!EiArray_Resize(&tables, state->capacity + 4, sizeof(Object*)))
            return nullptr;
        state->tables = static_cast<Object**>(tables);
        state->capacity += 4;
    }
    Object* table = EiObjectHierarchy_NewObject(gTableClass, nullptr);
    if (table == nullptr)
        return nullptr;
    iTable* made = iData(table);
    made->entries = iNewTree(file);
    if (made->entries == nullptr) {
        EiObject_Dispose(table);
        return nullptr;
    }
    // Carrying the seeds on keeps IDs and local types distinct across the tables of one file: if
    // the last table would give ID 12 next, the new one starts at 12.
    if (state->current != nullptr) {
        made->referenceSeed = iData(state->current)->referenceSeed;
        made->typeSeed = iData(state->current)->typeSeed;
    }
    state->tables[state->count++] = table;
    state->current = table;
    return table;
}

// The table that takes new entries. When the current one has been read or written already, another
// is started after it.
iTable* iCurrentNotDone(TVxFileObject file) {
    EiTocState* state = iState(file);
    if (state->current == nullptr || iData(state->current)->done)
        if (iAddTable(file) == nullptr)
            return nullptr;
    return iData(state->current);
}

// Inserts an entry into the ID array: 1, or 0 when its ID is there, -1
// when memory runs out.
int iInsertID(iTable* table, iEntry* entry) {
    // Finds the first place whose ID is not below the new one. For 7 among 2, 5, 9 the middle 5
    // moves lo to 2, the 9 sets hi to 2, and 7 goes in before 9.
    TVxUns32 lo = 0, hi = table->entryCount;
    while (lo < hi) {
        const TVxUns32 mid = lo + (hi - lo) / 2;
        if (table->ids[mid]->referenceID < entry->referenceID)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo < table->entryCount && table->ids[lo]->referenceID == entry->referenceID)
        return 0;
    if (table->entryCount == table->idCapacity) {
        // Starts at 8 and doubles. A doubling that wraps around 32 bits is not above the old
        // capacity and counts as out of memory.
        const TVxUns32 capacity = table->idCapacity < 8 ? 8 : table->idCapacity * 2;
        if (capacity <= table->idCapacity)
            return -1;
        void* ids = table->ids;
        if (!EiArray_Resize(&ids, capacity, sizeof(iEntry*)))
            return -1;
        table->ids = static_cast<iEntry**>(ids);
        table->idCapacity = capacity;
    }
    EiArray_InsertAt(table->ids, table->entryCount, sizeof(iEntry*), &entry, lo);
    ++table->entryCount;
    return 1;
}

iEntry* iFindIDIn(const iTable* table, TVxUns32 id) {
    // The seed test comes before the search: with seed 10, ID 10 is answered as not found even if
    // an entry lists it.
    if (table->ids == nullptr || table->referenceSeed <= id)
        return nullptr;
    TVxUns32 lo = 0, hi = table->entryCount;
    while (lo < hi) {
        const TVxUns32 mid = lo + (hi - lo) / 2;
        if (table->ids[mid]->referenceID < id)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < table->entryCount && table->ids[lo]->referenceID == id ? table->ids[lo] : nullptr;
}

iEntry* iFindID(EiTocState* state, TVxUns32 id) {
    // Tables are searched in the order they were made, so where two of them list the same ID the
    // earlier one answers.
    for (TVxUns32 t = 0; t < state->count; ++t)
        if (iEntry* entry = iFindIDIn(iData(state->tables[t]), id))
            return entry;
    return nullptr;
}

iEntry* iFindLocation(EiTocState* state, EiFilePointer* location) {
    // Only the location is filled, because the trees of a file being read compare nothing else:
    // the name in text, the position in binary.
    iEntry key{};
    key.location = location;
    for (TVxUns32 t = 0; t < state->count; ++t)
        if (auto* entry = static_cast<iEntry*>(EiTree_Find(iData(state->tables[t])->entries, &key)))
            return entry;
    return nullptr;
}

// A class as the type of an object header: its type in binary, its name in text.
TVxStatus iClassType_Write(ObjectClass* objectClass, TVxFileObject file) {
    TVxFileData* data = EiFile_Private(file);
    if (data->form != kVxFileForm_Text)
        return EiInt32_Write(objectClass != nullptr ? EiObjectClass_GetLeafType(objectClass) : 0, file);
    // Text charges the same 4 bytes as the binary type, so an object's size does not depend on the
    // form.
    if (!EiFile_TakeForWrite(data, 4))
        return 0;
    return EiText_WriteFormatted(file, "%s ", objectClass != nullptr ? objectClass->name : "Unknown");
}

// A class that is not known gives null but still succeeds, so one strange type does not spoil the
// whole table. A failure means that the data could not be read.
TVxStatus iClassType_Read(ObjectClass** objectClass, TVxFileObject file) {
    *objectClass = nullptr;
    TVxFileData* data = EiFile_Private(file);
    if (data->form == kVxFileForm_Text) {
        char name[kVxStringBufferSize + 2];
        if (!EiFile_TakeForRead(data, 4) || !EiText_ReadToken(file, "%s", name))
            return 0;
        *objectClass = EiObjectHierarchy_FindClassByName(name);
        return 1;
    }
    TVxInt32 type;
    if (!EiInt32_Read(&type, file))
        return 0;
    EiObjectHeader header{};
    header.type = type;
    // A negative type is an index private to this file and goes through its local types; the
    // others are looked up among the registered classes.
    if (type < 0)
        EiLocalType_Resolve(file, &header);
    else
        header.theClass = EiObjectHierarchy_FindClassByType(type);
    *objectClass = header.unknown ? nullptr : header.theClass;
    return 1;
}

// A table read: the entries listed take the objects read in sequence before
// it at their locations; those left over go to a new current table.
TVxObject iTable_Read(TVxFileObject file) {
    iTable* table = iCurrentNotDone(file);
    if (table == nullptr)
        return nullptr;
    EiTocState* state = iState(file);
    // Remembered now, because iAddTable further down may make another table current, while this
    // one is the object to return.
    Object* tableObject = state->current;
    // Entries are collected in a separate tree, which takes the place of the table's own after the
    // whole list has been read.
    TVxTree* tree = iNewTree(file);
    if (tree == nullptr)
        return nullptr;
    EiFilePointer* next = nullptr;
    TVxUns32 seed, entryType, entrySize, count;
    TVxInt32 typeSeed;
    // The fields come in the order in which iTable_Write puts them out.
    bool ok = EiFilePointer_Read(&next, file) && EiUns32_Read(&seed, file) && EiInt32_Read(&typeSeed, file) &&
              EiUns32_Read(&entryType, file) && EiUns32_Read(&entrySize, file) && EiUns32_Read(&count, file);
    if (ok) {
        // Type 0 entries hold an ID and a location, 12 bytes; type 1 entries add the class, 16
        // bytes. With any other type number the size decides which of the two is meant.
        if (entryType == 0 && entrySize != 12) {
            EiError_Post(kVxErrorInvalidFileData,
                         "iTOC_Read: Resolve type: Type/Size in entry type is skewed!");
            ok = false;
        } else if (entryType == 1 && entrySize != 16) {
            EiError_Post(kVxErrorInvalidFileData,
                         "iTOC_Read: Typed type: Type/Size in entry type is skewed!");
            ok = false;
        } else if (entryType > 1) {
            if (entrySize == 12) {
                entryType = 0;
            } else if (entrySize == 16) {
                entryType = 1;
            } else {
                EiError_Post(kVxErrorInvalidFileData, "iTOC_Read: Unknown Type and Size in TOC!");
                ok = false;
            }
        }
    }
    // The entries must be in the object before they are walked.
    if (ok && !iIsText(file) && uint64_t(count) * entrySize > EiFile_Private(file)->bytesLeft) {
        EiError_Post(kVxErrorReadBeyondObjectData, nullptr);
        ok = false;
    }
    for (TVxUns32 i = 0; ok && i < count; ++i) {
        TVxUns32 id;
        EiFilePointer* location = nullptr;
        ObjectClass* theClass = nullptr;
        if (!EiUns32_Read(&id, file) || !EiFilePointer_Read(&location, file) ||
            (entryType == 1 && !iClassType_Read(&theClass, file))) {
            EiFilePointer_Release(location);
            ok = false;
            break;
        }
        // An entry found by location belongs to an object that was already read in sequence.
        // Matching the two lets a reference return that object instead of reading a second copy.
        iEntry key{};
        key.location = location;
        auto* entry = static_cast<iEntry*>(EiTree_Find(table->entries, &key));
        TVxBoolean found = kVxFalse;
        if (entry != nullptr) {
            // The record itself moves from the old tree to the new one with the object it holds.
            // If the new tree has that location already, its entry is kept and the moved one is
            // freed.
            EiTree_Remove(table->entries, entry);
            iEntry* moved = entry;
            entry = static_cast<iEntry*>(EiTree_Insert(tree, moved, kVxFalse, &found));
            if (found) {
                iFreeEntry(moved);
                EiMem_Free(moved);
            }
            // The entry has a location of its own, so the one just read is let go.
            EiFilePointer_Release(location);
            if (theClass != nullptr && entry->theClass != nullptr && entry->theClass != theClass)
                EiWarning_Post(kVxWarningTOCMismatch, "TOC objectclass doesn't match object");
            else if (entry->theClass == nullptr)
                entry->theClass = theClass;
        } else {
            // Nothing read so far stands at this location. The tree copies the key and the copy
            // takes over the location, which is why it is released here only when no new entry was
            // made.
            key.theClass = theClass;
            entry = static_cast<iEntry*>(EiTree_Insert(tree, &key, kVxTrue, &found));
            if (entry == nullptr || found) {
                EiFilePointer_Release(location);
                if (entry == nullptr) {
                    ok = false;
                    break;
                }
            }
        }
        entry->referenceID = id;
        // Entries with ID 0 stay in the tree but out of the ID array. For a repeated ID the error
        // is posted and reading goes on; the first entry listed under it keeps it.
        const int inserted = id != 0 ? iInsertID(table, entry) : 1;
        if (inserted < 0)
            ok = false;
        else if (inserted == 0)
            EiError_Post(kVxErrorInvalidFileData, "Duplicate TOC id found in file");
    }
    if (!ok) {
        // Entries already moved go with the new tree. The ID array points into that tree, so it
        // must be emptied as well.
        EiTree_Delete(tree);
        EiFilePointer_Release(next);
        EiMem_Free(table->ids);
        table->ids = nullptr;
        table->idCapacity = 0;
        table->entryCount = 0;
        return nullptr;
    }
    table->nextTable = next;
    // The seeds must be stored before iAddTable runs below, since the table added there copies
    // them from this one.
    table->referenceSeed = seed;
    table->typeSeed = typeSeed;
    table->entryType = entryType;
    table->entrySize = entrySize;
    table->done = 1;
    TVxTree* old = table->entries;
    table->entries = tree;
    // What is left in the old tree are objects read but not listed. Their tree replaces the empty
    // one of a new table, where locations can still be found; without a new table they are
    // dropped.
    if (EiTree_IsEmpty(old)) {
        EiTree_Delete(old);
    } else if (Object* rest = iAddTable(file)) {
        EiTree_Delete(iData(rest)->entries);
        iData(rest)->entries = old;
    } else {
        EiTree_Delete(old);
    }
    // The state keeps its own reference to the table, and the caller gets another.
    return EiShared_GetReference(tableObject);
}

// The order of the fields must match iTable_Read, and the sizes must add up to what iWriteTable
// announced.
TVxStatus iTable_Write(const void* record, TVxFileObject file) {
    const auto* table = static_cast<const iTable*>(record);
    if (!EiFilePointer_Write(table->nextTable, file) || !EiComment_Write("next TOC", file) ||
        !EiUns32_Write(table->referenceSeed, file) || !EiComment_Write("reference seed", file) ||
        !EiInt32_Write(table->typeSeed, file) || !EiComment_Write("typeSeed", file) ||
        !EiUns32_Write(table->entryType, file) || !EiComment_Write("tocEntryType", file) ||
        !EiUns32_Write(table->entrySize, file) || !EiComment_Write("tocEntrySize", file) ||
        !EiUns32_Write(table->entryCount, file) || !EiComment_Write("nEntries", file))
        return 0;
    // Entries go out by ascending ID. ids was rebuilt by iWriteTable just before, and entries
    // without an ID are not in it.
    for (TVxUns32 i = 0; i < table->entryCount; ++i) {
        const iEntry* entry = table->ids[i];
        ObjectClass* type = entry->externalMark ? gExternalClass : entry->theClass;
        if (!EiUns32_Write(entry->referenceID, file) || !EiFilePointer_Write(entry->location, file) ||
            !iClassType_Write(type, file) || !EiText_WriteNewLine(file))
            return 0;
    }
    return 1;
}

// There is no traverse method here: iWriteTable submits the table's record to the writer itself.
TVxFunctionPointer iTable_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(iTable_New);
    case kVxXMethodTypeObjectDelete:
        return EiMethod_From(iTable_Delete);
    case kVxXMethodTypeObjectPeek:
        return EiMethod_From(iTable_Peek);
    case kEiMethodTypeRead:
        return EiMethod_From(iTable_Read);
    case kEiMethodTypeWrite:
        return EiMethod_From(iTable_Write);
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------------------
// Resolution

// Seeks to an entry's location: a position inside the file, or a label.
TVxStatus iSeekTo(TVxFileObject file, EiFilePointer* location) {
    TVxFileData* data = EiFile_Private(file);
    // A name-less text pointer (">") leads nowhere, as a binary 0 does.
    if (data->form == kVxFileForm_Text && location->kind != kEiFilePointerLocated)
        return location->name != nullptr && location->name[0] != 0 && EiText_SeekLabel(file, location);
    TVxUns32 size;
    // Position 0 means nowhere. The test against the size also ensures that the 64-bit position
    // fits the 32-bit offset of the seek.
    if (location->kind != kEiFilePointerLocated || location->position == 0 ||
        !EiStorage_GetSize(data->storage, &size) || location->position >= size)
        return 0;
    return EiStorage_Seek(data->storage, 0, TVxUns32(location->position));
}

// Reads the one object at the storage's position, in a reader state of its own.
Object* iReadOneThere(TVxFileObject file) {
    // The state pushed here keeps the containers of the surrounding read apart from this one. The
    // storage position is not put back; the callers do that.
    if (!EiFile_PushReadState(file))
        return nullptr;
    Object* object = nullptr;
    if (!EiFile_ReadNext(file, kEiReadOne, &object))
        object = nullptr;
    EiFile_PopReadState(file);
    return object;
}

// The pointer that leads to a table: the header's for the first, the
// previous table's next-table pointer for the others.
EiFilePointer* iPointerTo(TVxFileObject file, TVxUns32 index) {
    EiTocState* state = iState(file);
    if (index == 0) {
        const EiFileHeader* header = EiFile_Private(file)->header;
        return header != nullptr ? header->tableOfContents : nullptr;
    }
    return index <= state->count ? iData(state->tables[index - 1])->nextTable : nullptr;
}

// The type of the object at a position, where the storage stays.
TVxObjectType iTypeAt(TVxFileObject file, TVxUns32 position) {
    // Answers 0 when no type can be read. A storage failure while looking just means that nothing
    // is there, so its error is cleared.
    TVxFileData* data = EiFile_Private(file);
    TVxObjectType type = 0;
    if (EiStorage_Seek(data->storage, 0, position) && EiFile_PushReadState(file)) {
        type = EiFile_PeekType(file, kVxFalse);
        EiFile_PopReadState(file);
    }
    if (type == 0 && EiError_Get() == kVxErrorStorageIOFailed)
        EiError_Clear();
    EiStorage_Seek(data->storage, 0, position);
    return type;
}

// Reads a table of contents not read yet at a position.
bool iReadTableAt(TVxFileObject file, TVxUns32 position) {
    EiTocState* state = iState(file);
    for (TVxUns32 i = 0; i < state->readCount; ++i) {
        if (state->readAt[i] == position)
            return false;
    }
    if (state->readCount == state->readCapacity) {
        void* grown = state->readAt;
        if (!EiArray_Resize(&grown, state->readCapacity + 8, sizeof(TVxUns32)))
            return false;
        state->readAt = static_cast<TVxUns32*>(grown);
        state->readCapacity += 8;
    }
    // Anything but a table is refused before its position is noted, and the storage is back at the
    // position for the caller to go on from.
    if (iTypeAt(file, position) != kEiTypeTableOfContents)
        return false;
    // Noted before the read, so that a table which fails to read, or whose reading leads back
    // here, is not tried again.
    state->readAt[state->readCount++] = position;
    Object* table = iReadOneThere(file);
    if (table == nullptr)
        return false;
    // iTable_Read has already filed the table in the state, so the reference returned is not
    // needed.
    EiObject_Dispose(table);
    return true;
}

// Reads the next table of the file: where the pointer that leads to it
// says, else the first one not read yet met walking the file; false when
// there is none.
bool iFindNextTable(TVxFileObject file) {
    EiTocState* state = iState(file);
    if (state->noMoreTables)
        return false;
    TVxFileData* data = EiFile_Private(file);
    TVxUns32 index = 0;
    // The first table not done is the one that the next read will fill, so its index also picks
    // the pointer to follow.
    while (index < state->count && iData(state->tables[index])->done)
        ++index;
    if (EiFilePointer* pointer = iPointerTo(file, index)) {
        TVxUns32 at;
        if (iSeekTo(file, pointer) && EiStorage_Tell(data->storage, &at) && iReadTableAt(file, at))
            return true;
        // A pointer that leads nowhere is not fatal, because the walk through the file below may
        // still find the table.
        if (EiError_Get() == kVxErrorStorageIOFailed || EiError_Get() == kVxErrorUnresolvableReference)
            EiError_Clear();
    }
    // The walk starts at the first object each time. Tables read earlier are passed over, as
    // iReadTableAt refuses their positions.
    TVxUns32 at = state->firstObject;
    bool found = false;
    for (;;) {
        TVxBoolean atEnd = kVxTrue;
        // In text the blanks are skipped first, so that at is where the object itself starts and
        // not the space before it.
        if (!EiStorage_Seek(data->storage, 0, at) ||
            (data->form == kVxFileForm_Text && EiText_SkipBlanks(data->storage) == 0) ||
            !EiStorage_IsEndOfFile(data->storage, &atEnd) || atEnd || !EiStorage_Tell(data->storage, &at))
            break;
        if (iReadTableAt(file, at)) {
            found = true;
            break;
        }
        TVxUns32 next = at;
        // Steps over one object in a reader state of its own. If the position does not move
        // forward the walk stops, as it would otherwise stay on the same object for ever.
        if (!EiFile_PushReadState(file))
            break;
        const TVxStatus skipped = EiFile_SkipNext(file, kEiSkipRaw) && EiStorage_Tell(data->storage, &next);
        EiFile_PopReadState(file);
        if (!skipped || next <= at)
            break;
        at = next;
    }
    if (EiError_Get() == kVxErrorStorageIOFailed)
        EiError_Clear();
    if (!found)
        state->noMoreTables = kVxTrue;
    return found;
}

// Entries get their IDs from a table that was read, so nothing is looked up until the first one is
// done. Further tables are read one at a time, just as long as the ID is not found.
iEntry* iFindEntry(TVxFileObject file, TVxUns32 id) {
    EiTocState* state = iState(file);
    for (;;) {
        if (state->count > 0 && iData(state->tables[0])->done)
            if (iEntry* entry = iFindID(state, id))
                return entry;
        if (!iFindNextTable(file))
            return nullptr;
    }
}

// The object an ID names, a new reference; none when it cannot be read.
// found tells whether the ID has an entry that the reference may name: an
// entry for an object enclosing the reading leaves the reference unresolved.
Object* iResolve(TVxFileObject file, TVxUns32 id, bool* found) {
    *found = false;
    TVxFileData* data = EiFile_Private(file);
    EiTocState* state = iState(file);
    TVxUns32 position = 0;
    // Finding the entry may read tables and the object may lie anywhere, so the position is kept
    // here and restored at the end on each path.
    EiStorage_Tell(data->storage, &position);
    Object* result = nullptr;
    iEntry* entry = iFindEntry(file, id);
    if (entry != nullptr) {
        *found = true;
        if (entry->state == kEntryInvalid) {
            EiWarning_Post(kVxWarningInvalidReference, "Invalid Reference");
        } else if (EiFile_IsBeingRead(file, entry->location) || EiFile_IsGathering(file, entry->object)) {
            // The object encloses the reading: the container around the
            // reference, the reference itself or a group gathering it. It
            // would come to hold itself, which no count ever frees.
            EiWarning_Post(kVxWarningInvalidReference, "Invalid Reference");
            *found = false;
        } else if (entry->object != nullptr &&
                   EiShared_GetData(entry->object)->editIndex == entry->editIndex) {
            // The object already read serves again while its edit index is unchanged. If it was
            // held at index 4 and is now at 5, the entry lets it go and the file's version is read
            // anew.
            result = EiShared_GetReference(entry->object);
        } else {
            if (entry->object != nullptr)
                iHold(entry, nullptr);
            if (!iSeekTo(file, entry->location)) {
                // Marked so that the next reference to this ID gets the warning at once instead of
                // another search. A failed read, in contrast, leaves the entry usable.
                entry->state = kEntryInvalid;
                EiWarning_Post(kVxWarningInvalidReference, "Invalid Reference");
                if (EiError_Get() == kVxErrorUnresolvableReference)
                    EiError_Clear();
            } else if ((result = iReadOneThere(file)) != nullptr) {
                // The entry may have been let go while reading; find it again.
                if (iEntry* again = iFindID(state, id)) {
                    iHold(again, result);
                    again->state = kEntryUsable;
                }
            }
        }
    }
    // Without this the caller would go on reading behind the referenced object instead of behind
    // the reference.
    EiStorage_Seek(data->storage, 0, position);
    return result;
}

bool iBeingResolved(const EiTocState* state, TVxUns32 id) {
    for (TVxUns32 i = 0; i < state->depth; ++i)
        if (state->resolving[i] == id)
            return true;
    return false;
}

// ---------------------------------------------------------------------------
// Reference

EiReferenceData* iReference(Object* reference) {
    return static_cast<EiReferenceData*>(EiObject_GetPrivate(reference, gReferenceClass));
}

TVxStatus iReference_New(TVxObject, void* privateData, const void* initData) {
    *static_cast<EiReferenceData*>(privateData) =
        initData != nullptr ? *static_cast<const EiReferenceData*>(initData) : EiReferenceData{};
    return 1;
}

const void* iReference_Peek(TVxObject object) {
    return iReference(object);
}

// The file is stored as a plain pointer and no reference to it is taken, so whoever uses it later
// must first check that it is alive.
Object* iReference_Make(TVxUns32 id, TVxFileObject file, TVxBoolean ofWriter = kVxFalse) {
    const EiReferenceData data{id, file, ofWriter};
    return EiObjectHierarchy_NewObject(gReferenceClass, &data);
}

// Gives the object named instead of the Reference where it can. The Reference itself is returned
// when the ID cannot be followed, and nothing when the ID has an entry whose object could not be
// read.
TVxObject iReference_Read(TVxFileObject file) {
    TVxUns32 id;
    if (!EiUns32_Read(&id, file))
        return nullptr;
    EiTocState* state = iState(file);
    // ID 0 names nothing, a file without tables has nowhere to look, and a Reference with
    // sub-objects must stay to carry them.
    if (id == 0 || state == nullptr || !EiFile_IsEndOfContainer(file, nullptr))
        return iReference_Make(id, file);
    // If the object with ID 5 contains a Reference to 5, the inner read finds 5 on the stack and
    // leaves it unresolved; otherwise the two would read each other without end.
    if (iBeingResolved(state, id) || state->depth >= kMaxResolveDepth) {
        EiWarning_Post(kVxWarningInvalidReference, "Invalid Reference");
        return iReference_Make(id, file);
    }
    state->resolving[state->depth++] = id;
    bool found;
    Object* object = iResolve(file, id, &found);
    // Must match the push above on every path, or the ID would stay refused for the rest of the
    // file.
    --state->depth;
    if (object != nullptr || found)
        return object;
    return iReference_Make(id, file);
}

// A Reference that was read and not resolved carries an ID of the file it
// came from, which in the file written names another object or nothing: it
// goes out as ID 0, which names nothing in any file.
TVxStatus iReference_Traverse(Object*, const void* record, Object* view) {
    // Static because the writer keeps the pointer until the record is written, after this function
    // has returned.
    static const EiReferenceData kNamesNothing{};
    const bool own = static_cast<const EiReferenceData*>(record)->ofWriter;
    return EiView_SubmitWriteData(view, 4, own ? record : &kNamesNothing, nullptr);
}

// Serves ExternalReference too, whose record is that of the Reference level.
TVxStatus iReference_Write(const void* record, TVxFileObject file) {
    return EiUns32_Write(static_cast<const EiReferenceData*>(record)->referenceID, file);
}

TVxFunctionPointer iReference_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(iReference_New);
    case kVxXMethodTypeObjectPeek:
        return EiMethod_From(iReference_Peek);
    case kEiMethodTypeRead:
        return EiMethod_From(iReference_Read);
    case kEiMethodTypeTraverse:
        return EiMethod_From(iReference_Traverse);
    case kEiMethodTypeWrite:
        return EiMethod_From(iReference_Write);
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------------------
// ExternalReference

// The ExternalReference's own level: the name of the other file.
struct iExternalName {
    Object* name; // a CString, or none
};

iExternalName* iExternal(Object* reference) {
    return static_cast<iExternalName*>(EiObject_GetPrivate(reference, gExternalClass));
}

// Takes just the name from the record; the ID and the file in it belong to the Reference level.
TVxStatus iExternal_New(TVxObject, void* privateData, const void* initData) {
    auto* level = static_cast<iExternalName*>(privateData);
    const auto* init = static_cast<const EiExternalReferenceData*>(initData);
    level->name = init != nullptr && init->name != nullptr ? EiShared_GetReference(init->name) : nullptr;
    return 1;
}

void iExternal_Delete(TVxObject, void* privateData) {
    auto* level = static_cast<iExternalName*>(privateData);
    if (level->name != nullptr)
        EiObject_Dispose(level->name);
    level->name = nullptr;
}

Object* iExternal_Make(TVxUns32 id, Object* name, TVxFileObject file) {
    const EiExternalReferenceData data{id, file, kVxFalse, name};
    return EiObjectHierarchy_NewObject(gExternalClass, &data);
}

// The path of the file a storage reads; empty when the storage is not a
// path (a memory block has no directory to look in).
std::string iPathOf(TVxStorageObject storage) {
    char path[1024];
    if (storage == nullptr || !EiObject_IsType(storage, kVxStorageTypeUnixPath) ||
        !EiUnixPathStorage_Get(storage, path))
        return {};
    return path;
}

// Files are compared by device and inode, so two paths that lead to the same file are recognised
// as one.
bool iInChain(const iOpenFile& identity) {
    for (TVxUns32 i = 0; i < gExternalDepth; ++i)
        if (gExternalChain[i].device == identity.device && gExternalChain[i].inode == identity.inode)
            return true;
    return false;
}

// The object an external reference names, read from the file of that plain
// name beside the referring one; none when it does not resolve there. A
// chain of files that comes back to one being read is refused.
Object* iExternal_Resolve(TVxFileObject file, TVxUns32 id, const char* name) {
    const std::string referring = iPathOf(EiFile_Private(file)->storage);
    const std::string plain = PlatPlainName(name);
    // One call may add two places, the referring file and the target. The first call takes the
    // depth from 0 to 2 and each nested one adds 1, so at depth 7 the next file is refused.
    if (referring.empty() || plain.empty() || gExternalDepth + 2 > kMaxExternalDepth)
        return nullptr;
    // The directory of the referring file, slash included, is put before the name: /a/b/main with
    // part gives /a/b/part. A path without a slash gives the name alone.
    const size_t slash = referring.rfind('/');
    const std::string path =
        (slash != std::string::npos ? referring.substr(0, slash + 1) : std::string()) + plain;
    iOpenFile self{}, target{};
    // A target that is not an existing regular file ends the attempt here, before anything is
    // opened.
    if (!PlatFd_RegularFileIdentity(path.c_str(), &target.device, &target.inode))
        return nullptr;
    // Kept so that one assignment at the end undoes however many places were added. In a nested
    // call the referring file is in the chain already, as the target of the outer one.
    const TVxUns32 depth = gExternalDepth;
    if (PlatFd_RegularFileIdentity(referring.c_str(), &self.device, &self.inode) && !iInChain(self))
        gExternalChain[gExternalDepth++] = self;
    Object* object = nullptr;
    if (!iInChain(target)) {
        gExternalChain[gExternalDepth++] = target;
        TVxStorageObject storage = EiUnixPathStorage_New(path.c_str());
        TVxFileObject other = storage != nullptr ? EiFile_New() : nullptr;
        if (other != nullptr && VxFile_SetStorage(other, storage) && VxFile_OpenRead(other, nullptr)) {
            {
                // The inner block ends the busy mark before VxFile_Close is called.
                EiFileBusy busy(other);
                if (EiTocState* state = iState(other)) {
                    bool found;
                    // Enters the ID as iReference_Read would, so that a Reference to the same ID
                    // inside that object does not start it over.
                    state->resolving[state->depth++] = id;
                    object = iResolve(other, id, &found);
                    --state->depth;
                }
            }
            VxFile_Close(other);
        }
        // The object has a reference of its own and outlives the file it was read from.
        if (other != nullptr)
            EiObject_Dispose(other);
        if (storage != nullptr)
            EiObject_Dispose(storage);
    }
    gExternalDepth = depth;
    return object;
}

TVxObject iExternal_Read(TVxFileObject file) {
    TVxUns32 id;
    if (!EiUns32_Read(&id, file))
        return nullptr;
    Object* name = nullptr;
    // Takes the first CString as the name and drops other sub-objects before it. A child that
    // cannot be read ends the whole read.
    while (name == nullptr && !EiFile_IsEndOfContainer(file, nullptr)) {
        Object* child = EiFile_ReadObject(file);
        if (child == nullptr)
            return nullptr;
        if (EiObject_IsType(child, kVxStringTypeCString))
            name = child;
        else
            EiObject_Dispose(child);
    }
    if (name == nullptr) {
        EiError_Post(kVxErrorInvalidFileData, "ExternalReference without a name");
        return nullptr;
    }
    EiTocState* state = iState(file);
    Object* result;
    // While external references are listed, the ExternalReference is returned with its name and
    // the other file is not opened.
    if (state != nullptr && state->listing) {
        result = iExternal_Make(id, name, file);
    } else {
        char* text = nullptr;
        result =
            EiCString_GetString(name, &text) && text != nullptr ? iExternal_Resolve(file, id, text) : nullptr;
        // A name that does not resolve (no such file beside this one, a name
        // that leaves its directory, a chain back to a file being read, or
        // no directory to look in) reads as nothing. The file it names
        // cannot be opened: an error that ends the read, so that the reason
        // reaches the host instead of a skip.
        if (result == nullptr)
            EiError_Post(kVxErrorFileCannotOpen,
                         EiError_Format("External reference to \"%s\" cannot be resolved",
                                        text != nullptr ? text : ""));
        // The text is a copy to be given back, and the error message above still uses it, so this
        // comes last.
        EiCString_EmptyData(&text);
    }
    EiObject_Dispose(name);
    return result;
}

// The ID goes out unchanged, unlike that of a plain Reference, because it counts in the other
// file. The name follows as a sub-object, where iExternal_Read looks for it.
TVxStatus iExternal_Traverse(Object* object, const void* record, Object* view) {
    Object* name = object != nullptr ? iExternal(object)->name : nullptr;
    return EiView_SubmitWriteData(view, 4, record, nullptr) &&
           (name == nullptr || EiView_SubmitWriteObject(view, name));
}

TVxFunctionPointer iExternal_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(iExternal_New);
    case kVxXMethodTypeObjectDelete:
        return EiMethod_From(iExternal_Delete);
    case kVxXMethodTypeObjectPeek:
        // The record peeked is the Reference level's, which is what iReference_Write expects; the
        // name travels through the traverse method.
        return EiMethod_From(iReference_Peek);
    case kEiMethodTypeRead:
        return EiMethod_From(iExternal_Read);
    case kEiMethodTypeTraverse:
        return EiMethod_From(iExternal_Traverse);
    case kEiMethodTypeWrite:
        return EiMethod_From(iReference_Write);
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------------------
// Writing the tables

TVxStatus iWriteTable(TVxFileObject file, Object* tableObject, TVxUns32 index) {
    iTable* table = iData(tableObject);
    const bool database = (EiFile_Private(file)->mode & kVxFileModeDatabase) != 0;
    struct Walk {
        iTable* table;
        bool database;
        bool ok;
    } walk{table, database, true};
    // The ID array is built afresh from the tree, its old contents being ignored.
    table->entryCount = 0;
    EiTree_Walk(table->entries, &walk, [](void* record, void* context) {
        auto* entry = static_cast<iEntry*>(record);
        auto* w = static_cast<Walk*>(context);
        // In Database mode each object is listed, so the ones nobody referred to get an ID now. In
        // other modes the entries without one are left out.
        if (w->database && entry->referenceID == 0)
            entry->referenceID = w->table->referenceSeed++;
        if (entry->referenceID == 0)
            return;
        const int inserted = iInsertID(w->table, entry);
        if (inserted == 0)
            EiError_Post(kVxErrorInternalError, "Whoa. Dup TOC id?");
        else if (inserted < 0)
            w->ok = false;
    });
    if (!walk.ok)
        return 0;
    table->entryType = 1;
    table->entrySize = kEntrySize;
    // With no entry and no local type there is nothing to tell a reader. The table is then not
    // written and stays open.
    if (table->entryCount == 0 && table->typeSeed == -1)
        return 1;
    // The next-table pointer is part of the record even if no table follows, so one has to exist
    // before the size is announced.
    if (table->nextTable == nullptr &&
        (table->nextTable = EiFilePointer_NewForWrite(gTableClass, file)) == nullptr)
        return 0;
    table->nextTable->referred = kVxTrue; // by this table
    // Three entries make 28 + 48 = 76 bytes. The sum is taken in 64 bits and checked, as the
    // writer takes a 32-bit size.
    const uint64_t size = kTableDataSize + uint64_t(kEntrySize) * table->entryCount;
    if (size > 0xFFFFFFFFu) {
        EiError_Post(kVxErrorWriteBeyondObjectSize, nullptr);
        return 0;
    }
    // The pointer that leads here, the header's or the previous table's, waits for the next object
    // written to learn its place. It must therefore be set just before the table is submitted.
    EiWriter_SetPendingFilePointer(file, iPointerTo(file, index));
    // From here on new objects are recorded in another table, so the entries counted above stay as
    // they are.
    table->done = 1;
    return EiWriter_SubmitSubObjectData(file, gTableClass, TVxUns32(size), table, nullptr) &&
           EiWriter_Flush(file);
}

} // namespace

TVxStatus EiTableOfContents_RegisterClass() {
    gTableClass =
        EiObjectHierarchy_RegisterClassByType(kVxObjectTypeShared, kEiTypeTableOfContents, "TableOfContents",
                                              iTable_MetaHandler, nullptr, 0, sizeof(iTable));
    EiTableOfContents_SetClass(gTableClass);
    return gTableClass != nullptr;
}

TVxStatus EiReference_RegisterClass() {
    gReferenceClass =
        EiObjectHierarchy_RegisterClassByType(kVxSharedTypeShape, kEiTypeReference, "Reference",
                                              iReference_MetaHandler, nullptr, 0, sizeof(EiReferenceData));
    return gReferenceClass != nullptr;
}

TVxStatus EiExternalReference_RegisterClass() {
    // Derived from Reference, so EiReference_RegisterClass has to be called before this.
    gExternalClass =
        EiObjectHierarchy_RegisterClassByType(kEiTypeReference, kEiTypeExternalReference, "ExternalReference",
                                              iExternal_MetaHandler, nullptr, 0, sizeof(iExternalName));
    return gExternalClass != nullptr;
}

ObjectClass* EiReference_GetClass() {
    return gReferenceClass;
}

ObjectClass* EiExternalReference_GetClass() {
    return gExternalClass;
}

TVxStatus EiExternalReference_SetName(Object* reference, Object* name) {
    iExternalName* data = iExternal(reference);
    // The new name is taken before the old one is released, so setting the same name again does
    // not destroy it. If the release fails, the old name stays and the new reference is given
    // back.
    if (name != nullptr)
        EiShared_GetReference(name);
    if (data->name != nullptr && !EiObject_Dispose(data->name)) {
        if (name != nullptr)
            EiObject_Dispose(name);
        return 0;
    }
    data->name = name;
    return 1;
}

TVxStatus EiToc_Open(TVxFileObject file) {
    TVxFileData* data = EiFile_Private(file);
    // Any state left from an earlier opening goes first.
    EiToc_Free(data);
    auto* state = static_cast<EiTocState*>(EiMem_AllocateClear(sizeof(EiTocState)));
    if (state == nullptr)
        return 0;
    // Set before iAddTable, which finds the state through the file.
    data->toc = state;
    // The storage must stand right behind the header here, since walks for tables start from this
    // position.
    EiStorage_Tell(data->storage, &state->firstObject);
    if (iAddTable(file) == nullptr) {
        EiToc_Free(data);
        return 0;
    }
    return 1;
}

void EiToc_Free(TVxFileData* data) {
    EiTocState* state = data->toc;
    if (state == nullptr)
        return;
    // The file forgets the state before the tables are disposed, so nothing reached from there can
    // use a state that is half gone.
    data->toc = nullptr;
    for (TVxUns32 t = 0; t < state->count; ++t)
        EiObject_Dispose(state->tables[t]);
    EiMem_Free(state->tables);
    EiMem_Free(state->readAt);
    EiMem_Free(state);
}

TVxStatus EiToc_WriteTables(TVxFileObject file) {
    EiTocState* state = iState(file);
    if (state == nullptr || (EiFile_Private(file)->mode & kVxFileModeStream))
        return 1;
    // The count is read again on each turn, so a table added while another is being written is
    // written too.
    for (TVxUns32 t = 0; t < state->count; ++t)
        if (!iData(state->tables[t])->done && !iWriteTable(file, state->tables[t], t))
            return 0;
    return 1;
}

TVxStatus EiToc_ClearWaitingPointers(TVxFileObject file) {
    EiTocState* state = iState(file);
    if (state == nullptr || EiFile_Private(file)->form != kVxFileForm_Text)
        return 1;
    TVxStatus ok = 1;
    // There is one pointer more than there are tables, the header's, hence the <=. The call stands
    // before the && so that later pointers are still cleared after one has failed.
    for (TVxUns32 t = 0; t <= state->count; ++t)
        ok = EiText_ClearWaitingPointer(iPointerTo(file, t), file) && ok;
    return ok;
}

// Ties an object just read to its position, so that a later reference finds it. Tables themselves,
// objects that are not shared and files in Stream mode are passed over.
void EiToc_RecordRead(TVxFileObject file, const EiObjectHeader& header, TVxUns32 position, Object* object) {
    EiTocState* state = iState(file);
    TVxFileData* data = EiFile_Private(file);
    if (state == nullptr || object == nullptr || !iIsShared(object) || object->theClass == gTableClass ||
        (data->mode & kVxFileModeStream))
        return;
    const bool text = data->form == kVxFileForm_Text;
    // In text a reference leads to a label, so an object without one cannot be named by any.
    if (text && header.label == nullptr)
        return;
    EiFilePointer* location = text ? EiFilePointer_Share(header.label)
                                   : EiFilePointer_New(file, kEiFilePointerLocated, position, nullptr);
    if (location == nullptr)
        return;
    iEntry* entry = iFindLocation(state, location);
    if (entry != nullptr) {
        // The entry came from a table that knew just the label's name. The object's label, which
        // has its position, replaces it.
        if (entry->location->kind != kEiFilePointerLocated) {
            EiFilePointer_Release(entry->location);
            entry->location = EiFilePointer_Share(location);
        } else if (entry->location->position != location->position) {
            EiFilePointer_Release(location);
            return;
        }
    } else {
        iTable* table = iCurrentNotDone(file);
        iEntry key{};
        key.location = location;
        TVxBoolean found;
        entry = table != nullptr ? static_cast<iEntry*>(EiTree_Insert(table->entries, &key, kVxTrue, &found))
                                 : nullptr;
        if (entry == nullptr) {
            EiFilePointer_Release(location);
            return;
        }
        // The entry in the tree now owns the location, and the release below must not take it
        // away.
        location = nullptr;
    }
    EiFilePointer_Release(location);
    entry->theClass = object->theClass;
    iHold(entry, object);
}

// Tells whether the object at position needs no reading: true with the object when it is already
// held, true with none when it is to be passed over, false when it must be read.
TVxBoolean EiToc_Recognise(TVxFileObject file, const EiObjectHeader& header, TVxUns32 position,
                           Object** object) {
    *object = nullptr;
    EiTocState* state = iState(file);
    TVxFileData* data = EiFile_Private(file);
    if (state == nullptr || header.unknown || header.theClass == nullptr)
        return kVxFalse;
    const bool text = data->form == kVxFileForm_Text;
    if (header.theClass == gTableClass) {
        // A table is recognised if the pointer that leads to it names this place and it was read
        // already. The chain ends at the first pointer that leads nowhere.
        for (TVxUns32 t = 0; t < state->count; ++t) {
            const EiFilePointer* pointer = iPointerTo(file, t);
            if (pointer == nullptr)
                return kVxFalse;
            if (!text) {
                if (pointer->kind != kEiFilePointerLocated || pointer->position == 0)
                    return kVxFalse;
                if (pointer->position == position)
                    return iData(state->tables[t])->done;
            } else if (header.label != nullptr && pointer->name != nullptr &&
                       std::strcmp(pointer->name, header.label->name) == 0) {
                return pointer->kind == kEiFilePointerLocated &&
                       pointer->position == header.label->position && iData(state->tables[t])->done;
            }
        }
        return kVxFalse;
    }
    if (text && header.label == nullptr)
        return kVxFalse;
    // A pointer on the stack that serves just as a search key, so nothing is allocated and it must
    // not be released.
    EiFilePointer here{file, 1, kEiFilePointerLocated, position, nullptr};
    iEntry* entry = iFindLocation(state, text ? header.label : &here);
    if (entry == nullptr)
        return kVxFalse;
    if (text) {
        if (entry->location->kind != kEiFilePointerLocated)
            return kVxFalse;
        // The same label at another place is a different object, so the entry is not used for it.
        if (entry->location->position != header.label->position) {
            EiWarning_Post(kVxWarningFilePointerRedefined, "FilePointer Redefined");
            return kVxFalse;
        }
    }
    if (entry->state == kEntryInvalid)
        return kVxTrue;
    if (entry->object == nullptr)
        return kVxFalse;
    if (EiShared_GetData(entry->object)->editIndex != entry->editIndex) {
        // The object was changed since it was read and no longer matches the file, so it is let go
        // and read anew.
        iHold(entry, nullptr);
        return kVxFalse;
    }
    *object = EiShared_GetReference(entry->object);
    return kVxTrue;
}

// For an object met again while writing, gives the Reference to write in its place; null means
// that it has to be written in full.
Object* EiToc_FindWritten(TVxFileObject file, Object* object) {
    EiTocState* state = iState(file);
    if (state == nullptr || (EiFile_Private(file)->mode & kVxFileModeStream))
        return nullptr;
    iEntry key{};
    key.object = object;
    for (TVxUns32 t = 0; t < state->count; ++t) {
        iTable* table = iData(state->tables[t]);
        auto* entry = static_cast<iEntry*>(EiTree_Find(table->entries, &key));
        if (entry == nullptr)
            continue;
        // A text object written without a label cannot be pointed at: it
        // is written again in full.
        if (iIsText(file) && entry->location->kind == kEiFilePointerLocated && !entry->location->referred)
            return nullptr;
        entry->location->referred = kVxTrue;
        if (entry->reference == nullptr) {
            // An ID is given at the second meeting, so outside Database mode the table lists just
            // the objects that are referred to, plus the marked ones.
            if (entry->referenceID == 0)
                entry->referenceID = table->referenceSeed++;
            // Kept on the entry, so further meetings share one Reference. It is marked as the
            // writer's own, without which iReference_Traverse would write ID 0.
            entry->reference = iReference_Make(entry->referenceID, file, kVxTrue);
            if (entry->reference == nullptr)
                return nullptr;
        }
        return EiShared_GetReference(entry->reference);
    }
    return nullptr;
}

// Enters an object that is about to be written. Its position is not known yet, so the file pointer
// made here is left pending for the writer to fill in.
TVxStatus EiToc_RecordWritten(TVxFileObject file, Object* object, TVxBoolean externalMark) {
    EiTocState* state = iState(file);
    if (state == nullptr || !iIsShared(object))
        return 1;
    iTable* table = iCurrentNotDone(file);
    if (table == nullptr)
        return 0;
    iEntry key{};
    key.theClass = object->theClass;
    key.object = object;
    key.externalMark = externalMark;
    // These entries must appear in the table whatever else refers to them, so their IDs are given
    // at once.
    if ((EiFile_Private(file)->mode & kVxFileModeDatabase) || externalMark)
        key.referenceID = table->referenceSeed++;
    key.location = EiFilePointer_NewForWrite(object->theClass, file);
    if (key.location == nullptr)
        return 0;
    key.location->referred = key.referenceID != 0 ? kVxTrue : kVxFalse; // by the table
    TVxBoolean found;
    auto* entry = static_cast<iEntry*>(EiTree_Insert(table->entries, &key, kVxTrue, &found));
    // An object already entered is no failure: the spare pointer is dropped and 1 is returned. In
    // Stream mode, where the order is by ID, a second object with ID 0 counts as such.
    if (entry == nullptr || found) {
        EiFilePointer_Release(key.location);
        return entry != nullptr;
    }
    // The key merely borrowed the object. The reference is taken once the entry is in the tree, so
    // the exits above have none to give back.
    entry->object = EiShared_GetReference(object);
    entry->editIndex = EiShared_GetData(object)->editIndex;
    EiWriter_SetPendingFilePointer(file, entry->location);
    return 1;
}

Object* EiToc_ExternalReferenceToWrite(Object* object) {
    Object* external = EiShared_GetExternalReference(object);
    if (external == nullptr || !EiObject_IsType(external, kEiTypeExternalReference))
        return nullptr;
    iExternalName* data = iExternal(external);
    TVxFileObject source = iReference(external)->file;
    // The name is filled in late, from the storage of the file the object came from. That file is
    // held by a plain pointer, hence the check that it is still alive.
    if (data->name == nullptr && source != nullptr && EiObject_IsLive(source)) {
        TVxStorageObject storage = EiFile_Private(source)->storage;
        Object* name = nullptr;
        if (storage != nullptr && EiStorage_GetString(storage, &name) && name != nullptr) {
            EiExternalReference_SetName(external, name);
            EiObject_Dispose(name);
        }
    }
    // Without a name no reader could find the file, so null is returned.
    return data->name != nullptr ? EiShared_GetReference(external) : nullptr;
}

VX_API TVxStatus VxFile_MarkAsExternalReference(TVxFileObject file, TVxObject object) {
    EiAPIGuard guard;
    if (!guard || !EiObject_CheckType(file, kVxObjectTypeFile) ||
        !EiObject_CheckType(object, kVxObjectTypeShared))
        return 0;
    if (!EiClassIO_CanWrite(object->theClass, EiFile_GetVersion(file))) {
        EiError_Post(kVxErrorUnsupportedFunctionality,
                     EiError_Format("Writing not supported for \"%s\"", object->theClass->name));
        return 0;
    }
    TVxFileData* data = EiFile_Private(file);
    if (data->mode & kVxFileModeStream) {
        EiError_Post(kVxErrorUnsupportedFunctionality,
                     EiError_Format("External reference not supported for pure stream \"%s\"",
                                    object->theClass->name));
        return 0;
    }
    EiTocState* state = iState(file);
    // The ID has to come from a table of contents that was read, so a file open for writing is
    // refused.
    if (state == nullptr || data->reader == nullptr) {
        EiError_Post(kVxErrorFileNotOpen, "File not open");
        return 0;
    }
    EiFileBusy busy(file);
    TVxUns32 position = 0;
    EiStorage_Tell(data->storage, &position);
    iEntry* held = nullptr;
    for (;;) {
        // Looks for the object itself in the ID arrays, reading one more table each time it is not
        // found. An object read in sequence has its ID only after its table was read.
        for (TVxUns32 t = 0; t < state->count && held == nullptr; ++t) {
            const iTable* table = iData(state->tables[t]);
            for (TVxUns32 i = 0; i < table->entryCount && held == nullptr; ++i)
                if (table->ids[i]->object == object)
                    held = table->ids[i];
        }
        if (held != nullptr || !iFindNextTable(file))
            break;
    }
    // Reading tables moved the storage; the host's own reading goes on from where it stood.
    EiStorage_Seek(data->storage, 0, position);
    if (held == nullptr || held->referenceID == 0) {
        EiError_Post(kVxErrorInvalidParameter, "Object was not read through a table of contents");
        return 0;
    }
    // Made without a name, which EiToc_ExternalReferenceToWrite supplies when the object is
    // written.
    Object* external = iExternal_Make(held->referenceID, nullptr, file);
    if (external == nullptr)
        return 0;
    EiShared_SetExternalReference(object, external);
    return 1;
}

VX_API TVxObject VxFile_GetExternalReferences(TVxFileObject file) {
    EiAPIGuard guard;
    if (!guard || !EiObject_CheckType(file, kVxObjectTypeFile))
        return nullptr;
    TVxFileData* data = EiFile_Private(file);
    EiTocState* state = iState(file);
    if (state == nullptr || data->reader == nullptr) {
        EiError_Post(kVxErrorFileNotOpen, "File not open");
        return nullptr;
    }
    EiFileBusy busy(file);
    TVxUns32 position = 0;
    EiStorage_Tell(data->storage, &position);
    // Reads all tables that remain, since any of them may list external references.
    while (iFindNextTable(file)) {
    }
    Object* group = nullptr;
    bool failed = false;
    for (TVxUns32 t = 0; t < state->count && !failed; ++t) {
        const iTable* table = iData(state->tables[t]);
        for (TVxUns32 i = 0; i < table->entryCount && !failed; ++i) {
            iEntry* entry = table->ids[i];
            // Depends on the class given in the table, so entries of untyped tables count only if
            // their object was read.
            if (entry->theClass != gExternalClass)
                continue;
            // One invalid entry fails the whole call, and the group gathered so far is given up at
            // the end.
            if (entry->state == kEntryInvalid) {
                EiWarning_Post(kVxWarningInvalidReference, "Invalid Reference");
                failed = true;
                break;
            }
            // The group is made at the first entry found, so a file without external references
            // gives null and posts no error here.
            if (group == nullptr && (group = EiGroup_New()) == nullptr) {
                failed = true;
                break;
            }
            Object* read = nullptr;
            if (iSeekTo(file, entry->location)) {
                // Makes iExternal_Read return the reference itself, so the other files are not
                // opened. It must be reset at once, or later reads would not resolve anything.
                state->listing = kVxTrue;
                read = iReadOneThere(file);
                state->listing = kVxFalse;
                // What was read for the list is not the object the entry names.
                iHold(entry, nullptr);
            }
            if (read == nullptr || !EiObject_IsType(read, kEiTypeExternalReference)) {
                if (read != nullptr)
                    EiObject_Dispose(read);
                // An entry that cannot be read, or that turns out to be something else, is left
                // out of the list without failing the call.
                continue;
            }
            Object* name = iExternal(read)->name;
            // Two references into the same file add its name twice, once for each entry.
            if (name != nullptr && EiGroup_AddObject(group, name) == nullptr)
                EiWarning_Post(kVxWarningInvalidReference, "Group Pos NULL");
            EiObject_Dispose(read);
        }
    }
    EiStorage_Seek(data->storage, 0, position);
    if (failed && group != nullptr) {
        EiObject_Dispose(group);
        group = nullptr;
    }
    return group;
}
