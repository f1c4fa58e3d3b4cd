// PolyLine: an open chain of segments through a list of vertices, with
// optional sets per segment. A renderer that does not draw polylines gets
// one Line per segment, cached in a bundle for objects.
#include "lib3d/geometry/EiGeometryKind.h"

namespace {

// Declared ahead because iPolyLineKind names it as kDecompose, while its body needs iPolyLine,
// which is built from that kind.
TVxStatus iPolyLine_Decompose(Object* object, const void* data, Object* view);

// A chain of n vertices has n - 1 segments; one of fewer than two has none.
TVxUns32 iSegmentCount(const TVxPolyLineData* data) {
    // The count is unsigned, so without the test an empty chain would give 0 - 1 = 4294967295
    // segments. Four vertices give 3, one vertex gives 0.
    return data->numVertices > 1 ? data->numVertices - 1 : 0;
}

struct iPolyLineKind {
    using Data = TVxPolyLineData;
    static constexpr TVxObjectType kType = kVxGeometryTypePolyLine;
    static constexpr const char* kName = "PolyLine";
    static constexpr EiGeometryDecomposeMethod kDecompose = iPolyLine_Decompose;
    static constexpr TVxMetaHandler kPickFinder = nullptr;

    static TVxVertex3D* Vertices(Data* data) { return data->vertices; }
    static TVxUns32 VertexCount(const Data* data) { return data->numVertices; }
    static TVxStatus Check(const Data* data) {
        if (!EiGeometry_CheckVertices(data->vertices, data->numVertices) ||
            !EiGeometry_CheckSet(data->polyLineAttributeSet)) {
            return kVxFailure;
        }
        // A null array means that no segment has a set of its own. A non-null one must hold
        // iSegmentCount entries, one fewer than the vertices.
        if (data->segmentAttributeSet != nullptr) {
            for (TVxUns32 i = 0; i < iSegmentCount(data); ++i) {
                if (!EiGeometry_CheckSet(data->segmentAttributeSet[i])) {
                    return kVxFailure;
                }
            }
        }
        return kVxSuccess;
    }
    // Clears the destination first, so whatever it held is overwritten and not released. From then
    // on its fields are filled in an order that lets Empty undo a half-made copy at any point.
    static TVxStatus Copy(const Data* source, Data* destination, EiAttributeSetCopyFunction copySet) {
        *destination = Data{};
        if (!EiVertexArray_NewCopy(source->vertices, source->numVertices, copySet, &destination->vertices)) {
            return kVxFailure;
        }
        // Must be set before the segment sets are copied: Empty works out the length of the
        // segment array from this count if a later step fails.
        destination->numVertices = source->numVertices;
        const TVxUns32 segmentCount = iSegmentCount(source);
        bool ok = true;
        if (source->segmentAttributeSet != nullptr && segmentCount > 0) {
            // Zeroed memory, so that entries not yet reached are null if the copy of the sets
            // stops midway and Empty runs over the array.
            destination->segmentAttributeSet =
                static_cast<Object**>(EiMem_AllocateClear(sizeof(Object*) * segmentCount));
            ok = destination->segmentAttributeSet != nullptr &&
                 EiAttributeSetArray_Copy(source->segmentAttributeSet, destination->segmentAttributeSet,
                                          segmentCount, copySet);
        }
        if (!ok || !copySet(source->polyLineAttributeSet, &destination->polyLineAttributeSet)) {
            Empty(destination);
            return kVxFailure;
        }
        return kVxSuccess;
    }
    static void Empty(Data* data) {
        // The segment sets go before the vertices, because their number is derived from
        // numVertices, which EiVertexArray_Free gets by address along with the array.
        if (data->segmentAttributeSet != nullptr) {
            EiAttributeSetArray_Release(data->segmentAttributeSet, iSegmentCount(data));
            EiMem_Free(data->segmentAttributeSet);
            data->segmentAttributeSet = nullptr;
        }
        EiVertexArray_Free(&data->vertices, &data->numVertices);
        EiAttributeSet_Release(&data->polyLineAttributeSet);
    }
    static Object** WholeSet(Data* data) { return &data->polyLineAttributeSet; }
    static TVxStatus Bound(const Data* data, Object* view) {
        return EiGeometry_BoundVertices(view, data->numVertices, data->vertices);
    }
};

using iPolyLine = EiGeometryKind<iPolyLineKind>;

// Line j: vertices j and j + 1 and the polyline set combined with segment
// set j (the segment's values winning).
TVxStatus iMakeLine(const TVxPolyLineData* data, TVxUns32 j, TVxLineData* line) {
    *line = TVxLineData{};
    Object* segmentSet = data->segmentAttributeSet != nullptr ? data->segmentAttributeSet[j] : nullptr;
    // Takes vertices j and j + 1 in one call, as they lie next to each other. For j = 2 the line
    // runs from vertex 2 to vertex 3. On success the caller owns the references in the line and
    // has to release them.
    if (!EiVertexArray_Share(&data->vertices[j], line->vertices, 2)) {
        return kVxFailure;
    }
    if (!EiGeneralConic_InheritAttributeSet(data->polyLineAttributeSet, segmentSet,
                                            &line->lineAttributeSet)) {
        // The caller does not release a line that was reported as failed, so the references just
        // taken on the vertices are given back here.
        EiVertexArray_Release(line->vertices, 2);
        return kVxFailure;
    }
    return kVxSuccess;
}

// Works in two modes. For an object the lines are gathered in a bundle that is kept in the
// instance and submitted, and later calls submit the kept bundle straight away. For a bare record,
// where object is null, each line goes to the view at once and nothing is kept.
TVxStatus iPolyLine_Decompose(Object* object, const void* data, Object* view) {
    const auto* polyLine = static_cast<const TVxPolyLineData*>(data);
    EiGeometryPrivate* instance = object != nullptr ? iPolyLine::Private(object) : nullptr;
    if (instance != nullptr && instance->decomposition != nullptr) {
        return EiGeometry_SubmitObject(instance->decomposition, view);
    }
    Object* bundle = nullptr;
    // The bundle is made only for an object, so further down a non-null bundle also means that
    // instance is non-null.
    if (instance != nullptr && (bundle = EiGeometryBundle_New()) == nullptr) {
        return kVxFailure;
    }
    TVxStatus status = kVxSuccess;
    // A chain without segments skips the loop: a bare record then succeeds with nothing drawn, and
    // an object caches an empty bundle.
    for (TVxUns32 j = 0; status && j < iSegmentCount(polyLine); ++j) {
        TVxLineData line;
        if (!iMakeLine(polyLine, j, &line)) {
            status = kVxFailure;
            break;
        }
        if (bundle != nullptr) {
            Object* piece = EiLine_New(&line);
            status = piece != nullptr && EiGeometryBundle_Add(bundle, piece);
            // Drops the reference this loop got from EiLine_New, whether or not the bundle took
            // the piece.
            if (piece != nullptr) {
                EiObject_Dispose(piece);
            }
        } else {
            status = EiLine_Submit(&line, view);
        }
        // The line's own references end with each round, also when the piece or its submission
        // failed.
        EiVertexArray_Release(line.vertices, 2);
        EiAttributeSet_Release(&line.lineAttributeSet);
    }
    if (bundle == nullptr) {
        return status;
    }
    // A partly filled bundle is thrown away and never cached, so the next call starts again from
    // the first segment. In this mode nothing has reached the view yet, whereas lines already
    // submitted from a bare record stay submitted.
    if (!status) {
        EiObject_Dispose(bundle);
        return kVxFailure;
    }
    instance->decomposition = bundle;
    return EiGeometry_SubmitObject(bundle, view);
}

// The segment array of an object, made on first use with all entries null.
Object** iSegmentSets(Object* object, bool create) {
    // May return null: when there is no array and create is false, or when the allocation fails.
    TVxPolyLineData* data = iPolyLine::GetData(object);
    if (data->segmentAttributeSet == nullptr && create) {
        data->segmentAttributeSet =
            static_cast<Object**>(EiMem_AllocateClear(sizeof(Object*) * iSegmentCount(data)));
    }
    return data->segmentAttributeSet;
}

} // namespace

TVxStatus EiPolyLine_RegisterClass() {
    return iPolyLine::Register();
}
Object* EiPolyLine_New(const TVxPolyLineData* data) {
    return iPolyLine::NewObject(data);
}
TVxStatus EiPolyLine_EmptyData(TVxPolyLineData* data) {
    return iPolyLine::EmptyData(data);
}

// ---------------------------------------------------------------------------
// Exported polyline interface

EI_GEOMETRY_DATA_EXPORTS(PolyLine, iPolyLine, TVxPolyLineData)
EI_GEOMETRY_VERTEX_EXPORTS(PolyLine, iPolyLine)

VX_API TVxStatus VxPolyLine_GetSegmentAttributeSet(TVxGeometryObject polyLine, TVxUns32 index,
                                                   TVxAttributeSet* attributeSet) {
    return iPolyLine::WithObject<TVxStatus>(kVxFailure, polyLine, [&]() -> TVxStatus {
        if (!EiGeometry_CheckPointer(attributeSet) ||
            !EiGeometry_CheckIndex(index, iSegmentCount(iPolyLine::GetData(polyLine)))) {
            return kVxFailure;
        }
        // Reading does not create the array. Without one, the result is a null set and not a
        // failure.
        Object** sets = iSegmentSets(polyLine, false);
        return EiAttributeSet_Share(sets != nullptr ? sets[index] : nullptr, attributeSet);
    });
}

VX_API TVxStatus VxPolyLine_SetSegmentAttributeSet(TVxGeometryObject polyLine, TVxUns32 index,
                                                   TVxAttributeSet attributeSet) {
    return iPolyLine::WithObject<TVxStatus>(kVxFailure, polyLine, [&]() -> TVxStatus {
        // The index check comes before the array is made, so a chain with no segments is refused
        // and an array of zero entries is never asked for.
        if (!EiGeometry_CheckIndex(index, iSegmentCount(iPolyLine::GetData(polyLine))) ||
            !EiGeometry_CheckSet(attributeSet)) {
            return kVxFailure;
        }
        Object** sets = iSegmentSets(polyLine, true);
        if (sets == nullptr || !EiAttributeSet_Replace(&sets[index], attributeSet)) {
            return kVxFailure;
        }
        // The cached lines carry sets combined from the old segment set, so they have to be
        // rebuilt at the next decomposition.
        EiGeometryPrivate_Discard(iPolyLine::Private(polyLine));
        return kVxSuccess;
    });
}
