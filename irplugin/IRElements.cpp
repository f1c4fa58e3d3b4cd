// The custom attribute and element classes of the interactive renderer.
#include "irplugin/IRElements.h"

#include "irplugin/IRRenderer.h"
#include "irplugin/IRSettings.h"

#include "lib3d/metafile/Primitives.h"
#include "lib3d/metafile/VxFile.h"

#include <cctype>
#include <iterator>

namespace {

// Registers the ten custom classes with the Vx object system and supplies the callbacks that carry
// the CSG id attribute and the renderer's settings through a metafile. One table row holds a
// class's type, name and methods, and the same row number selects its metahandler and its handle
// in gClasses. On reading, a callback parses the values and passes them to the IRSettings setters
// or attaches the id to a set or shape. On writing, iWriteRenderer looks up the registered handles
// and submits one sub-object per setting, so IRElements_Register has to run first.
enum : TVxObjectType {
    kiTypeCSGId = kIRAttributeTypeCSGId,
    kiTypePreferences = VxFourCC("vnid"),
    kiTypeCSGEquation = VxFourCC("csge"),
    kiTypeDoubleBufferBypass = VxFourCC("dbbp"),
    kiTypeContextHints = VxFourCC("vlhn"),
    kiTypeTextureFilter = VxFourCC("vltx"),
    kiTypeOldCSGId = VxFourCC("osgi"),
    kiTypeOldPreferences = VxFourCC("ovni"),
    kiTypeOldCSGEquation = VxFourCC("ocsg"),
    kiTypeOldDoubleBufferBypass = VxFourCC("odbb"),
};

// The element methods of the metafile layer.
enum : TVxMethodType {
    kiMethodReadData = VxFourCC("rddt"),
    kiMethodWrite = VxFourCC("writ"),
    kiMethodTraverse = VxFourCC("trvs"),
    kiMethodRead = VxFourCC("read"),
    kiMethodInherit = VxFourCC("inht"),
};

// Methods of different signatures share one pointer type in the table. The cast drops the
// signature, so the compiler can't catch a reader placed in the writer's column.
template <typename F> TVxFunctionPointer iMethod(F f) {
    return reinterpret_cast<TVxFunctionPointer>(f);
}

// ---------------------------------------------------------------------------
// Readers: the values are read whatever the target; they are applied only
// to an interactive renderer.

template <typename F> TVxStatus iApply(TVxObject target, F set) {
    // A target of another type counts as success: the values already read are dropped and reading
    // goes on.
    if (!VxObject_IsType(target, kVxRendererTypeInteractive)) {
        return kVxSuccess;
    }
    IRRendererState* state = IRRenderer_GetState(target);
    if (state == nullptr) {
        return kVxFailure;
    }
    set(state);
    return kVxSuccess;
}

TVxStatus iReadPreferences(TVxObject target, TVxFileObject file) {
    TVxInt32 vendor = 0, engine = 0;
    // The order vendor, then engine matches iWritePreferences. Both go into locals first, so a
    // failed second read leaves the renderer's preferences as they were.
    if (!VxInt32_Read(&vendor, file) || !VxInt32_Read(&engine, file)) {
        return kVxFailure;
    }
    return iApply(target, [&](IRRendererState* s) { IRSettings_SetPreferences(s, vendor, engine); });
}

// One 32-bit value of the given kind, then its setter.
template <typename T, TVxStatus (*Read)(T*, TVxFileObject), void (*Set)(IRRendererState*, T)>
TVxStatus iReadValue(TVxObject target, TVxFileObject file) {
    // Read and Set are template arguments, not parameters, so each combination is a plain function
    // of target and file whose address can stand in the class table.
    T value = 0;
    if (!Read(&value, file)) {
        return kVxFailure;
    }
    return iApply(target, [&](IRRendererState* s) { Set(s, value); });
}

// Set must have the exact type void (*)(IRRendererState*, T), so a setter whose parameter type
// differs from T needs a small adapter like this one.
void iSetBypassInt(IRRendererState* s, TVxInt32 v) {
    IRSettings_SetDoubleBufferBypass(s, v);
}
void iSetBypassUns(IRRendererState* s, TVxUns32 v) {
    IRSettings_SetDoubleBufferBypass(s, static_cast<TVxBoolean>(v));
}
// The current equation element is stored as a signed number while the setter takes an unsigned
// one: -1 in the file arrives as 0xFFFFFFFF. iWriteCSGEquation casts the other way.
void iSetEquationInt(IRRendererState* s, TVxInt32 v) {
    IRSettings_SetCSGEquation(s, static_cast<TVxUns32>(v));
}

// Compares two texts after folding the case of each character, up to the
// first difference or the end of either; 0 when they are equal.
int iCompareWithoutCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        // The cast to unsigned char is needed because tolower is undefined for negative values
        // other than EOF, which a plain char above 127 can become.
        const int x = std::tolower(static_cast<unsigned char>(*a));
        const int y = std::tolower(static_cast<unsigned char>(*b));
        // When x equals y, a zero means both texts ended together, and the difference returned is
        // 0. "Tru" against "True" stops at the terminator and gives 0 - 'e', a negative result.
        if (x != y || x == 0) {
            return x - y;
        }
    }
}

// The older bypass element: a number in binary, the word "True" or "False"
// in text; any other word fails the read.
TVxStatus iReadOldDoubleBufferBypass(TVxObject target, TVxFileObject file) {
    TVxUns32 mode = 0;
    if (!VxFile_GetMode(file, &mode)) {
        return kVxFailure;
    }
    TVxUns32 bypass = 0;
    if ((mode & kVxFileModeText) == 0) {
        if (!VxUns32_Read(&bypass, file)) {
            return kVxFailure;
        }
    } else {
        // The string read writes at most the buffer size with its terminator;
        // one byte more keeps the terminator inside in any case.
        char text[kVxStringBufferSize + 1] = {};
        // The read call wants somewhere to put the length, but the comparison below relies on the
        // terminator alone.
        TVxUns32 length = 0;
        if (!VxString_Read(text, &length, file)) {
            return kVxFailure;
        }
        // Case is folded, so "TRUE" and "true" are accepted too. "False" passes the second test
        // and leaves bypass at its initial 0.
        if (iCompareWithoutCase(text, "True") == 0) {
            bypass = 1;
        } else if (iCompareWithoutCase(text, "False") != 0) {
            return kVxFailure;
        }
    }
    // A number from a binary file is handed on as read; it is not reduced to 0 or 1 here.
    return iApply(target, [&](IRRendererState* s) { iSetBypassUns(s, bypass); });
}

TVxStatus iReadCSGId(TVxObject target, TVxFileObject file) {
    // Unlike the settings, an id on a target that is neither a set nor a shape is a failure, found
    // before anything is taken from the file.
    const TVxObjectType kind = VxShared_GetType(target);
    if (kind != kVxSharedTypeSet && kind != kVxSharedTypeShape) {
        return kVxFailure;
    }
    TVxUns32 id = 0;
    if (!VxUns32_Read(&id, file)) {
        return kVxFailure;
    }
    // The id is attached under the current type even when it was read through the older class, so
    // both forms end up as the same attribute.
    return kind == kVxSharedTypeSet ? VxSet_Add(target, kIRAttributeTypeCSGId, &id)
                                    : VxShape_AddElement(target, kIRAttributeTypeCSGId, &id);
}

// ---------------------------------------------------------------------------
// Writers: the data is the renderer's record.

template <typename F> TVxStatus iWrite(const void* data, F write) {
    if (data == nullptr) {
        VxXError_Post(kVxErrorInvalidObject);
        return kVxFailure;
    }
    // The cast is unchecked: data has to be the IRRendererState that iWriteRenderer submits with
    // each setting.
    return write(*static_cast<const IRRendererState*>(data)) ? kVxSuccess : kVxFailure;
}

TVxStatus iWritePreferences(const void* data, TVxFileObject file) {
    return iWrite(data, [&](const IRRendererState& s) {
        // The chain stops at the first failed write. The two integers make up the 8 bytes
        // iWriteRenderer declares for this element; the comments are not counted there.
        return VxInt32_Write(s.preferredVendorId, file) && VxComment_Write("vendorID", file) &&
               VxInt32_Write(s.preferredEngineId, file) && VxComment_Write("engineID", file);
    });
}
TVxStatus iWriteCSGEquation(const void* data, TVxFileObject file) {
    return iWrite(data, [&](const IRRendererState& s) {
        return VxInt32_Write(static_cast<TVxInt32>(s.csgEquation), file);
    });
}
TVxStatus iWriteDoubleBufferBypass(const void* data, TVxFileObject file) {
    return iWrite(data, [&](const IRRendererState& s) { return VxInt32_Write(s.doubleBufferBypass, file); });
}
TVxStatus iWriteContextHints(const void* data, TVxFileObject file) {
    return iWrite(data, [&](const IRRendererState& s) { return VxUns32_Write(s.contextHints, file); });
}
TVxStatus iWriteTextureFilter(const void* data, TVxFileObject file) {
    return iWrite(data, [&](const IRRendererState& s) { return VxUns32_Write(s.textureFilter, file); });
}

// Here data is the attribute's own four-byte value, not the renderer's record as in the writers
// above.
TVxStatus iWriteCSGId(const void* data, TVxFileObject file) {
    return data != nullptr && VxUns32_Write(*static_cast<const TVxUns32*>(data), file) ? kVxSuccess
                                                                                       : kVxFailure;
}

// ---------------------------------------------------------------------------
// The renderer's own metafile methods

// The renderer has no data of its own: its settings follow it as elements.
TVxObject iReadRenderer(TVxFileObject) {
    return VxRenderer_NewFromType(kVxRendererTypeInteractive);
}

// Handles in the row order of kiClasses, null until IRElements_Register fills them.
TVxObjectClass gClasses[10];
TVxObjectClass iClassOf(TVxObjectType type);

// The renderer, then its five settings as sub-objects; each element's
// writer is handed the renderer's record.
TVxStatus iWriteRenderer(TVxObject renderer, const void*, TVxViewObject view) {
    // The renderer's own data is submitted first, with size 0 and no writer, so that the settings
    // come after it.
    if (!VxXView_SubmitWriteData(view, 0, nullptr, nullptr)) {
        return kVxFailure;
    }
    IRRendererState* state = IRRenderer_GetState(renderer);
    if (state == nullptr) {
        return kVxFailure;
    }
    struct iSetting {
        TVxObjectType type;
        TVxUns32 size;
    };
    // Each size must equal what the class's writer puts out: two 32-bit values make 8, a single
    // one 4. Changing a writer means changing its size here.
    constexpr iSetting kSettings[] = {{kiTypePreferences, 8},
                                      {kiTypeDoubleBufferBypass, 4},
                                      {kiTypeCSGEquation, 4},
                                      {kiTypeContextHints, 4},
                                      {kiTypeTextureFilter, 4}};
    for (const iSetting& setting : kSettings) {
        // Every setting gets the same record pointer, and its writer picks out the fields it
        // needs.
        if (!VxXView_SubmitSubObjectData(view, iClassOf(setting.type), setting.size, state, nullptr)) {
            return kVxFailure;
        }
    }
    return kVxSuccess;
}

// 'trvs' of the CSG id attribute: its four bytes.
TVxStatus iTraverseCSGId(TVxObject, const void* data, TVxViewObject view) {
    return VxXView_SubmitWriteData(view, sizeof(TVxUns32), const_cast<void*>(data), nullptr);
}

// ---------------------------------------------------------------------------
// The classes

// A class's methods: its reader and writer ('rddt', 'writ'), and for an
// attribute the inheritance flag.
struct iClassMethods {
    TVxFunctionPointer readData;
    TVxFunctionPointer write;
    // Besides answering 'inht', this flag decides which registration call IRElements_Register
    // uses.
    bool attribute;
    TVxFunctionPointer traverse = nullptr;
};

TVxFunctionPointer iAnswer(const iClassMethods& methods, TVxMethodType code) {
    switch (code) {
    case kiMethodReadData:
        return methods.readData;
    case kiMethodWrite:
        return methods.write;
    case kiMethodTraverse:
        return methods.traverse;
    case kiMethodInherit:
        // This answer is a truth value carried in a pointer, not the address of a function, and
        // must never be called.
        return methods.attribute ? reinterpret_cast<TVxFunctionPointer>(uintptr_t{kVxTrue}) : nullptr;
    default:
        return nullptr;
    }
}

// One metahandler per class, each answering from its row of the table.
template <TVxUns32 Row> TVxFunctionPointer iMetaHandler(TVxMethodType code);

struct iClass {
    TVxObjectType type;
    const char* name;
    iClassMethods methods;
    // Has to be iMetaHandler with this row's own index; another number would make the class answer
    // with a different row's methods.
    TVxMetaHandler metaHandler;
};

// Inserting or moving a row means renumbering the iMetaHandler arguments after it. The older
// classes have a null writer, and iWriteRenderer does not submit them.
const iClass kiClasses[] = {
    {kiTypeCSGId,
     "IR_CSGId",
     {iMethod(&iReadCSGId), iMethod(&iWriteCSGId), true, iMethod(&iTraverseCSGId)},
     iMetaHandler<0>},
    {kiTypePreferences,
     "IR_Preferences",
     {iMethod(&iReadPreferences), iMethod(&iWritePreferences), false},
     iMetaHandler<1>},
    {kiTypeCSGEquation,
     "IR_CSGEquation",
     {iMethod(&iReadValue<TVxInt32, VxInt32_Read, iSetEquationInt>), iMethod(&iWriteCSGEquation), false},
     iMetaHandler<2>},
    {kiTypeDoubleBufferBypass,
     "IR_DoubleBufferBypass",
     {iMethod(&iReadValue<TVxInt32, VxInt32_Read, iSetBypassInt>), iMethod(&iWriteDoubleBufferBypass), false},
     iMetaHandler<3>},
    {kiTypeContextHints,
     "IR_VeltContextHints",
     {iMethod(&iReadValue<TVxUns32, VxUns32_Read, IRSettings_SetContextHints>), iMethod(&iWriteContextHints),
      false},
     iMetaHandler<4>},
    {kiTypeTextureFilter,
     "IR_TextureFilterMode",
     {iMethod(&iReadValue<TVxUns32, VxUns32_Read, IRSettings_SetTextureFilter>),
      iMethod(&iWriteTextureFilter), false},
     iMetaHandler<5>},
    {kiTypeOldCSGId, "InteractiveCSGId", {iMethod(&iReadCSGId), nullptr, true}, iMetaHandler<6>},
    {kiTypeOldPreferences,
     "InteractivePreferences",
     {iMethod(&iReadPreferences), nullptr, false},
     iMetaHandler<7>},
    {kiTypeOldCSGEquation,
     "InteractiveCSGEquation",
     {iMethod(&iReadValue<TVxUns32, VxUns32_Read, IRSettings_SetCSGEquation>), nullptr, false},
     iMetaHandler<8>},
    {kiTypeOldDoubleBufferBypass,
     "InteractiveDoubleBufferBypass",
     {iMethod(&iReadOldDoubleBufferBypass), nullptr, false},
     iMetaHandler<9>},
};
constexpr TVxUns32 kiClassCount = std::size(kiClasses);

// Catches a row added without enlarging gClasses, but not a wrong iMetaHandler index.
static_assert(kiClassCount == std::size(gClasses));

TVxObjectClass iClassOf(TVxObjectType type) {
    for (TVxUns32 i = 0; i < kiClassCount; ++i) {
        if (kiClasses[i].type == type) {
            return gClasses[i];
        }
    }
    // Reached only for a type that is not in the table; a listed but unregistered class also
    // yields null, from gClasses.
    return nullptr;
}

// Declared before the table, which needs its address, and defined after it, because the body reads
// the table.
template <TVxUns32 Row> TVxFunctionPointer iMetaHandler(TVxMethodType code) {
    return iAnswer(kiClasses[Row].methods, code);
}

} // namespace

TVxStatus IRElements_Register() {
    // Clearing every handle first means that after a refused registration the remaining rows are
    // null, not left over from an earlier call.
    for (TVxObjectClass& handle : gClasses) {
        handle = nullptr;
    }
    for (TVxUns32 i = 0; i < kiClassCount; ++i) {
        const iClass& c = kiClasses[i];
        gClasses[i] =
            c.methods.attribute
                ? VxAttributeClass_Register(c.type, c.name, sizeof(TVxUns32), c.metaHandler)
                : EiObjectHierarchy_RegisterClassByType(0, c.type, c.name, c.metaHandler, nullptr, 0, 0);
        // Classes registered before the refused one stay registered, and their handles are kept.
        if (gClasses[i] == nullptr) {
            return kVxFailure;
        }
    }
    return kVxSuccess;
}

TVxFunctionPointer IRElements_RendererMethod(TVxMethodType code) {
    switch (code) {
    case kiMethodRead:
        return iMethod(&iReadRenderer);
    case kiMethodTraverse:
        // iWriteRenderer answers 'trvs' rather than 'writ' because it submits data and sub-objects
        // to a view instead of writing to a file itself.
        return iMethod(&iWriteRenderer);
    default:
        return nullptr;
    }
}
