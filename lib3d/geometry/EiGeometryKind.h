// The body that every geometry class with a public data record shares:
// creation by copy or by adoption, the data setters and getters, 'copy',
// 'dlte', 'peek', the attribute-set methods, the bounds and the cached
// decomposition. A class supplies a small description K:
//   using Data; kType; kName;
//   Check(const Data*)                       counts and indices, posting
//   Copy(const Data*, Data*, copySet)        arrays and sets; clears on failure
//   Empty(Data*)                             releases and frees what it holds
//   WholeSet(Data*)                          the whole-geometry set field
//   Bound(const Data*, Object* view)         the points to the bounding loop
//                                            (without it, bounds go through
//                                            the decomposition)
//   kDecompose                               the 'gdcp' method or null
//   kPickFinder                              the 'gpmh' method or null
// and, for vertex access, Vertices(Data*) and VertexCount(const Data*).
// Optional: a class that keeps its decomposition in pieces of its own names
// its larger instance record (Instance, starting with EiGeometryPrivate) and
// lets the pieces go in DiscardCache(EiGeometryPrivate*) (called on every
// edit, so a class also drops there what it derives from its data);
// kDuplicateSet is the set copy of 'copy' when it is not a duplicate;
// Unregister() runs when the class itself is unregistered; a class whose
// metafile layout its own folder defines answers FormatMethod(method) for
// 'read', 'trvs' and 'writ'.
#pragma once

#include "lib3d/core/EiError.h"
#include "lib3d/core/EiMemory.h"
#include "lib3d/core/EiSet.h"
#include "lib3d/geometry/EiGeometry.h"

// A zeroed array of count entries, none for count 0; false when memory runs
// out.
template <typename T> bool EiGeometryArray_New(TVxUns32 count, T** array) {
    *array = count > 0 ? static_cast<T*>(EiMem_AllocateClear(sizeof(T) * size_t{count})) : nullptr;
    return count == 0 || *array != nullptr;
}

// The metafile methods of a layout: 'read' (file -> object), 'trvs'
// (object, record, view) and 'writ' (record, file).
template <typename Read, typename Traverse, typename Write>
TVxFunctionPointer EiGeometryFormat_Method(TVxMethodType method, Read read, Traverse traverse, Write write) {
    switch (method) {
    case kVxXMethodTypeObjectRead:
        return EiMethod_From(read);
    case kVxXMethodTypeObjectTraverse:
        return EiMethod_From(traverse);
    case kVxXMethodTypeObjectWrite:
        return EiMethod_From(write);
    default:
        return nullptr;
    }
}

// What a metafile reader makes of a record it read: the class's new object,
// or null with the class's refusal posted again as damaged file data, so
// that the reader passes over the object and reads on (memory running out
// stays as it is).
Object* EiGeometryFormat_Made(Object* made);

// Instance data of every geometry class with a data record.
struct EiGeometryPrivate {
    void* data;
    Object* decomposition;
};

inline void EiGeometryPrivate_Discard(EiGeometryPrivate* instance) {
    if (instance->decomposition != nullptr) {
        EiObject_Dispose(instance->decomposition);
        instance->decomposition = nullptr;
    }
}

template <typename K> struct EiGeometryKind {
    using Data = typename K::Data;

    static inline ObjectClass* gClass = nullptr;

    static constexpr size_t kInstanceSize = [] {
        if constexpr (requires { sizeof(typename K::Instance); }) {
            return sizeof(typename K::Instance);
        } else {
            return sizeof(EiGeometryPrivate);
        }
    }();

    static void DiscardCache(EiGeometryPrivate* instance) {
        if constexpr (requires { K::DiscardCache(instance); }) {
            K::DiscardCache(instance);
        } else {
            EiGeometryPrivate_Discard(instance);
        }
    }

    static EiGeometryPrivate* Private(Object* object) {
        return static_cast<EiGeometryPrivate*>(EiObject_GetPrivate(object, gClass));
    }
    static Data* GetData(Object* object) { return static_cast<Data*>(Private(object)->data); }
    // The whole instance record of a class that names one.
    static auto* Own(Object* object) { return static_cast<typename K::Instance*>(Private(object)); }

    // Creation by adoption: the init data is the record to keep.
    static TVxStatus New(Object* /*object*/, void* privateData, const void* initData) {
        auto* instance = static_cast<EiGeometryPrivate*>(privateData);
        instance->data = const_cast<void*>(initData);
        instance->decomposition = nullptr;
        return instance->data != nullptr ? kVxSuccess : kVxFailure;
    }

    static void Delete(Object* /*object*/, void* privateData) {
        auto* instance = static_cast<EiGeometryPrivate*>(privateData);
        if (instance->data != nullptr) {
            K::Empty(static_cast<Data*>(instance->data));
            EiMem_Free(instance->data);
            instance->data = nullptr;
        }
        DiscardCache(instance);
    }

    // A new object that takes the record; null (the record still the
    // caller's) when it cannot be made.
    static Object* Adopt(Data* data) { return EiObjectHierarchy_NewObject(gClass, data); }

    // A new object with a copy of the data made by copySet.
    static Object* NewCopy(const Data* source, EiAttributeSetCopyFunction copySet) {
        auto* data = static_cast<Data*>(EiMem_AllocateClear(sizeof(Data)));
        if (data == nullptr) {
            return nullptr;
        }
        if (!K::Copy(source, data, copySet)) {
            EiMem_Free(data);
            return nullptr;
        }
        Object* object = Adopt(data);
        if (object == nullptr) {
            K::Empty(data);
            EiMem_Free(data);
        }
        return object;
    }

    static Object* NewObject(const Data* source) {
        if (!EiGeometry_CheckPointer(source) || !K::Check(source)) {
            return nullptr;
        }
        return NewCopy(source, EiAttributeSet_Share);
    }

    static Object* Duplicate(Object* object) {
        if constexpr (requires { K::kDuplicateSet; }) {
            return NewCopy(GetData(object), K::kDuplicateSet);
        } else {
            return NewCopy(GetData(object), EiAttributeSet_DuplicateOrNull);
        }
    }

    static const void* Peek(Object* object) { return Private(object)->data; }

    // The new data is copied before the old is let go, so that data that
    // does not fit, or a failed copy, leaves the object as it was.
    static TVxStatus SetData(Object* object, const Data* source) {
        if (!EiGeometry_CheckPointer(source) || !K::Check(source)) {
            return kVxFailure;
        }
        Data copy{};
        if (!K::Copy(source, &copy, EiAttributeSet_Share)) {
            return kVxFailure;
        }
        Data* held = GetData(object);
        K::Empty(held);
        *held = copy;
        DiscardCache(Private(object));
        return kVxSuccess;
    }

    static TVxStatus CopyOut(Object* object, Data* destination) {
        if (!EiGeometry_CheckPointer(destination)) {
            return kVxFailure;
        }
        *destination = Data{};
        return K::Copy(GetData(object), destination, EiAttributeSet_Share);
    }

    static TVxStatus EmptyData(Data* data) {
        if (!EiGeometry_CheckPointer(data)) {
            return kVxFailure;
        }
        K::Empty(data);
        return kVxSuccess;
    }

    static TVxStatus Submit(const Data* data, Object* view) {
        if (!EiGeometry_CheckPointer(data) || !K::Check(data)) {
            return kVxFailure;
        }
        return EiView_SubmitGeometry(view, gClass, nullptr, data);
    }

    static TVxStatus GetAttributeSet(Object* object, Object** set) {
        return EiAttributeSet_Share(*K::WholeSet(GetData(object)), set);
    }

    static TVxStatus SetAttributeSet(Object* object, Object* set) {
        if (!EiAttributeSet_Replace(K::WholeSet(GetData(object)), set)) {
            return kVxFailure;
        }
        DiscardCache(Private(object));
        return kVxSuccess;
    }

    static TVxStatus Discard(Object* object) {
        DiscardCache(Private(object));
        return kVxSuccess;
    }

    static TVxStatus Bound(Object* /*object*/, const void* data, Object* view) {
        return K::Bound(static_cast<const Data*>(data), view);
    }

    static TVxFunctionPointer BoundMethod() {
        if constexpr (requires { &K::Bound; }) {
            return EiMethod_From(&Bound);
        } else {
            return nullptr;
        }
    }

    // A subclass inherits the method; only the class's own unregistration
    // lets its class-wide state go.
    static void Unregister(TVxObjectClass objectClass, void* /*classPrivate*/) {
        if (objectClass == gClass) {
            K::Unregister();
        }
    }

    static TVxFunctionPointer UnregisterMethod() {
        if constexpr (requires { K::Unregister(); }) {
            return EiMethod_From(&Unregister);
        } else {
            return nullptr;
        }
    }

    static TVxFunctionPointer MetaHandler(TVxMethodType method) {
        switch (method) {
        case kVxXMethodTypeObjectNew:
            return EiMethod_From(&New);
        case kVxXMethodTypeObjectDelete:
            return EiMethod_From(&Delete);
        case kVxXMethodTypeObjectCopy:
            return EiMethod_From(&Duplicate);
        case kVxXMethodTypeObjectPeek:
            return EiMethod_From(&Peek);
        case kVxXMethodTypeObjectIsDrawable:
            return EiMethod_FromValue(kVxTrue);
        case kEiMethodTypeGeometryDiscardDecomposition:
            return EiMethod_From(&Discard);
        case kEiMethodTypeGeometryGetAttributeSet:
            return EiMethod_From(&GetAttributeSet);
        case kEiMethodTypeGeometrySetAttributeSet:
            return EiMethod_From(&SetAttributeSet);
        case kEiMethodTypeGeometryBoundingBox:
        case kEiMethodTypeGeometryBoundingSphere:
            return BoundMethod();
        case kVxXMethodTypeObjectClassUnregister:
            return UnregisterMethod();
        case kEiMethodTypeGeometryDecompose:
            return K::kDecompose != nullptr ? EiMethod_From(K::kDecompose) : nullptr;
        case kEiMethodTypeGeometryPickMethodFinder:
            return K::kPickFinder != nullptr ? EiMethod_From(K::kPickFinder) : nullptr;
        case kEiMethodTypePickWindowPoint:
        case kEiMethodTypePickWindowRect:
            return K::kPickFinder == nullptr ? EiGeometryPick_GetMethod(K::kType, method) : nullptr;
        case kVxXMethodTypeObjectRead:
        case kVxXMethodTypeObjectTraverse:
        case kVxXMethodTypeObjectWrite:
            if constexpr (requires { K::FormatMethod(method); }) {
                return K::FormatMethod(method);
            } else {
                return EiGeometryIO_GetMethod(K::kType, method);
            }
        default:
            return nullptr;
        }
    }

    // A class that answers some codes itself passes its own metahandler,
    // which hands the others to MetaHandler.
    static TVxStatus Register(TVxMetaHandler metaHandler = &MetaHandler) {
        gClass = EiObjectHierarchy_RegisterClassByType(kVxShapeTypeGeometry, K::kType, K::kName, metaHandler,
                                                       nullptr, 0, static_cast<TVxUns32>(kInstanceSize));
        return gClass != nullptr ? kVxSuccess : kVxFailure;
    }

    // Vertex access for classes with vertex records (K::Vertices and
    // K::VertexCount); the index is checked against the vertex count.
    static TVxVertex3D* Vertex(Object* object, TVxUns32 index) {
        Data* data = GetData(object);
        return EiGeometry_CheckIndex(index, K::VertexCount(data)) ? &K::Vertices(data)[index] : nullptr;
    }

    static TVxStatus GetVertexPosition(Object* object, TVxUns32 index, Point3D* position) {
        return GetPositionOf([&] { return Vertex(object, index); }, position);
    }
    static TVxStatus SetVertexPosition(Object* object, TVxUns32 index, const Point3D* position) {
        return SetPositionOf(
            object, [&] { return Vertex(object, index); }, position);
    }
    static TVxStatus GetVertexAttributeSet(Object* object, TVxUns32 index, Object** set) {
        return GetSetOf([&] { return Vertex(object, index); }, set);
    }
    static TVxStatus SetVertexAttributeSet(Object* object, TVxUns32 index, Object* set) {
        return SetSetOf(
            object, [&] { return Vertex(object, index); }, set);
    }

    // The same over a vertex the class finds its own way (find() answers
    // the vertex, or null after posting why).
    template <typename Find> static TVxStatus GetPositionOf(Find find, Point3D* position) {
        const TVxVertex3D* vertex = EiGeometry_CheckPointer(position) ? find() : nullptr;
        if (vertex == nullptr) {
            return kVxFailure;
        }
        *position = vertex->point;
        return kVxSuccess;
    }
    template <typename Find>
    static TVxStatus SetPositionOf(Object* object, Find find, const Point3D* position) {
        TVxVertex3D* vertex = EiGeometry_CheckPointer(position) ? find() : nullptr;
        if (vertex == nullptr) {
            return kVxFailure;
        }
        vertex->point = *position;
        DiscardCache(Private(object));
        return kVxSuccess;
    }
    template <typename Find> static TVxStatus GetSetOf(Find find, Object** set) {
        const TVxVertex3D* vertex = EiGeometry_CheckPointer(set) ? find() : nullptr;
        return vertex != nullptr ? EiAttributeSet_Share(vertex->attributeSet, set) : kVxFailure;
    }
    template <typename Find> static TVxStatus SetSetOf(Object* object, Find find, Object* set) {
        TVxVertex3D* vertex = find();
        if (vertex == nullptr || !EiAttributeSet_Replace(&vertex->attributeSet, set)) {
            return kVxFailure;
        }
        DiscardCache(Private(object));
        return kVxSuccess;
    }

    // The body of an export on an object of this class.
    template <typename R, typename F> static R WithObject(R failure, Object* object, F body) {
        return EiAPI_WithObject<R>(failure, object, K::kType, body);
    }
};

// The description of a class whose record is N vertex records and one set
// (Line, Triangle); the class adds its type, name and protocol entries.
template <typename D, TVxUns32 N, Object* D::*kSet> struct EiFixedVertexKind {
    using Data = D;
    static TVxVertex3D* Vertices(Data* data) { return data->vertices; }
    static TVxUns32 VertexCount(const Data*) { return N; }
    static TVxStatus Check(const Data* data) {
        return EiGeometry_CheckVertices(data->vertices, N) && EiGeometry_CheckSet(data->*kSet);
    }
    static TVxStatus Copy(const Data* source, Data* destination, EiAttributeSetCopyFunction copySet) {
        if (!EiVertexArray_Copy(source->vertices, destination->vertices, N, copySet)) {
            return kVxFailure;
        }
        if (!copySet(source->*kSet, &(destination->*kSet))) {
            EiVertexArray_Release(destination->vertices, N);
            return kVxFailure;
        }
        return kVxSuccess;
    }
    static void Empty(Data* data) {
        EiVertexArray_Release(data->vertices, N);
        EiAttributeSet_Release(&(data->*kSet));
    }
    static Object** WholeSet(Data* data) { return &(data->*kSet); }
    static TVxStatus Bound(const Data* data, Object* view) {
        return EiView_AddBoundingPoints(view, N, &data->vertices[0].point, sizeof(TVxVertex3D));
    }
};

// The body of an export that takes no object.
template <typename R, typename F> R EiAPI_Guarded(R failure, F body) {
    EiAPIGuard guard;
    if (!guard) {
        return failure;
    }
    return body();
}

// Hands a run of vertex records (or bare points, with their stride) to the
// running bounding loop.
inline TVxStatus EiGeometry_BoundVertices(Object* view, TVxUns32 count, const TVxVertex3D* vertices) {
    return EiView_AddBoundingPoints(view, count, count > 0 ? &vertices[0].point : nullptr,
                                    sizeof(TVxVertex3D));
}

// The exported data family of a geometry class (New, Submit, GetData,
// SetData, EmptyData) over its EiGeometryKind.
#define EI_GEOMETRY_DATA_EXPORTS(Prefix, Kind, DataType)                                                     \
    VX_API TVxGeometryObject Vx##Prefix##_New(const DataType* data) {                                        \
        return EiAPI_Guarded<Object*>(nullptr, [&] { return Kind::NewObject(data); });                       \
    }                                                                                                        \
    VX_API TVxStatus Vx##Prefix##_Submit(const DataType* data, TVxViewObject view) {                         \
        return EiAPI_Guarded<TVxStatus>(                                                                     \
            kVxFailure, [&] { return EiObject_CheckView(view) ? Kind::Submit(data, view) : 0; });            \
    }                                                                                                        \
    VX_API TVxStatus Vx##Prefix##_GetData(TVxGeometryObject object, DataType* data) {                        \
        return Kind::WithObject<TVxStatus>(kVxFailure, object, [&] { return Kind::CopyOut(object, data); }); \
    }                                                                                                        \
    VX_API TVxStatus Vx##Prefix##_SetData(TVxGeometryObject object, const DataType* data) {                  \
        return Kind::WithObject<TVxStatus>(kVxFailure, object, [&] { return Kind::SetData(object, data); }); \
    }                                                                                                        \
    VX_API TVxStatus Vx##Prefix##_EmptyData(DataType* data) {                                                \
        return EiAPI_Guarded<TVxStatus>(kVxFailure, [&] { return Kind::EmptyData(data); });                  \
    }

// The exported vertex accessors of a geometry class with vertex records.
#define EI_GEOMETRY_VERTEX_EXPORTS(Prefix, Kind)                                                             \
    VX_API TVxStatus Vx##Prefix##_GetVertexPosition(TVxGeometryObject object, TVxUns32 index,                \
                                                    Point3D* position) {                                     \
        return Kind::WithObject<TVxStatus>(                                                                  \
            kVxFailure, object, [&] { return Kind::GetVertexPosition(object, index, position); });           \
    }                                                                                                        \
    VX_API TVxStatus Vx##Prefix##_SetVertexPosition(TVxGeometryObject object, TVxUns32 index,                \
                                                    const Point3D* position) {                               \
        return Kind::WithObject<TVxStatus>(                                                                  \
            kVxFailure, object, [&] { return Kind::SetVertexPosition(object, index, position); });           \
    }                                                                                                        \
    VX_API TVxStatus Vx##Prefix##_GetVertexAttributeSet(TVxGeometryObject object, TVxUns32 index,            \
                                                        TVxAttributeSet* set) {                              \
        return Kind::WithObject<TVxStatus>(kVxFailure, object,                                               \
                                           [&] { return Kind::GetVertexAttributeSet(object, index, set); }); \
    }                                                                                                        \
    VX_API TVxStatus Vx##Prefix##_SetVertexAttributeSet(TVxGeometryObject object, TVxUns32 index,            \
                                                        TVxAttributeSet set) {                               \
        return Kind::WithObject<TVxStatus>(kVxFailure, object,                                               \
                                           [&] { return Kind::SetVertexAttributeSet(object, index, set); }); \
    }
