// The patch tessellation's working state, shared by its two passes: the
// grid of knot-span cells whose sides and rings PatchGrid.cpp builds, and
// the cell triangulation of PatchCells.cpp that hands Triangles to the view.
//
// One state lives for one tessellation. It is single-threaded: the point
// accumulator and the scratch triangle are static.
#pragma once

#include "lib3d/geometry/nurb/EiNURB.h"
#include "lib3d/geometry/nurb/EiNURBTess.h"

#include <cmath>

// A step count per cell and direction never exceeds this, which bounds the
// lines of a cell to one less.
enum : TVxUns32 { kEiNURBMostCellSteps = 64 };

// ceil(length / step) as a count of 1 .. kEiNURBMostCellSteps (1 for a
// ratio that is not a number). The ratio is a float, so that a length
// divided by a step of a tenth of it gives 10 and not 11.
inline TVxUns32 EiNURBTess_Divisions(TVxFloat32 length, TVxFloat32 step) {
    const TVxFloat32 n = std::ceil(length / step);
    constexpr TVxFloat32 kMost = kEiNURBMostCellSteps;
    return n >= kMost ? kEiNURBMostCellSteps : n > 1 ? TVxUns32(n) : 1;
}

// A distinct knot value of a direction and its multiplicity within the
// domain.
struct EiNURBBreakpoint {
    TVxFloat32 value;
    TVxInt32 multiplicity;
};

// The cell's corners, each a position index and a normal index (-1 until
// known).
enum EiNURBCorner : TVxUns32 {
    kEiNURBCornerTopLeft = 0, // (uStart, vEnd)
    kEiNURBCornerBottomLeft,  // (uStart, vStart)
    kEiNURBCornerTopRight,    // (uEnd, vEnd)
    kEiNURBCornerBottomRight, // (uEnd, vStart)
    kEiNURBCornerCount,
};

enum EiNURBSide : TVxUns32 {
    kEiNURBSideLeft = 0,
    kEiNURBSideBottom,
    kEiNURBSideTop,
    kEiNURBSideRight,
    kEiNURBSideCount,
};

enum EiNURBCellState : TVxUns32 {
    kEiNURBCellUntouched = 0,
    kEiNURBCellToTessellate = 1,
    kEiNURBCellBorder = 2,
    kEiNURBCellRingBuilt = 3,
};

// One cell per pair of breakpoint entries. The real cells, away from the
// border row and column on every side, are exactly the pairs of knot spans
// of non-zero length; the border gives each of them four neighbours.
struct EiNURBPatchCell {
    EiNURBTessChain* sides[kEiNURBSideCount];
    // Continuity class across the cell's left and bottom knot lines: 0 may
    // jump, 1 continuous, 2 smooth.
    TVxInt32 uContinuity;
    TVxInt32 vContinuity;
    TVxInt32 cornerPosition[kEiNURBCornerCount];
    TVxInt32 cornerNormal[kEiNURBCornerCount];
    EiNURBCellState state;
    EiNURBTessChain* ring;
    TVxFloat32 uStart, vStart, uEnd, vEnd;
    TVxFloat32 uStep, vStep;
};

// The polygon being triangulated: a doubly linked ring of copies of
// tessellation points.
struct EiNURBRingVertex {
    EiNURBTessPoint point;
    EiNURBRingVertex* next;
    EiNURBRingVertex* previous;
    EiNURBRingVertex* stack; // the vertex below on the triangulation stack
};

struct EiNURBRingBuilder {
    EiNURBRingVertex* first;
    EiNURBRingVertex* last;
    EiNURBRingVertex* start; // lowest v, then largest u
    TVxInt32 tieFlag;        // alternates from one polygon to the next
    TVxUns32 count;
};

// The attribute set of the triangle vertices of one evaluated normal (and
// so of one parameter point), shared by every triangle meeting there.
struct EiNURBVertexSet {
    Object* set;
    TVxFloat32 u, v;
};

struct EiNURBPatchTessState {
    const TVxNURBPatchData* data;
    Object* view;
    EiNURBMeasure measure;
    // The grid: uCells x vCells, column by column; real columns 1 ..
    // uCells - 2 cover the knot intervals uSpan[i] (likewise in v).
    EiNURBPatchCell* cells;
    TVxUns32 uCells, vCells;
    TVxUns32* uSpan;
    TVxUns32* vSpan;
    // The domain, for ShadingUV.
    TVxFloat32 uMin, uMax, vMin, vMax;
    EiNURBVectorCaches caches;
    EiNURBTessArena arena;
    EiNURBTessPool vertices; // EiNURBRingVertex records
    EiNURBRingBuilder ring;
    EiNURBVertexSet* vertexSets; // by normal index
    TVxUns32 vertexSetCapacity;
};

inline EiNURBPatchCell* EiNURBPatchGrid_Cell(EiNURBPatchTessState* state, TVxUns32 i, TVxUns32 j) {
    return &state->cells[size_t{i} * state->vCells + j];
}

// The piece of real cell (i, j).
EiNURBPatchPiece EiNURBPatchCell_Piece(const EiNURBPatchTessState* state, TVxUns32 i, TVxUns32 j);

// Fills the missing indices of every point of a chain (open or ring) from
// the cell's piece: one sample per point, or in batches of up to 32 along a
// line of constant u.
TVxStatus EiNURBTess_EvaluateChain(EiNURBPatchTessState* state, const EiNURBPatchPiece* piece,
                                   EiNURBTessChain* chain);
TVxStatus EiNURBTess_EvaluateChainAlongV(EiNURBPatchTessState* state, const EiNURBPatchPiece* piece,
                                         EiNURBTessChain* chain);

// Releases the shared vertex sets.
void EiNURBPatchTess_FreeVertexSets(EiNURBPatchTessState* state);

// Cuts the ring of real cell (i, j) into strips and hands their triangles
// to the view; frees the ring.
TVxStatus EiNURBPatchCell_Triangulate(EiNURBPatchTessState* state, TVxUns32 i, TVxUns32 j);
