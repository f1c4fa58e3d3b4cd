#include "lib3d/metafile/Label.h"
#include "lib3d/metafile/SortedArray.h"

#include <cstring>
#include <strings.h>

namespace {

constexpr TVxUns32 kLabelRows = 24;

struct iLabel {
    TVxInt32 value;
    char* name;
};

struct iLabelRow {
    TVxUns32 count;
    iLabel** byName;
    iLabel** byValue;
};

iLabelRow* iRows = nullptr;
TVxUns8 iEscapes[256];

int iCompareName(const void* key, const void* element) {
    return strcasecmp(static_cast<const char*>(key), (*static_cast<iLabel* const*>(element))->name);
}

int iCompareValue(const void* key, const void* element) {
    const TVxInt32 a = *static_cast<const TVxInt32*>(key);
    const TVxInt32 b = (*static_cast<iLabel* const*>(element))->value;
    return a < b ? -1 : a > b ? 1 : 0;
}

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
    if (EiArray_BinarySearch(name, row->byName, row->count, sizeof(iLabel*), iCompareName, &nameAt) ||
        EiArray_BinarySearch(&value, row->byValue, row->count, sizeof(iLabel*), iCompareValue, &valueAt)) {
        EiError_Post(kVxErrorLabelRegisteredTwice, "EiLabel_Register: Must register unique labels");
        return 0;
    }
    const size_t length = std::strlen(name);
    auto* label = static_cast<iLabel*>(EiMem_Allocate(TVxUns32(sizeof(iLabel) + length + 1)));
    if (label == nullptr)
        return 0;
    label->value = value;
    label->name = reinterpret_cast<char*>(label + 1);
    std::memcpy(label->name, name, length + 1);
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
        for (TVxUns32 j = 0; j < iRows[i].count; ++j)
            EiMem_Free(iRows[i].byName[j]);
        EiMem_Free(iRows[i].byName);
        EiMem_Free(iRows[i].byValue);
    }
    EiMem_Free(iRows);
    iRows = nullptr;
    return 1;
}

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

// Start-up: the families' label tables register before the text form is set up.
TVxStatus EiLabel_InitAll() {
    return EiTextFormat_Init();
}

void EiLabel_ExitAll() {
    EiLabel_Exit();
    EiTextFormat_Exit();
}
