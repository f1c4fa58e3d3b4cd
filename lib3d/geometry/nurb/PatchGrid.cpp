// The patch tessellation up to the cell rings: the subdivision style, the
// grid of knot-span cells, a step length per cell and direction, the sides
// shared between neighbouring cells, the corners shared across continuous
// knot lines, and the closed ring of parameter points around each cell.
#include "lib3d/geometry/EiGeometryKind.h"
#include "lib3d/geometry/nurb/EiNURBPatchTess.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kiTesselateName = "EiNURBPatch_Tesselate";
constexpr TVxUns32 kiMostConstantSteps = 100;
// Samples along a line of constant u share the rows' evaluation.
constexpr TVxUns32 kiBatch = 32;

// ---------------------------------------------------------------------------
// Subdivision style

// The view's style with its values corrected, each correction posted. A
// Constant value's count is its truncation read as unsigned (a negative or
// huge value reads as a large count, not a number as none).
SubdivisionStyleData iValidatedStyle(SubdivisionStyleData style) {
    switch (style.method) {
    case kVxSubdivisionMethodConstant: {
        const TVxUns32 c1 = EiNURB_TruncateCount(style.c1);
        const TVxUns32 c2 = EiNURB_TruncateCount(style.c2);
        if (c1 == 0 || c2 == 0) {
            EiNURB_WarnSubdivision(kVxWarningValueCorrected, kiTesselateName, "at least 1. Using 1");
            style.c1 = c1 == 0 ? 1 : style.c1;
            style.c2 = c2 == 0 ? 1 : style.c2;
        } else if (c1 > kiMostConstantSteps) {
            EiNURB_WarnSubdivision(kVxWarningValueCorrected, kiTesselateName, "at most 100. Using 100");
            style.c1 = kiMostConstantSteps;
        }
        break;
    }
    default:
        EiNURB_CorrectTolerance(&style, kVxWarningValueCorrected, kiTesselateName);
        break;
    }
    return style;
}

// The divisions of a Constant value, capped: fractional values divide
// fractionally, and a value whose count is the cap or more (a negative one
// among them) gives the cap.
TVxFloat32 iConstantDivisions(TVxFloat32 c) {
    return EiNURB_TruncateCount(c) >= kEiNURBMostCellSteps ? TVxFloat32(kEiNURBMostCellSteps) : c;
}

TVxUns32 iClampSteps(TVxUns32 count) {
    return std::clamp<TVxUns32>(count, 1, kEiNURBMostCellSteps);
}

// ---------------------------------------------------------------------------
// Grid

// The continuity class of a breakpoint of multiplicity k for order p.
TVxInt32 iContinuityClass(TVxInt32 k, TVxUns32 order) {
    if (k >= TVxInt32(order)) {
        return 0;
    }
    return TVxInt32(order) - k == 1 ? 1 : 2;
}

// The breakpoints of one direction (order, n points): entry 0 a sentinel
// before the domain, then the m + 1 distinct values of knots[order - 1 ..
// n]; spans[1 .. m] the knot interval of each real cell, counted from the
// first interval of the domain. No entries for an empty domain; 0 when
// memory runs out.
TVxStatus iCollectBreakpoints(const TVxFloat32* knots, TVxUns32 order, TVxUns32 n, EiNURBBreakpoint** entries,
                              TVxUns32** spans, TVxUns32* count) {
    *count = 0;
    TVxUns32 m = 0;
    for (TVxUns32 k = order - 1; k < n; ++k) {
        m += knots[k] < knots[k + 1] ? 1 : 0;
    }
    if (m == 0) {
        return kVxSuccess;
    }
    if (!EiGeometryArray_New(m + 2, entries) || !EiGeometryArray_New(m + 1, spans)) {
        return kVxFailure;
    }
    EiNURBBreakpoint* e = *entries;
    TVxUns32 last = 1;
    e[1] = {knots[order - 1], 1};
    for (TVxUns32 k = order; k <= n; ++k) {
        if (knots[k] == e[last].value) {
            ++e[last].multiplicity;
        } else {
            (*spans)[last] = k - order; // the interval [knots[k - 1], knots[k]]
            e[++last] = {knots[k], 1};
        }
    }
    e[0] = {e[1].value - 10 * (e[2].value - e[1].value), 1};
    *count = m + 2;
    return kVxSuccess;
}

TVxStatus iBuildGrid(EiNURBPatchTessState* state) {
    const TVxNURBPatchData* data = state->data;
    EiNURBBreakpoint* u = nullptr;
    EiNURBBreakpoint* v = nullptr;
    TVxUns32 uCells = 0;
    TVxUns32 vCells = 0;
    bool ok = iCollectBreakpoints(data->uKnots, data->uOrder, data->numColumns, &u, &state->uSpan, &uCells) &&
              iCollectBreakpoints(data->vKnots, data->vOrder, data->numRows, &v, &state->vSpan, &vCells);
    if (ok && uCells > 0 && vCells > 0) {
        state->cells = static_cast<EiNURBPatchCell*>(
            EiMem_AllocateClear(sizeof(EiNURBPatchCell) * size_t{uCells} * size_t{vCells}));
        ok = state->cells != nullptr;
    }
    if (ok && state->cells != nullptr) {
        state->uCells = uCells;
        state->vCells = vCells;
        const TVxFloat32 uInitialStep = u[state->uCells - 1].value - u[0].value;
        const TVxFloat32 vInitialStep = v[state->vCells - 1].value - v[0].value;
        for (TVxUns32 i = 0; i < state->uCells; ++i) {
            for (TVxUns32 j = 0; j < state->vCells; ++j) {
                EiNURBPatchCell* cell = EiNURBPatchGrid_Cell(state, i, j);
                cell->uContinuity = i == 0 ? 0 : iContinuityClass(u[i].multiplicity, data->uOrder);
                cell->vContinuity = j == 0 ? 0 : iContinuityClass(v[j].multiplicity, data->vOrder);
                std::fill_n(cell->cornerPosition, kEiNURBCornerCount, -1);
                std::fill_n(cell->cornerNormal, kEiNURBCornerCount, -1);
                const bool border = i == 0 || j == 0 || i + 1 == state->uCells || j + 1 == state->vCells;
                cell->state = border ? kEiNURBCellBorder : kEiNURBCellUntouched;
                cell->uStart = u[i].value;
                cell->vStart = v[j].value;
                cell->uEnd = i + 1 < state->uCells ? u[i + 1].value : u[i].value;
                cell->vEnd = j + 1 < state->vCells ? v[j + 1].value : v[j].value;
                cell->uStep = uInitialStep;
                cell->vStep = vInitialStep;
            }
        }
    }
    EiMem_Free(u);
    EiMem_Free(v);
    return ok ? kVxSuccess : kVxFailure;
}

// Visits the real cells column by column.
template <typename F> TVxStatus iVisitCells(EiNURBPatchTessState* state, F visit) {
    for (TVxUns32 i = 1; i + 1 < state->uCells; ++i) {
        for (TVxUns32 j = 1; j + 1 < state->vCells; ++j) {
            if (!visit(i, j, EiNURBPatchGrid_Cell(state, i, j))) {
                return kVxFailure;
            }
        }
    }
    return kVxSuccess;
}

// ---------------------------------------------------------------------------
// Subdivision of a cell

void iSubdivide(EiNURBPatchTessState* state, TVxUns32 i, TVxUns32 j, EiNURBPatchCell* cell) {
    const TVxFloat32 width = cell->uEnd - cell->uStart;
    const TVxFloat32 height = cell->vEnd - cell->vStart;
    const SubdivisionStyleData& style = state->measure.style;
    if (style.method == kVxSubdivisionMethodConstant) {
        cell->uStep = width / iConstantDivisions(style.c1);
        cell->vStep = height / iConstantDivisions(style.c2);
        return;
    }
    TVxUns32 uCount = kEiNURBSegmentsWithoutPixels;
    TVxUns32 vCount = kEiNURBSegmentsWithoutPixels;
    const bool world = style.method == kVxSubdivisionMethodWorldSpace;
    if (world || state->measure.width != 0) {
        const EiNURBPatchPiece piece = EiNURBPatchCell_Piece(state, i, j);
        RationalPoint4D net[kEiNURBPatchMaxNet];
        EiNURBPatch_ExtractBezierNet(&piece, net);
        EiNURB_TransformPoints(net, piece.uOrder * piece.vOrder, &state->measure.matrix);
        if (world) {
            EiNURBPatch_WorldSegmentCounts(net, piece.uOrder, piece.vOrder, style.c1, style.c1, &uCount,
                                           &vCount);
        } else {
            EiNURBPatch_ScreenSegmentCounts(net, state->measure.width, state->measure.height, piece.uOrder,
                                            piece.vOrder, style.c1, style.c1, &uCount, &vCount);
        }
    }
    cell->uStep = width / TVxFloat32(iClampSteps(uCount));
    cell->vStep = height / TVxFloat32(iClampSteps(vCount));
}

// ---------------------------------------------------------------------------
// Evaluation

// The sample of a point fills its missing indices.
TVxStatus iStore(EiNURBPatchTessState* state, const EiNURBPatchSample& sample, EiNURBTessPoint* point) {
    if (point->position == -1 &&
        (point->position = EiNURBVectorCache_AddPosition(&sample.position, &state->caches)) == -1) {
        return kVxFailure;
    }
    if (point->normal == -1 &&
        (point->normal = EiNURBVectorCache_AddNormal(&sample.normal, &state->caches)) == -1) {
        return kVxFailure;
    }
    return kVxSuccess;
}

bool iMissing(const EiNURBTessPoint& point) {
    return point.position == -1 || point.normal == -1;
}

TVxStatus iEvaluatePoint(EiNURBPatchTessState* state, const EiNURBPatchPiece* piece, EiNURBTessPoint* point) {
    if (!iMissing(*point)) {
        return kVxSuccess;
    }
    EiNURBPatchSample sample;
    EiNURBPatch_EvaluatePointsAndNormals(piece, point->u, point->v, 0, 1, &sample);
    return iStore(state, sample, point);
}

// ---------------------------------------------------------------------------
// Corners

struct iCornerPlace {
    bool end[2]; // u at the cell's end, v at its end
};
constexpr iCornerPlace kiCorners[kEiNURBCornerCount] = {
    {{false, true}}, {{false, false}}, {{true, true}}, {{true, false}}};

Param2D iCornerAt(const EiNURBPatchCell* cell, EiNURBCorner corner) {
    const iCornerPlace& place = kiCorners[corner];
    return {place.end[0] ? cell->uEnd : cell->uStart, place.end[1] ? cell->vEnd : cell->vStart};
}

// The corner that the same grid point is of the neighbour (di, dj) away.
EiNURBCorner iCornerOfNeighbour(EiNURBCorner corner, TVxInt32 di, TVxInt32 dj) {
    const iCornerPlace& place = kiCorners[corner];
    const bool uEnd = di != 0 ? !place.end[0] : place.end[0];
    const bool vEnd = dj != 0 ? !place.end[1] : place.end[1];
    return uEnd ? (vEnd ? kEiNURBCornerTopRight : kEiNURBCornerBottomRight)
                : (vEnd ? kEiNURBCornerTopLeft : kEiNURBCornerBottomLeft);
}

TVxStatus iSampleCorner(EiNURBPatchTessState* state, TVxUns32 i, TVxUns32 j, EiNURBCorner corner,
                        EiNURBTessPoint* point) {
    const Param2D at = iCornerAt(EiNURBPatchGrid_Cell(state, i, j), corner);
    *point = {at.u, at.v, point->position, point->normal};
    const EiNURBPatchPiece piece = EiNURBPatchCell_Piece(state, i, j);
    return iEvaluatePoint(state, &piece, point);
}

// The corner's position index, sampled on first need and then given to the
// cells meeting there across knot lines along which the surface is
// continuous.
TVxStatus iCornerPosition(EiNURBPatchTessState* state, TVxUns32 i, TVxUns32 j, EiNURBCorner corner,
                          TVxInt32* index) {
    EiNURBPatchCell* cell = EiNURBPatchGrid_Cell(state, i, j);
    if (cell->cornerPosition[corner] == -1) {
        EiNURBTessPoint point{0, 0, -1, cell->cornerNormal[corner]};
        if (!iSampleCorner(state, i, j, corner, &point)) {
            return kVxFailure;
        }
        cell->cornerPosition[corner] = point.position;
        cell->cornerNormal[corner] = point.normal;
        // The knot lines through the corner and the cells beyond them.
        const iCornerPlace& place = kiCorners[corner];
        const TVxInt32 di = place.end[0] ? 1 : -1;
        const TVxInt32 dj = place.end[1] ? 1 : -1;
        const TVxInt32 across[2] = {
            place.end[0] ? EiNURBPatchGrid_Cell(state, i + 1, j)->uContinuity : cell->uContinuity,
            place.end[1] ? EiNURBPatchGrid_Cell(state, i, j + 1)->vContinuity : cell->vContinuity};
        const auto give = [&](TVxInt32 dx, TVxInt32 dy) {
            EiNURBPatchCell* other =
                EiNURBPatchGrid_Cell(state, TVxUns32(TVxInt32(i) + dx), TVxUns32(TVxInt32(j) + dy));
            TVxInt32& held = other->cornerPosition[iCornerOfNeighbour(corner, dx, dy)];
            held = held == -1 ? point.position : held;
        };
        if (across[0] != 0) {
            give(di, 0);
        }
        if (across[1] != 0) {
            give(0, dj);
        }
        if (across[0] != 0 && across[1] != 0) {
            give(di, dj);
        }
    }
    *index = cell->cornerPosition[corner];
    return kVxSuccess;
}

// A corner's normal is the cell's own.
TVxStatus iCornerNormal(EiNURBPatchTessState* state, TVxUns32 i, TVxUns32 j, EiNURBCorner corner,
                        TVxInt32* index) {
    EiNURBPatchCell* cell = EiNURBPatchGrid_Cell(state, i, j);
    if (cell->cornerNormal[corner] == -1) {
        EiNURBTessPoint point{0, 0, 0, -1};
        if (!iSampleCorner(state, i, j, corner, &point)) {
            return kVxFailure;
        }
        cell->cornerNormal[corner] = point.normal;
    }
    *index = cell->cornerNormal[corner];
    return kVxSuccess;
}

TVxStatus iCornerIndices(EiNURBPatchTessState* state, TVxUns32 i, TVxUns32 j, EiNURBCorner corner,
                         EiNURBTessPoint* point) {
    return iCornerPosition(state, i, j, corner, &point->position) &&
           iCornerNormal(state, i, j, corner, &point->normal);
}

// ---------------------------------------------------------------------------
// Sides

// A side runs counter-clockwise around its cell from its start corner
// (left out) to its end corner (kept), and is shared with the neighbour
// across it, which runs it the other way.
struct iSidePlace {
    EiNURBCorner start, end;
    TVxInt32 di, dj; // the neighbour across
    EiNURBSide neighbourSide;
    bool alongU;
};
constexpr iSidePlace kiSides[kEiNURBSideCount] = {
    {kEiNURBCornerTopLeft, kEiNURBCornerBottomLeft, -1, 0, kEiNURBSideRight, false},  // left
    {kEiNURBCornerBottomLeft, kEiNURBCornerBottomRight, 0, -1, kEiNURBSideTop, true}, // bottom
    {kEiNURBCornerTopRight, kEiNURBCornerTopLeft, 0, 1, kEiNURBSideBottom, true},     // top
    {kEiNURBCornerBottomRight, kEiNURBCornerTopRight, 1, 0, kEiNURBSideLeft, false},  // right
};

// The continuity class across a side.
TVxInt32 iSideContinuity(EiNURBPatchTessState* state, TVxUns32 i, TVxUns32 j, EiNURBSide side) {
    switch (side) {
    case kEiNURBSideLeft:
        return EiNURBPatchGrid_Cell(state, i, j)->uContinuity;
    case kEiNURBSideBottom:
        return EiNURBPatchGrid_Cell(state, i, j)->vContinuity;
    case kEiNURBSideTop:
        return EiNURBPatchGrid_Cell(state, i, j + 1)->vContinuity;
    default:
        return EiNURBPatchGrid_Cell(state, i + 1, j)->uContinuity;
    }
}

// The neighbour's side backwards: its points from the second-to-last to the
// first, then this cell's end corner. Indices are kept only as far as the
// surface is continuous across the side.
EiNURBTessChain* iReverseSide(EiNURBPatchTessState* state, TVxUns32 i, TVxUns32 j, EiNURBSide side,
                              const EiNURBTessChain* theirs) {
    const TVxInt32 n = EiNURBTessChain_CountPoints(theirs);
    EiNURBTessChain* chain = EiNURBTessChain_New(n, &state->arena);
    if (chain == nullptr) {
        return nullptr;
    }
    const TVxInt32 continuity = iSideContinuity(state, i, j, side);
    EiNURBTessPoint* out = chain->first->points;
    EiNURBTessIterator at;
    EiNURBTessIterator_End(&at, theirs);
    for (TVxInt32 k = 0; k + 1 < n; ++k) {
        EiNURBTessIterator_Previous(&at);
        const EiNURBTessPoint& p = *EiNURBTessIterator_Point(&at);
        out[k] = {p.u, p.v, continuity >= 1 ? p.position : -1, continuity >= 2 ? p.normal : -1};
    }
    const Param2D end = iCornerAt(EiNURBPatchGrid_Cell(state, i, j), kiSides[side].end);
    out[n - 1] = {end.u, end.v, -1, -1};
    return iCornerIndices(state, i, j, kiSides[side].end, &out[n - 1]) ? chain : nullptr;
}

// A new side divided by the smaller of the two cells' steps along it.
EiNURBTessChain* iGenerateSide(EiNURBPatchTessState* state, TVxUns32 i, TVxUns32 j, EiNURBSide side) {
    const iSidePlace& place = kiSides[side];
    const EiNURBPatchCell* cell = EiNURBPatchGrid_Cell(state, i, j);
    const EiNURBPatchCell* other = EiNURBPatchGrid_Cell(state, i + place.di, j + place.dj);
    const Param2D start = iCornerAt(cell, place.start);
    const Param2D end = iCornerAt(cell, place.end);
    const TVxFloat32 step =
        place.alongU ? std::min(cell->uStep, other->uStep) : std::min(cell->vStep, other->vStep);
    const TVxFloat32 length = place.alongU ? cell->uEnd - cell->uStart : cell->vEnd - cell->vStart;
    const TVxUns32 n = EiNURBTess_Divisions(length, step);
    EiNURBTessChain* chain =
        EiNURBTess_MakeLine(start.u, start.v, end.u, end.v, (end.u - start.u) / TVxFloat32(n),
                            (end.v - start.v) / TVxFloat32(n), TVxInt32(n), &state->arena);
    if (chain == nullptr || !iCornerIndices(state, i, j, place.end, &chain->first->points[n - 1])) {
        return nullptr;
    }
    const EiNURBPatchPiece piece = EiNURBPatchCell_Piece(state, i, j);
    const TVxStatus evaluated = place.alongU ? EiNURBTess_EvaluateChain(state, &piece, chain)
                                             : EiNURBTess_EvaluateChainAlongV(state, &piece, chain);
    return evaluated ? chain : nullptr;
}

// The side, made on first need. A failure leaves it unmade; whatever the
// chain took stays with the arena.
EiNURBTessChain* iSide(EiNURBPatchTessState* state, TVxUns32 i, TVxUns32 j, EiNURBSide side) {
    EiNURBPatchCell* cell = EiNURBPatchGrid_Cell(state, i, j);
    if (cell->sides[side] == nullptr) {
        const iSidePlace& place = kiSides[side];
        const EiNURBTessChain* theirs =
            EiNURBPatchGrid_Cell(state, i + place.di, j + place.dj)->sides[place.neighbourSide];
        cell->sides[side] =
            theirs != nullptr ? iReverseSide(state, i, j, side, theirs) : iGenerateSide(state, i, j, side);
    }
    return cell->sides[side];
}

// The ring: top, left, bottom and right, counter-clockwise in (u, v).
TVxStatus iBuildRing(EiNURBPatchTessState* state, TVxUns32 i, TVxUns32 j, EiNURBPatchCell* cell) {
    if (cell->state != kEiNURBCellToTessellate) {
        return kVxSuccess;
    }
    cell->state = kEiNURBCellRingBuilt;
    EiNURBTessChain* ring = nullptr;
    for (const EiNURBSide side : {kEiNURBSideTop, kEiNURBSideLeft, kEiNURBSideBottom, kEiNURBSideRight}) {
        const EiNURBTessChain* chain = iSide(state, i, j, side);
        EiNURBTessChain* copy =
            chain != nullptr ? EiNURBTessChain_ShallowCopy(chain, &state->arena) : nullptr;
        if (copy == nullptr) {
            EiNURBTessChain_Free(ring, &state->arena);
            return kVxFailure;
        }
        EiNURBTessChain_Append(&ring, copy, &state->arena);
    }
    EiNURBTessChain_Close(ring, &state->arena);
    cell->ring = ring;
    return kVxSuccess;
}

// ---------------------------------------------------------------------------
// The tessellation

TVxStatus iTesselate(EiNURBPatchTessState* state) {
    // A method without a rule divides every side once.
    const TVxSubdivisionMethod method = state->measure.style.method;
    const bool ruled = method <= kVxSubdivisionMethodScreenSpace;
    if ((ruled && !EiNURB_GetMeasure(state->view, &state->measure.style, &state->measure)) ||
        !iBuildGrid(state)) {
        return kVxFailure;
    }
    if (ruled) {
        iVisitCells(state, [&](TVxUns32 i, TVxUns32 j, EiNURBPatchCell* cell) {
            iSubdivide(state, i, j, cell);
            return kVxSuccess;
        });
    }
    iVisitCells(state, [](TVxUns32, TVxUns32, EiNURBPatchCell* cell) {
        cell->state = kEiNURBCellToTessellate;
        return kVxSuccess;
    });
    return iVisitCells(state, [&](TVxUns32 i, TVxUns32 j,
                                  EiNURBPatchCell* cell) { return iBuildRing(state, i, j, cell); }) &&
           iVisitCells(state, [&](TVxUns32 i, TVxUns32 j, EiNURBPatchCell*) {
               return EiNURBPatchCell_Triangulate(state, i, j);
           });
}

} // namespace

EiNURBPatchPiece EiNURBPatchCell_Piece(const EiNURBPatchTessState* state, TVxUns32 i, TVxUns32 j) {
    const TVxNURBPatchData* data = state->data;
    const TVxUns32 su = state->uSpan[i];
    const TVxUns32 sv = state->vSpan[j];
    return {data->uOrder,          data->vOrder,
            data->numColumns,      data->uKnots + su + 1,
            data->vKnots + sv + 1, data->controlPoints + su + size_t{sv} * data->numColumns};
}

TVxStatus EiNURBTess_EvaluateChain(EiNURBPatchTessState* state, const EiNURBPatchPiece* piece,
                                   EiNURBTessChain* chain) {
    for (EiNURBTessBlock* block = chain->first; block != nullptr; block = block->next) {
        for (TVxInt32 k = 0; k < block->count; ++k) {
            if (!iEvaluatePoint(state, piece, &block->points[k])) {
                return kVxFailure;
            }
        }
        if (block == chain->last) {
            break;
        }
    }
    return kVxSuccess;
}

TVxStatus EiNURBTess_EvaluateChainAlongV(EiNURBPatchTessState* state, const EiNURBPatchPiece* piece,
                                         EiNURBTessChain* chain) {
    if (chain->first == nullptr) {
        return kVxSuccess;
    }
    EiNURBTessIterator at;
    EiNURBTessIterator_Begin(&at, chain);
    const EiNURBTessPoint first = *EiNURBTessIterator_Point(&at);
    EiNURBTessIterator second = at;
    const TVxFloat32 dv =
        EiNURBTessIterator_Next(&second) != nullptr ? EiNURBTessIterator_Point(&second)->v - first.v : 0;
    const TVxInt32 n = EiNURBTessChain_CountPoints(chain);
    for (TVxInt32 b = 0; b < n; b += kiBatch) {
        EiNURBTessPoint* batch[kiBatch];
        const TVxUns32 count = TVxUns32(std::min<TVxInt32>(kiBatch, n - b));
        bool missing = false;
        for (TVxUns32 k = 0; k < count; ++k) {
            batch[k] = EiNURBTessIterator_Point(&at);
            missing = missing || iMissing(*batch[k]);
            EiNURBTessIterator_Next(&at);
        }
        if (!missing) {
            continue;
        }
        EiNURBPatchSample samples[kiBatch];
        EiNURBPatch_EvaluatePointsAndNormals(piece, batch[0]->u, batch[0]->v, dv, count, samples);
        for (TVxUns32 k = 0; k < count; ++k) {
            if (!iStore(state, samples[k], batch[k])) {
                return kVxFailure;
            }
        }
    }
    return kVxSuccess;
}

TVxStatus EiNURBPatch_Tesselate(Object* /*patch*/, const TVxNURBPatchData* data, Object* view) {
    SubdivisionStyleData style{};
    if (!EiView_GetSubdivisionStyleState(view, &style)) {
        return kVxFailure;
    }
    auto* state = static_cast<EiNURBPatchTessState*>(EiMem_AllocateClear(sizeof(EiNURBPatchTessState)));
    if (state == nullptr) {
        return kVxFailure;
    }
    state->data = data;
    state->view = view;
    state->measure.style = iValidatedStyle(style);
    state->uMin = data->uKnots[data->uOrder - 1];
    state->uMax = data->uKnots[data->numColumns];
    state->vMin = data->vKnots[data->vOrder - 1];
    state->vMax = data->vKnots[data->numRows];
    EiNURBVectorCache_InitAll(&state->caches);
    EiNURBTessArena_Init(&state->arena);
    EiNURBTessPool_Init(&state->vertices, sizeof(EiNURBRingVertex));

    const TVxStatus status = iTesselate(state);

    EiNURBPatchTess_FreeVertexSets(state);
    EiNURBVectorCache_FreeAll(&state->caches);
    EiNURBTessArena_FreeAll(&state->arena);
    EiNURBTessPool_FreeAll(&state->vertices);
    EiMem_Free(state->cells);
    EiMem_Free(state->uSpan);
    EiMem_Free(state->vSpan);
    EiMem_Free(state);
    return status;
}
