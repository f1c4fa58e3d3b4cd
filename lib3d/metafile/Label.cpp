/*
 * Keeps a table of rows indexed by label type, each with two sorted arrays of pointers to the same
 * label blocks, so that a word or a number is found by binary search. EiLabel_InitAll fills it
 * from a static list and then sets up the escape table for text strings; other modules can add
 * labels through EiLabel_Register, which creates the table on first use. Lookups go through iRow
 * and find nothing while no table exists. EiLabel_ExitAll frees everything, and names handed out
 * by EiLabel_FindName die with it.
 */
#include "lib3d/metafile/Label.h"
#include "lib3d/metafile/Framing.h"
#include "lib3d/metafile/SortedArray.h"

#include <cstring>
#include <strings.h>

namespace {

// Valid label types are 0 to 23. A new type above that is refused by iRow until this grows.
constexpr TVxUns32 kLabelRows = 24;

struct iLabel {
    TVxInt32 value;
    char* name;
};

// One count serves both arrays: they hold the same labels in different orders and must grow
// together.
struct iLabelRow {
    TVxUns32 count;
    iLabel** byName;
    iLabel** byValue;
};

// Null before the first registration and again after EiLabel_Exit.
iLabelRow* iRows = nullptr;
TVxUns8 iEscapes[256];

// The key is the string itself, while the element is a slot holding a label pointer. As case is
// ignored, "top" and "Top" are one name within a label type.
int iCompareName(const void* key, const void* element) {
    return strcasecmp(static_cast<const char*>(key), (*static_cast<iLabel* const*>(element))->name);
}

// Compares instead of subtracting, since a difference such as 2147483647 - (-1) would overflow.
int iCompareValue(const void* key, const void* element) {
    const TVxInt32 a = *static_cast<const TVxInt32*>(key);
    const TVxInt32 b = (*static_cast<iLabel* const*>(element))->value;
    return a < b ? -1 : a > b ? 1 : 0;
}

// The mask drops the bit-field mark, so types 4 and 0x10004 share row 4. A type whose low 16 bits
// are 24 or more gives null.
iLabelRow* iRow(TVxUns32 labelType) {
    const TVxUns32 row = labelType & 0xFFFFu;
    return iRows != nullptr && row < kLabelRows ? &iRows[row] : nullptr;
}

} // namespace

TVxStatus EiLabel_Register(TVxUns32 labelType, TVxInt32 value, const char* name) {
    if (iRows == nullptr) {
        iRows = static_cast<iLabelRow*>(EiMem_Allocate(sizeof(iLabelRow) * kLabelRows));
        if (iRows == nullptr)
            return 0;
        std::memset(iRows, 0, sizeof(iLabelRow) * kLabelRows);
    }
    iLabelRow* row = iRow(labelType);
    if (row == nullptr)
        return 0;
    TVxUns32 nameAt, valueAt;
    // On a miss each search leaves the place where the new entry belongs. Both have run by the
    // time neither finds a duplicate, so nameAt and valueAt are both set. Adding Interior (4) to
    // None, Top and Bottom gives name place 1 and value place 3.
    if (EiArray_BinarySearch(name, row->byName, row->count, sizeof(iLabel*), iCompareName, &nameAt) ||
        EiArray_BinarySearch(&value, row->byValue, row->count, sizeof(iLabel*), iCompareValue, &valueAt)) {
        EiError_Post(kVxErrorLabelRegisteredTwice, "EiLabel_Register: Must register unique labels");
        return 0;
    }
    const size_t length = std::strlen(name);
    // The struct and its name share one block, so the caller's string need not outlive the call
    // and a single free releases both.
    auto* label = static_cast<iLabel*>(EiMem_Allocate(TVxUns32(sizeof(iLabel) + length + 1)));
    if (label == nullptr)
        return 0;
    label->value = value;
    label->name = reinterpret_cast<char*>(label + 1);
    std::memcpy(label->name, name, length + 1);
    // Both arrays get their room before either is changed. If a resize fails, count and the
    // existing entries still agree, and only the new label has to be freed.
    if (!EiArray_Resize(reinterpret_cast<void**>(&row->byName), row->count + 1, sizeof(iLabel*)) ||
        !EiArray_Resize(reinterpret_cast<void**>(&row->byValue), row->count + 1, sizeof(iLabel*))) {
        EiMem_Free(label);
        return 0;
    }
    EiArray_InsertAt(row->byName, row->count, sizeof(iLabel*), &label, nameAt);
    EiArray_InsertAt(row->byValue, row->count, sizeof(iLabel*), &label, valueAt);
    ++row->count;
    return 1;
}

// A registered value may itself be 0, as None is, so the status and not the value tells a hit from
// a miss.
TVxStatus EiLabel_FindValue(TVxUns32 labelType, const char* name, TVxInt32* value) {
    *value = 0;
    const iLabelRow* row = iRow(labelType);
    TVxUns32 at;
    if (row == nullptr ||
        !EiArray_BinarySearch(name, row->byName, row->count, sizeof(iLabel*), iCompareName, &at))
        return 0;
    *value = row->byName[at]->value;
    return 1;
}

// The string belongs to the registry. A combined bit-field value such as 18 has no name unless
// that very number was registered.
const char* EiLabel_FindName(TVxUns32 labelType, TVxInt32 value) {
    const iLabelRow* row = iRow(labelType);
    TVxUns32 at;
    if (row == nullptr ||
        !EiArray_BinarySearch(&value, row->byValue, row->count, sizeof(iLabel*), iCompareValue, &at))
        return nullptr;
    return row->byValue[at]->name;
}

TVxBoolean EiLabel_IsRegistered(TVxUns32 labelType, TVxInt32 value) {
    return EiLabel_FindName(labelType, value) != nullptr;
}

TVxStatus EiLabel_Exit() {
    if (iRows == nullptr)
        return 1;
    for (TVxUns32 i = 0; i < kLabelRows; ++i) {
        // The labels are freed through byName alone; byValue points to the same blocks, and
        // freeing them there too would release them twice.
        for (TVxUns32 j = 0; j < iRows[i].count; ++j)
            EiMem_Free(iRows[i].byName[j]);
        EiMem_Free(iRows[i].byName);
        EiMem_Free(iRows[i].byValue);
    }
    EiMem_Free(iRows);
    // Back to null, so a later EiLabel_Register starts with a new table.
    iRows = nullptr;
    return 1;
}

// Entries 7 to 13 are the control characters with a C escape letter; the quote and the backslash
// stand for themselves.
TVxStatus EiTextFormat_Init() {
    std::memset(iEscapes, 0, sizeof iEscapes);
    iEscapes[7] = 'a';
    iEscapes[8] = 'b';
    iEscapes[9] = 't';
    iEscapes[10] = 'n';
    iEscapes[11] = 'v';
    iEscapes[12] = 'f';
    iEscapes[13] = 'r';
    iEscapes['"'] = '"';
    iEscapes['\\'] = '\\';
    return 1;
}

void EiTextFormat_Exit() {}

TVxUns8 EiTextFormat_Escape(TVxUns8 character) {
    return iEscapes[character];
}

namespace {

struct iLabelEntry {
    TVxUns32 labelType;
    TVxInt32 value;
    const char* name;
};

// The label tables of the object formats, in the order start-up registers
// them: transform axes, styles, attributes, the header flags, caps,
// attribute-set lists, lights, shaders, textures and polyhedra. The display
// group states (type 4) come with the DisplayGroupState class.
const iLabelEntry kStartUpLabels[] = {
    {13, 0, "X"},
    {13, 1, "Y"},
    {13, 2, "Z"},
    {6, 0, "Both"},
    {6, 1, "Culled"},
    {6, 2, "Flipped"},
    {7, 0, "Filled"},
    {7, 1, "Edges"},
    {7, 2, "Points"},
    {8, 0, "None"},
    {8, 1, "Vertex"},
    {8, 2, "Pixel"},
    {10, 0, "CounterClockwise"},
    {10, 1, "Clockwise"},
    {9, 0, "Constant"},
    {9, 1, "WorldSpace"},
    {9, 2, "ScreenSpace"},
    {12, 0, "Object"},
    {12, 1, "Face"},
    {12, 2, "Edge"},
    {12, 4, "Vertex"},
    {21, 1, "Edges"},
    {21, 2, "Filled"},
    {5, 1, "True"},
    {5, 0, "False"},
    {22, 1, "On"},
    {22, 0, "Off"},
    {1, 0, "Normal"},
    {1, 1, "Stream"},
    {1, 2, "Database"},
    {2, 0, "None"},
    {2, 1, "Top"},
    {2, 2, "Bottom"},
    {2, 4, "Interior"},
    {14, 0, "Include"},
    {14, 1, "Exclude"},
    {15, 0, "None"},
    {15, 1, "Linear"},
    {15, 2, "Exponential"},
    {15, 3, "Cosine"},
    {17, 0, "Wrap"},
    {17, 1, "Clamp"},
    {18, 0, "RGB32"},
    {18, 1, "ARGB32"},
    {18, 2, "RGB16"},
    {18, 3, "ARGB16"},
    {19, 0, "BigEndian"},
    {19, 1, "LittleEndian"},
    {20, 0, "None"},
    {20, 1, "Edge01"},
    {20, 2, "Edge12"},
    {20, 4, "Edge20"},
};

} // namespace

// Start-up: the families' label tables register before the text form is set
// up; a failure frees every table registered so far.
TVxStatus EiLabel_InitAll() {
    for (const iLabelEntry& entry : kStartUpLabels) {
        if (!EiLabel_Register(entry.labelType, entry.value, entry.name)) {
            // This empties the whole registry, including labels that were registered before this
            // call.
            EiLabel_Exit();
            return 0;
        }
    }
    return EiTextFormat_Init();
}

void EiLabel_ExitAll() {
    EiLabel_Exit();
    EiTextFormat_Exit();
}
