// The general-polygon triangulator (see EiTriangulator.h). The stages run in
// order over one workspace: direct cases, projection plane and orientation,
// rings of working nodes, crossing resolution, loop nesting and orientation,
// then the monotone sweep that cuts triangles off its chains.
//
// Nodes are never given back during a triangulation: a released node is
// only flagged, and the whole pool is reused by the next call. A stale link
// to a released node therefore still points at a node of this call (never
// at memory reused for another node), and every vertex a triangle names is
// one of the polygon's own or a new vertex of this result.
#include "lib3d/geometry/EiTriangulator.h"

#include "lib3d/core/EiError.h"
#include "lib3d/core/EiMemory.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Every "equal", "zero" and "inside" test uses this one tolerance: on
// coordinates taken relative to the polygon's own extent (iFrame), on the
// sines of turns and crossings, and on angle sums, so that it means the same
// for a polygon a millimetre across as for one of a thousand kilometres, and
// for its smallest corner as for its largest.
constexpr double kTolerance = 0.00001;
// The angle constants as 32-bit values, as the winding sums use them.
constexpr double kPi = 3.1415927f;
constexpr double kTwoPi = 6.2831855f;
// Nodes come in blocks that stay put, so that node pointers stay valid.
constexpr TVxUns32 kNodesPerBlock = 512;

const char* const kTooLarge = "The triangulator handles at most 32767 nodes and 32767 triangles";

// A growable array on the library's allocator; its capacity only grows and
// lives until EiTriangulator_Exit.
template <typename T> struct iArray {
    T* items = nullptr;
    TVxUns32 count = 0;
    TVxUns32 capacity = 0;

    bool Reserve(TVxUns32 wanted) {
        if (wanted <= capacity) {
            return true;
        }
        const TVxUns32 grown = std::max<TVxUns32>(wanted, capacity + capacity / 2 + 16);
        auto* moved = static_cast<T*>(EiMem_Reallocate(items, sizeof(T) * size_t{grown}));
        if (moved == nullptr) {
            return false;
        }
        items = moved;
        capacity = grown;
        return true;
    }
    bool Push(const T& value) {
        if (!Reserve(count + 1)) {
            return false;
        }
        items[count++] = value;
        return true;
    }
    void Free() {
        EiMem_Free(items);
        *this = iArray{};
    }
};

struct iChain;

struct iNode {
    const TVxVertex3D* vertex;
    float u;
    float v;
    iNode* prev;
    iNode* next;
    iNode* link;   // the node list
    iChain* owner; // the chain holding this node as an item, or null
    TVxInt32 mark;
    TVxUns32 listIndex;
    bool released;
};

// A monotone chain of the sweep: its items lie in order along the boundary of
// the region still to be cut. Items sit in the middle of a buffer so that
// both ends grow and shrink in place.
struct iChain {
    iNode* lastAdded;
    iNode** buffer;
    TVxUns32 start;
    TVxUns32 count;
    TVxUns32 capacity;
    // Grow-only bounds of every u an item ever had: a point left or right of
    // them cannot lie in the chain's region.
    float minU;
    float maxU;
    TVxUns32 sequence; // larger: nearer the front of the active list
    iChain* previousActive;
    iChain* nextActive;
    iChain* nextFree;
    // The chain's place in the u-ordered tree of the split search: an
    // interval [lo, hi] holding every u-bound the winding test can give the
    // chain while the sweep's v stays in the range it was made for, the
    // largest hi of its subtree, and a treap's links and priority.
    double lo;
    double hi;
    double maxHi;
    iChain* left;
    iChain* right;
    TVxUns32 priority;
    TVxUns32 stamp; // grows at every new interval: older expiries are stale
    bool inTree;
    bool dirty; // its interval is to be made again before the next search
    bool live;  // in the active list
    bool candidate;

    iNode* Item(TVxUns32 i) const { return buffer[start + i]; }
    iNode*& ItemRef(TVxUns32 i) { return buffer[start + i]; }
    iNode* Front() const { return buffer[start]; }
    iNode* Back() const { return buffer[start + count - 1]; }
};

// The v past which a chain's interval no longer bounds its winding test.
struct iExpiry {
    double v;
    iChain* chain;
    TVxUns32 stamp;
};

struct iLoop {
    iNode* first;
    double area;
    double size; // the largest side of its box
    double testU;
    double testV;
    TVxInt32 sibling;
    TVxInt32 child;
};

// The workspace of the whole library (one triangulation at a time).
struct iWorkspace {
    iArray<iNode*> nodeBlocks;
    TVxUns32 nodesUsed = 0;
    iArray<iChain*> chains; // every chain object ever made
    TVxUns32 chainsUsed = 0;
    iArray<iNode*> sweep;
    iArray<float> starts;
    iArray<TVxUns32> cellStarts;
    iArray<TVxUns32> cellEdges;
    iArray<iNode*> pending;
    iArray<iChain*> dirtyChains;
    iArray<iChain*> candidates;
    iArray<iExpiry> expiries; // a heap, earliest v first
    iArray<iLoop> loops;
    iArray<TVxInt32> order; // loop indices and scratch
    iArray<const TVxVertex3D*> triangles;
    iArray<TVxVertex3D*> newVertices;
    EiTriangulation result{};
};

iWorkspace gWorkspace;

EiSplitSearch gSplitSearch = kEiSplitSearchOrdered;
TVxUns32 gSplitSearchDifferences = 0;

// ---- the treap of chains by lo (ties by address), each subtree knowing
// its largest hi

bool iTreeBefore(const iChain* a, const iChain* b) {
    return a->lo < b->lo || (a->lo == b->lo && std::less<const iChain*>()(a, b));
}

void iTreeUpdate(iChain* t) {
    t->maxHi = t->hi;
    if (t->left != nullptr) {
        t->maxHi = std::max(t->maxHi, t->left->maxHi);
    }
    if (t->right != nullptr) {
        t->maxHi = std::max(t->maxHi, t->right->maxHi);
    }
}

// Cuts t into the chains before `key` (*below) and the others (*above).
void iTreeCut(iChain* t, const iChain* key, iChain** below, iChain** above) {
    if (t == nullptr) {
        *below = *above = nullptr;
    } else if (iTreeBefore(t, key)) {
        iTreeCut(t->right, key, &t->right, above);
        iTreeUpdate(t);
        *below = t;
    } else {
        iTreeCut(t->left, key, below, &t->left);
        iTreeUpdate(t);
        *above = t;
    }
}

iChain* iTreeJoin(iChain* below, iChain* above) {
    if (below == nullptr || above == nullptr) {
        return below != nullptr ? below : above;
    }
    if (below->priority > above->priority) {
        below->right = iTreeJoin(below->right, above);
        iTreeUpdate(below);
        return below;
    }
    above->left = iTreeJoin(below, above->left);
    iTreeUpdate(above);
    return above;
}

void iTreeInsert(iChain** root, iChain* chain) {
    iChain* t = *root;
    if (t == nullptr || chain->priority > t->priority) {
        iTreeCut(t, chain, &chain->left, &chain->right);
        iTreeUpdate(chain);
        *root = chain;
    } else {
        iTreeInsert(iTreeBefore(chain, t) ? &t->left : &t->right, chain);
        iTreeUpdate(t);
    }
    chain->inTree = true;
}

void iTreeErase(iChain** root, iChain* chain) {
    iChain* t = *root;
    if (t == nullptr) {
        return;
    }
    if (t == chain) {
        *root = iTreeJoin(t->left, t->right);
        chain->left = chain->right = nullptr;
        chain->inTree = false;
        return;
    }
    iTreeErase(iTreeBefore(chain, t) ? &t->left : &t->right, chain);
    iTreeUpdate(t);
}

// Every chain of the subtree whose interval holds u.
bool iTreeStab(const iChain* t, double u, iArray<iChain*>* found) {
    if (t == nullptr || t->maxHi < u) {
        return true;
    }
    if (!iTreeStab(t->left, u, found)) {
        return false;
    }
    if (t->lo > u) {
        return true; // every chain on the right starts later still
    }
    if (t->hi >= u && !found->Push(const_cast<iChain*>(t))) {
        return false;
    }
    return iTreeStab(t->right, u, found);
}

bool iExpiresLater(const iExpiry& a, const iExpiry& b) {
    return a.v > b.v;
}

bool iIsFinite(const Point3D& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The polygon's box: coordinates are measured from its lowest corner in
// units of its largest side.
struct iFrame {
    double origin[3] = {0, 0, 0};
    double scale = 1;   // one over the largest side
    TVxInt32 plane = 3; // 1 drops x, 2 drops y, 3 drops z

    iFrame() = default;
    explicit iFrame(const TVxGeneralPolygonData* data) {
        double low[3] = {INFINITY, INFINITY, INFINITY};
        double high[3] = {-INFINITY, -INFINITY, -INFINITY};
        for (TVxUns32 c = 0; c < data->numContours; ++c) {
            for (TVxUns32 i = 0; i < data->contours[c].numVertices; ++i) {
                const Point3D& p = data->contours[c].vertices[i].point;
                const double at[3] = {p.x, p.y, p.z};
                for (int k = 0; k < 3; ++k) {
                    low[k] = std::min(low[k], at[k]);
                    high[k] = std::max(high[k], at[k]);
                }
            }
        }
        const double side = std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
        if (side > 0) {
            scale = 1 / side;
            for (int k = 0; k < 3; ++k) {
                origin[k] = low[k];
            }
        }
    }
    double Axis(const Point3D& p, int axis) const {
        const double at = axis == 0 ? p.x : axis == 1 ? p.y : p.z;
        return (at - origin[axis]) * scale;
    }
    // The projected position in the frame.
    void Project(const Point3D& p, float* u, float* v) const {
        *u = static_cast<float>(Axis(p, plane == 1 ? 1 : 0));
        *v = static_cast<float>(Axis(p, plane == 3 ? 1 : 2));
    }
    bool Coincide(const Point3D& a, const Point3D& b) const {
        return std::fabs(Axis(a, 0) - Axis(b, 0)) < kTolerance &&
               std::fabs(Axis(a, 1) - Axis(b, 1)) < kTolerance &&
               std::fabs(Axis(a, 2) - Axis(b, 2)) < kTolerance;
    }
};

bool iCoincide2D(const iNode* a, double u, double v) {
    return std::fabs(a->u - u) < kTolerance && std::fabs(a->v - v) < kTolerance;
}

bool iCoincide2D(const iNode* a, const iNode* b) {
    return iCoincide2D(a, b->u, b->v);
}

// b follows a in its ring.
void iLink(iNode* a, iNode* b) {
    a->next = b;
    b->prev = a;
}

// The turn a -> b -> c as the sine of the corner at a: positive when it
// runs counter-clockwise (u right, v up), 0 for a corner without sides.
double iTurn(double au, double av, double bu, double bv, double cu, double cv) {
    const double x1 = bu - au, y1 = bv - av, x2 = cu - au, y2 = cv - av;
    const double lengths = std::sqrt((x1 * x1 + y1 * y1) * (x2 * x2 + y2 * y2));
    return lengths > 0 ? (x1 * y2 - y1 * x2) / lengths : 0;
}

// Whether two directions are parallel within the tolerance (the sine of
// the angle between them).
bool iParallel(double x1, double y1, double x2, double y2) {
    const double cross = x1 * y2 - y1 * x2;
    return cross * cross < kTolerance * kTolerance * ((x1 * x1 + y1 * y1) * (x2 * x2 + y2 * y2));
}

// The angle difference brought into (-pi, pi].
double iWrap(double difference) {
    if (difference < -kPi) {
        return difference + kTwoPi;
    }
    if (difference > kPi) {
        return difference - kTwoPi;
    }
    return difference;
}

// Signed area of the ring of projected points, negative when it runs
// counter-clockwise (u right, v up).
double iSignedArea(const iFrame& frame, const TVxVertex3D* vertices, TVxUns32 count) {
    double area = 0;
    for (TVxUns32 i = 0; i < count; ++i) {
        float au, av, bu, bv;
        frame.Project(vertices[i].point, &au, &av);
        frame.Project(vertices[(i + 1) % count].point, &bu, &bv);
        area += (double{bu} - au) * (double{bv} + av) * 0.5;
    }
    return area;
}

// The number of vertices of a contour, less a duplicate closing vertex.
TVxUns32 iDistinctCount(const iFrame& frame, const TVxGeneralPolygonContourData& contour) {
    const TVxUns32 n = contour.numVertices;
    if (n > 0 && frame.Coincide(contour.vertices[n - 1].point, contour.vertices[0].point)) {
        return n - 1;
    }
    return n;
}

// The plane of the first contour of three or more vertices whose Newell
// normal is not zero, computed in double so that huge coordinates do not
// overflow.
TVxInt32 iChoosePlane(const TVxGeneralPolygonData* data) {
    for (TVxUns32 c = 0; c < data->numContours; ++c) {
        const TVxGeneralPolygonContourData& contour = data->contours[c];
        if (contour.numVertices < 3) {
            continue;
        }
        double nx = 0, ny = 0, nz = 0;
        for (TVxUns32 i = 0; i < contour.numVertices; ++i) {
            const Point3D& a = contour.vertices[i].point;
            const Point3D& b = contour.vertices[(i + 1) % contour.numVertices].point;
            nx += (double{a.y} - b.y) * (double{a.z} + b.z);
            ny += (double{a.z} - b.z) * (double{a.x} + b.x);
            nz += (double{a.x} - b.x) * (double{a.y} + b.y);
        }
        const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
        if (!(length > 0)) {
            continue;
        }
        nx = std::fabs(nx / length);
        ny = std::fabs(ny / length);
        nz = std::fabs(nz / length);
        const double largest = std::max(nx, std::max(ny, nz));
        if (largest == 0) {
            continue;
        }
        return nx == largest ? 1 : ny == largest ? 2 : 3;
    }
    return 3;
}

class iTriangulator {
public:
    explicit iTriangulator(const TVxGeneralPolygonData* polygon) : data(polygon), w(gWorkspace) {}

    // False when the polygon is refused or memory runs out.
    bool Run();

private:
    // ---- nodes and chains
    iNode* NewNode(const TVxVertex3D* vertex, float u, float v);
    iChain* NewChain();
    void Activate(iChain* chain);
    void ReleaseChain(iChain* chain);
    void SwapPlaces(iChain* a, iChain* b);
    void LinkActive(iChain* before, iChain* after);
    bool ChainReserve(iChain* chain, TVxUns32 front, TVxUns32 back);
    bool ChainPushBack(iChain* chain, iNode* node);
    bool ChainPushFront(iChain* chain, iNode* node);
    void ChainPopFront(iChain* chain);
    void ChainPopBack(iChain* chain);
    void ReleaseNode(iNode* node) {
        node->released = true;
        node->owner = nullptr;
    }

    // ---- stages
    bool AddTriangle(const iNode* a, const iNode* b, const iNode* c);
    bool AddDirectTriangle(const TVxVertex3D* a, const TVxVertex3D* b, const TVxVertex3D* c);
    bool DirectCases(bool* done);
    bool BuildRings();
    bool ResolveCrossings();
    bool ScanFrom(iNode* n, bool* event);
    bool AnyCrossingWork();
    enum class iPair { kSkip, kBridge, kCross };
    iPair ExaminePair(iNode* n, iNode* m, double* pu, double* pv) const;
    bool NewCrossingVertex(iNode* a, const iNode* b, double pu, double pv, iNode** made);
    bool OrderLoops();
    bool LoopContainsPoint(const iNode* first, double tu, double tv) const;
    void FindTestPoint(iLoop* loop) const;
    void ReverseLoop(iLoop* loop);
    bool Sweep();
    bool Process(iNode* p, bool* split);
    bool Clip(iNode* p);
    bool IsReflex(const iNode* p, const iNode* s, const iNode* r) const;
    iChain* FindSplitChain(const iNode* p);
    iChain* LinearSplitChain(const iNode* p) const;
    iChain* OrderedSplitChain(const iNode* p);
    bool AddWinding(const iChain* chain, double pu, double pv, double* sum) const;
    void MarkDirty(iChain* chain);
    void MarkOwner(const iNode* node) { MarkDirty(node->owner); }
    void Bound(iChain* chain, double pv);
    bool Split(iChain* chain, iNode* p);
    double OutsideU(const iNode* end, const iNode* outside, double pv) const;
    void Touching(const iNode* p, iChain** q, iChain** r, TVxInt32* c, TVxInt32* e) const;

    bool Refuse() {
        EiError_Post(kVxErrorInvalidParameter, kTooLarge);
        return false;
    }

    const TVxGeneralPolygonData* data;
    iWorkspace& w;
    iFrame frame;
    bool flip = false;
    iNode* head = nullptr; // the node list
    TVxUns32 liveNodes = 0;
    TVxUns32 events = 0;
    iChain* active = nullptr;
    iChain* freeChains = nullptr;
    TVxUns32 nextSequence = 1;
    iChain* tree = nullptr;     // the active chains ordered by their intervals' lo
    bool orderedFailed = false; // memory ran out: the linear search for the rest
    double lastV = -INFINITY;   // of the last split search
    TVxUns32 liveChains = 0;    // in the active list
    TVxUns32 priorities = 2463534242u;
};

// ---------------------------------------------------------------------------
// Nodes and chains

iNode* iTriangulator::NewNode(const TVxVertex3D* vertex, float u, float v) {
    if (w.nodesUsed >= kEiTriangulatorMaxNodes) {
        Refuse();
        return nullptr;
    }
    const TVxUns32 block = w.nodesUsed / kNodesPerBlock;
    if (block >= w.nodeBlocks.count) {
        auto* nodes = static_cast<iNode*>(EiMem_Allocate(sizeof(iNode) * kNodesPerBlock));
        if (nodes == nullptr || !w.nodeBlocks.Push(nodes)) {
            EiMem_Free(nodes);
            return nullptr;
        }
    }
    iNode* node = &w.nodeBlocks.items[block][w.nodesUsed % kNodesPerBlock];
    ++w.nodesUsed;
    *node = iNode{vertex, u, v, node, node, nullptr, nullptr, 0, 0, false};
    ++liveNodes;
    return node;
}

iChain* iTriangulator::NewChain() {
    iChain* chain = freeChains;
    if (chain != nullptr) {
        freeChains = chain->nextFree;
    } else if (w.chainsUsed < w.chains.count) {
        chain = w.chains.items[w.chainsUsed++];
    } else {
        chain = static_cast<iChain*>(EiMem_AllocateClear(sizeof(iChain)));
        if (chain == nullptr || !w.chains.Push(chain)) {
            EiMem_Free(chain);
            return nullptr;
        }
        ++w.chainsUsed;
    }
    chain->lastAdded = nullptr;
    chain->start = chain->capacity / 2;
    chain->count = 0;
    chain->minU = INFINITY;
    chain->maxU = -INFINITY;
    chain->previousActive = chain->nextActive = chain->nextFree = nullptr;
    chain->left = chain->right = nullptr;
    chain->inTree = chain->live = chain->dirty = chain->candidate = false;
    // A xorshift sequence: the treap's shape depends only on the polygon.
    priorities ^= priorities << 13;
    priorities ^= priorities >> 17;
    priorities ^= priorities << 5;
    chain->priority = priorities;
    return chain;
}

// New and split chains go on the front of the active list.
void iTriangulator::Activate(iChain* chain) {
    chain->sequence = nextSequence++;
    chain->live = true;
    ++liveChains;
    MarkDirty(chain);
    chain->previousActive = nullptr;
    chain->nextActive = active;
    if (active != nullptr) {
        active->previousActive = chain;
    }
    active = chain;
}

// after follows before in the active list (either may be the list's end).
void iTriangulator::LinkActive(iChain* before, iChain* after) {
    if (before != nullptr) {
        before->nextActive = after;
    } else {
        active = after;
    }
    if (after != nullptr) {
        after->previousActive = before;
    }
}

// Two chains exchange their places in the active list and their order.
void iTriangulator::SwapPlaces(iChain* a, iChain* b) {
    std::swap(a->sequence, b->sequence);
    if (b->nextActive == a) {
        std::swap(a, b);
    }
    if (a->nextActive == b) {
        iChain* before = a->previousActive;
        iChain* after = b->nextActive;
        LinkActive(before, b);
        LinkActive(b, a);
        LinkActive(a, after);
        return;
    }
    iChain* aBefore = a->previousActive;
    iChain* aAfter = a->nextActive;
    iChain* bBefore = b->previousActive;
    iChain* bAfter = b->nextActive;
    LinkActive(aBefore, b);
    LinkActive(b, aAfter);
    LinkActive(bBefore, a);
    LinkActive(a, bAfter);
}

void iTriangulator::ReleaseChain(iChain* chain) {
    for (TVxUns32 i = 0; i < chain->count; ++i) {
        ReleaseNode(chain->Item(i));
    }
    chain->count = 0;
    if (chain->inTree) {
        iTreeErase(&tree, chain);
    }
    if (chain->live) {
        --liveChains;
    }
    chain->live = false;
    if (chain->previousActive != nullptr) {
        chain->previousActive->nextActive = chain->nextActive;
    } else if (active == chain) {
        active = chain->nextActive;
    }
    if (chain->nextActive != nullptr) {
        chain->nextActive->previousActive = chain->previousActive;
    }
    chain->nextFree = freeChains;
    freeChains = chain;
}

// Room for `front` more items before the first and `back` after the last.
bool iTriangulator::ChainReserve(iChain* chain, TVxUns32 front, TVxUns32 back) {
    if (chain->start >= front && chain->capacity - chain->start - chain->count >= back) {
        return true;
    }
    const TVxUns32 needed = chain->count + front + back;
    TVxUns32 capacity = chain->capacity;
    if (capacity < needed * 2 + 16) {
        capacity = needed * 2 + 16;
    }
    auto* buffer = chain->buffer;
    if (capacity != chain->capacity) {
        buffer = static_cast<iNode**>(EiMem_Allocate(sizeof(iNode*) * size_t{capacity}));
        if (buffer == nullptr) {
            return false;
        }
    }
    // Centre the items with the room asked for on each side.
    const TVxUns32 start = front + (capacity - needed) / 2;
    if (chain->count > 0) {
        EiMem_Move(chain->buffer + chain->start, buffer + start, sizeof(iNode*) * chain->count);
    }
    if (buffer != chain->buffer) {
        EiMem_Free(chain->buffer);
    }
    chain->buffer = buffer;
    chain->capacity = capacity;
    chain->start = start;
    return true;
}

bool iTriangulator::ChainPushBack(iChain* chain, iNode* node) {
    if (!ChainReserve(chain, 0, 1)) {
        return false;
    }
    chain->ItemRef(chain->count++) = node;
    node->owner = chain;
    MarkDirty(chain);
    chain->minU = std::min(chain->minU, node->u);
    chain->maxU = std::max(chain->maxU, node->u);
    return true;
}

bool iTriangulator::ChainPushFront(iChain* chain, iNode* node) {
    if (!ChainReserve(chain, 1, 0)) {
        return false;
    }
    --chain->start;
    ++chain->count;
    chain->ItemRef(0) = node;
    node->owner = chain;
    MarkDirty(chain);
    chain->minU = std::min(chain->minU, node->u);
    chain->maxU = std::max(chain->maxU, node->u);
    return true;
}

void iTriangulator::ChainPopFront(iChain* chain) {
    ++chain->start;
    --chain->count;
    MarkDirty(chain);
}

void iTriangulator::ChainPopBack(iChain* chain) {
    --chain->count;
    MarkDirty(chain);
}

// A chain whose items, ends or end links change is bounded again before
// the next split search.
void iTriangulator::MarkDirty(iChain* chain) {
    if (chain == nullptr || chain->dirty) {
        return;
    }
    if (!w.dirtyChains.Push(chain)) {
        orderedFailed = true;
        return;
    }
    chain->dirty = true;
}

// ---------------------------------------------------------------------------
// Triangles

bool iTriangulator::AddDirectTriangle(const TVxVertex3D* a, const TVxVertex3D* b, const TVxVertex3D* c) {
    if (frame.Coincide(a->point, b->point) || frame.Coincide(b->point, c->point) ||
        frame.Coincide(a->point, c->point)) {
        return true;
    }
    if (w.triangles.count / 3 >= kEiTriangulatorMaxTriangles) {
        return Refuse();
    }
    return w.triangles.Push(a) && w.triangles.Push(b) && w.triangles.Push(c);
}

// Counter-clockwise in the plane, then reversed when contour 0 runs
// clockwise, so that every triangle has contour 0's orientation.
bool iTriangulator::AddTriangle(const iNode* a, const iNode* b, const iNode* c) {
    if (iTurn(a->u, a->v, b->u, b->v, c->u, c->v) < -kTolerance) {
        std::swap(b, c);
    }
    if (flip) {
        std::swap(b, c);
    }
    return AddDirectTriangle(a->vertex, b->vertex, c->vertex);
}

// One contour of three vertices, or four that form a quadrilateral whose
// opposite edges do not cross: its triangles in input order.
bool iTriangulator::DirectCases(bool* done) {
    *done = true;
    if (data->numContours == 0) {
        return true;
    }
    if (data->numContours > 1) {
        *done = false;
        return true;
    }
    const TVxGeneralPolygonContourData& contour = data->contours[0];
    const TVxUns32 n = iDistinctCount(frame, contour);
    const TVxVertex3D* v = contour.vertices;
    if (n < 3) {
        return true;
    }
    if (n == 3) {
        return AddDirectTriangle(&v[0], &v[1], &v[2]);
    }
    *done = false;
    if (n != 4) {
        return true;
    }
    // The crossing test and the diagonal's length use x and y as stored.
    const auto crosses = [&](const Point3D& a, const Point3D& b, const Point3D& c, const Point3D& d) {
        const double d1x = frame.Axis(b, 0) - frame.Axis(a, 0), d1y = frame.Axis(b, 1) - frame.Axis(a, 1);
        const double d2x = frame.Axis(d, 0) - frame.Axis(c, 0), d2y = frame.Axis(d, 1) - frame.Axis(c, 1);
        if (iParallel(d1x, d1y, d2x, d2y)) {
            return false;
        }
        const double cross = d1x * d2y - d1y * d2x;
        const double ex = frame.Axis(c, 0) - frame.Axis(a, 0), ey = frame.Axis(c, 1) - frame.Axis(a, 1);
        const double t = (ex * d2y - ey * d2x) / cross;
        const double s = (ex * d1y - ey * d1x) / cross;
        return t > -kTolerance && t < 1 + kTolerance && s > -kTolerance && s < 1 + kTolerance;
    };
    if (crosses(v[0].point, v[1].point, v[2].point, v[3].point) ||
        crosses(v[1].point, v[2].point, v[3].point, v[0].point)) {
        return true;
    }
    const auto squared = [](const Point3D& a, const Point3D& b) {
        const double dx = double{b.x} - a.x, dy = double{b.y} - a.y;
        return dx * dx + dy * dy;
    };
    // A diagonal serves only when it lies inside the quadrilateral in the
    // projection plane (the two triangles do not face opposite ways): the
    // shorter one of a concave quadrilateral may lie outside it.
    float u[4], pv[4];
    frame.plane = iChoosePlane(data);
    for (TVxUns32 i = 0; i < 4; ++i) {
        frame.Project(v[i].point, &u[i], &pv[i]);
    }
    const auto inside = [&](TVxUns32 a, TVxUns32 b, TVxUns32 c, TVxUns32 d) {
        const double first = iTurn(u[a], pv[a], u[b], pv[b], u[c], pv[c]);
        const double second = iTurn(u[a], pv[a], u[c], pv[c], u[d], pv[d]);
        return !((first > kTolerance && second < -kTolerance) ||
                 (first < -kTolerance && second > kTolerance));
    };
    const bool shortFirst = squared(v[0].point, v[2].point) < squared(v[1].point, v[3].point);
    const bool through02 = inside(0, 1, 2, 3);
    const bool through13 = inside(1, 2, 3, 0);
    if ((shortFirst && through02) || (!through13 && through02)) {
        *done = true;
        return AddDirectTriangle(&v[0], &v[2], &v[3]) && AddDirectTriangle(&v[0], &v[1], &v[2]);
    }
    if (through13) {
        *done = true;
        return AddDirectTriangle(&v[0], &v[1], &v[3]) && AddDirectTriangle(&v[3], &v[1], &v[2]);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Rings

// One ring per contour of three or more vertices, with a node for every
// vertex that does not coincide with its successor; the node list holds the
// nodes newest first. Every ring runs the way that makes contour 0
// counter-clockwise.
bool iTriangulator::BuildRings() {
    const TVxGeneralPolygonContourData& first = data->contours[0];
    const double area = first.numVertices < 3 ? 0 : iSignedArea(frame, first.vertices, first.numVertices);
    flip = !(area < 0);
    for (TVxUns32 c = 0; c < data->numContours; ++c) {
        const TVxGeneralPolygonContourData& contour = data->contours[c];
        const TVxUns32 n = iDistinctCount(frame, contour);
        if (n < 3) {
            continue;
        }
        iNode* ringFirst = nullptr;
        iNode* ringLast = nullptr;
        for (TVxUns32 j = 0; j < n; ++j) {
            const TVxVertex3D* vertex = &contour.vertices[j];
            if (frame.Coincide(vertex->point, contour.vertices[j + 1 < n ? j + 1 : 0].point)) {
                continue;
            }
            float u, v;
            frame.Project(vertex->point, &u, &v);
            iNode* node = NewNode(vertex, u, v);
            if (node == nullptr) {
                return false;
            }
            node->link = head;
            head = node;
            if (ringFirst == nullptr) {
                ringFirst = node;
            } else if (flip) {
                node->next = ringLast;
                ringLast->prev = node;
            } else {
                ringLast->next = node;
                node->prev = ringLast;
            }
            ringLast = node;
        }
        if (ringFirst != nullptr) {
            if (flip) {
                ringFirst->next = ringLast;
                ringLast->prev = ringFirst;
            } else {
                ringLast->next = ringFirst;
                ringFirst->prev = ringLast;
            }
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Crossing resolution

// What one pair of edges (n to n.next, m to m.next) asks for, with the
// crossing point of their lines for kCross.
iTriangulator::iPair iTriangulator::ExaminePair(iNode* n, iNode* m, double* pu, double* pv) const {
    const iNode* n1 = n->next;
    const iNode* m1 = m->next;
    if (m == n || m == n1 || m1 == n || m1 == n1) {
        return iPair::kSkip;
    }
    const double nMinU = std::min(n->u, n1->u), nMaxU = std::max(n->u, n1->u);
    const double nMinV = std::min(n->v, n1->v), nMaxV = std::max(n->v, n1->v);
    const double mMinU = std::min(m->u, m1->u), mMaxU = std::max(m->u, m1->u);
    const double mMinV = std::min(m->v, m1->v), mMaxV = std::max(m->v, m1->v);
    if (nMaxU < mMinU || mMaxU < nMinU || nMaxV < mMinV || mMaxV < nMinV) {
        return iPair::kSkip;
    }
    if (iCoincide2D(n1, m) && iCoincide2D(n, m1)) {
        return iPair::kBridge;
    }
    if (iCoincide2D(n, m) || iCoincide2D(n, m1) || iCoincide2D(n1, m) || iCoincide2D(n1, m1)) {
        return iPair::kSkip;
    }
    const double d1u = double{n1->u} - n->u, d1v = double{n1->v} - n->v;
    const double d2u = double{m1->u} - m->u, d2v = double{m1->v} - m->v;
    if (iParallel(d1u, d1v, d2u, d2v)) {
        return iPair::kSkip;
    }
    const double cross = d1u * d2v - d1v * d2u;
    const double t = ((double{m->u} - n->u) * d2v - (double{m->v} - n->v) * d2u) / cross;
    *pu = n->u + t * d1u;
    *pv = n->v + t * d1v;
    const auto within = [&](double minU, double maxU, double minV, double maxV) {
        return *pu >= minU - kTolerance && *pu <= maxU + kTolerance && *pv >= minV - kTolerance &&
               *pv <= maxV + kTolerance;
    };
    return within(nMinU, nMaxU, nMinV, nMaxV) && within(mMinU, mMaxU, mMinV, mMaxV) ? iPair::kCross
                                                                                    : iPair::kSkip;
}

// Whether any pair of edges would change anything: the full scan below is
// quadratic, and most polygons have no crossing at all. Pairs are examined in
// the state before any change, the earlier node of the list first, exactly
// as the scan would meet them; only edges that meet (within the tolerance)
// can change anything. The edges are binned on a grid of about four cells
// per edge; when they are so long that the bins would grow too large, a
// sweep along u or v pairs their boxes instead.
bool iTriangulator::AnyCrossingWork() {
    w.sweep.count = 0;
    TVxUns32 index = 0;
    for (iNode* node = head; node != nullptr; node = node->link) {
        node->listIndex = index++;
        if (!w.sweep.Push(node)) {
            return true; // no room to look: let the full scan decide
        }
    }
    const TVxUns32 count = w.sweep.count;
    const auto examine = [&](iNode* a, iNode* b) {
        double pu, pv;
        return a->listIndex < b->listIndex ? ExaminePair(a, b, &pu, &pv) != iPair::kSkip
                                           : ExaminePair(b, a, &pu, &pv) != iPair::kSkip;
    };
    // The grid: the frame puts every node in [0, 1] x [0, 1]. An edge goes
    // into every cell its path crosses, widened by the tolerance, so that
    // two edges that meet or run over each other share a cell.
    const TVxUns32 side = std::clamp<TVxUns32>(static_cast<TVxUns32>(2 * std::sqrt(double(count))), 1, 1024);
    const uint64_t budget = 64 * uint64_t{count} + 4096;
    const auto cell = [side](double at) {
        const auto c = static_cast<TVxInt64>(std::floor(at * side));
        return static_cast<TVxUns32>(std::clamp<TVxInt64>(c, 0, TVxInt64{side} - 1));
    };
    const auto forEachCell = [&](const iNode* n, auto visit) {
        const double u0 = std::min(n->u, n->next->u), u1 = std::max(n->u, n->next->u);
        const double du = double{n->next->u} - n->u, dv = double{n->next->v} - n->v;
        for (TVxUns32 column = cell(u0 - kTolerance); column <= cell(u1 + kTolerance); ++column) {
            // The part of the edge over this column, and the rows it spans.
            const double from = std::max(u0, double(column) / side - kTolerance);
            const double to = std::min(u1, double(column + 1) / side + kTolerance);
            double v0 = std::min(n->v, n->next->v), v1 = std::max(n->v, n->next->v);
            if (std::fabs(du) > kTolerance) {
                const double a = n->v + (from - n->u) * dv / du, b = n->v + (to - n->u) * dv / du;
                v0 = std::max(v0, std::min(a, b));
                v1 = std::min(v1, std::max(a, b));
            }
            for (TVxUns32 row = cell(v0 - kTolerance); row <= cell(v1 + kTolerance); ++row) {
                visit(row * side + column);
            }
        }
    };
    uint64_t entries = 0;
    for (TVxUns32 i = 0; i < count; ++i) {
        forEachCell(w.sweep.items[i], [&](TVxUns32) { ++entries; });
    }
    const TVxUns32 cells = side * side;
    if (entries <= budget && w.cellStarts.Reserve(cells + 1) &&
        w.cellEdges.Reserve(static_cast<TVxUns32>(entries))) {
        // Counting sort of the edges by cell; a pair is examined in every
        // cell the two share, which only repeats a test.
        TVxUns32* starts = w.cellStarts.items;
        std::fill(starts, starts + cells + 1, 0u);
        for (TVxUns32 i = 0; i < count; ++i) {
            forEachCell(w.sweep.items[i], [&](TVxUns32 c) { ++starts[c + 1]; });
        }
        for (TVxUns32 c = 0; c < cells; ++c) {
            starts[c + 1] += starts[c];
        }
        TVxUns32* edges = w.cellEdges.items;
        for (TVxUns32 i = 0; i < count; ++i) {
            forEachCell(w.sweep.items[i], [&](TVxUns32 c) { edges[starts[c]++] = i; });
        }
        for (TVxUns32 c = cells; c > 0; --c) {
            starts[c] = starts[c - 1];
        }
        starts[0] = 0;
        for (TVxUns32 c = 0; c < cells; ++c) {
            for (TVxUns32 i = starts[c]; i < starts[c + 1]; ++i) {
                for (TVxUns32 j = i + 1; j < starts[c + 1]; ++j) {
                    if (examine(w.sweep.items[edges[i]], w.sweep.items[edges[j]])) {
                        return true;
                    }
                }
            }
        }
        return false;
    }
    if (!w.starts.Reserve(count)) {
        return true;
    }
    const auto low = [](const iNode* n, bool alongV) {
        return alongV ? std::min(n->v, n->next->v) : std::min(n->u, n->next->u);
    };
    const auto high = [](const iNode* n, bool alongV) {
        return alongV ? std::max(n->v, n->next->v) : std::max(n->u, n->next->u);
    };
    uint64_t pairs[2] = {};
    for (int axis = 0; axis < 2; ++axis) {
        float* starts = w.starts.items;
        for (TVxUns32 i = 0; i < count; ++i) {
            starts[i] = low(w.sweep.items[i], axis == 1);
        }
        std::sort(starts, starts + count);
        for (TVxUns32 i = 0; i < count; ++i) {
            const iNode* edge = w.sweep.items[i];
            pairs[axis] +=
                static_cast<uint64_t>(std::upper_bound(starts, starts + count, high(edge, axis == 1)) -
                                      std::lower_bound(starts, starts + count, low(edge, axis == 1)));
        }
    }
    const bool alongV = pairs[1] < pairs[0];
    iNode** sorted = w.sweep.items;
    std::sort(sorted, sorted + count,
              [&](const iNode* a, const iNode* b) { return low(a, alongV) < low(b, alongV); });
    for (TVxUns32 i = 0; i < count; ++i) {
        const float end = high(sorted[i], alongV);
        for (TVxUns32 j = i + 1; j < count && low(sorted[j], alongV) <= end; ++j) {
            if (examine(sorted[i], sorted[j])) {
                return true;
            }
        }
    }
    return false;
}

// A new node at (pu, pv) on the edge a to b, with a new vertex between their
// vertices; it goes into the node list right after a.
bool iTriangulator::NewCrossingVertex(iNode* a, const iNode* b, double pu, double pv, iNode** made) {
    double t;
    if (std::fabs(double{a->u} - b->u) >= kTolerance) {
        t = (pu - a->u) / (double{b->u} - a->u);
    } else if (a->v != b->v) {
        t = (pv - a->v) / (double{b->v} - a->v);
    } else {
        t = 0;
    }
    t = std::clamp(t, 0.0, 1.0);
    auto* vertex = static_cast<TVxVertex3D*>(EiMem_Allocate(sizeof(TVxVertex3D)));
    if (vertex == nullptr) {
        return false;
    }
    if (!w.newVertices.Push(vertex)) {
        EiMem_Free(vertex);
        return false;
    }
    const Point3D& pa = a->vertex->point;
    const Point3D& pb = b->vertex->point;
    const auto tf = static_cast<float>(t);
    vertex->point = {pa.x + tf * (pb.x - pa.x), pa.y + tf * (pb.y - pa.y), pa.z + tf * (pb.z - pa.z)};
    vertex->attributeSet = EiAttributeSet_Interpolate(data->generalPolygonAttributeSet,
                                                      a->vertex->attributeSet, b->vertex->attributeSet, tf);
    iNode* node = NewNode(vertex, static_cast<float>(pu), static_cast<float>(pv));
    if (node == nullptr) {
        return false;
    }
    node->mark = 1;
    node->link = a->link;
    a->link = node;
    *made = node;
    return true;
}

// One scan of the nodes after n against n's edge; *event when an event
// changed n's edge, so that the scan of n has to start again.
bool iTriangulator::ScanFrom(iNode* n, bool* event) {
    for (iNode* m = n->link; m != nullptr;) {
        iNode* following = m->link;
        if (m->released) {
            m = following;
            continue;
        }
        double pu = 0, pv = 0;
        const iPair pair = ExaminePair(n, m, &pu, &pv);
        iNode* n1 = n->next;
        iNode* m1 = m->next;
        if (pair == iPair::kBridge) {
            // The two coincident edges leave; their ends join across.
            if (m1->next == n1 || n1->next == m1 || m1->next == m1 || n1->next == n1) {
                m = following;
                continue;
            }
            iLink(n, m1->next);
            iLink(m, n1->next);
            ReleaseNode(n1);
            ReleaseNode(m1);
            liveNodes -= 2;
            m = following;
            continue;
        }
        if (pair == iPair::kSkip) {
            m = following;
            continue;
        }
        iNode* a = nullptr;
        iNode* b = nullptr;
        iNode* x = iCoincide2D(n, pu, pv) ? n : iCoincide2D(n1, pu, pv) ? n1 : nullptr;
        iNode* y = iCoincide2D(m, pu, pv) ? m : iCoincide2D(m1, pu, pv) ? m1 : nullptr;
        if (x == nullptr && !NewCrossingVertex(n, n1, pu, pv, &a)) {
            return false;
        }
        if (y == nullptr && !NewCrossingVertex(m, m1, pu, pv, &b)) {
            return false;
        }
        if (a == nullptr && b == nullptr && x->mark != 0 && y->mark != 0) {
            m = following;
            continue;
        }
        if (a != nullptr && b != nullptr) {
            // A proper crossing: each outline turns onto the other.
            iLink(n, a);
            iLink(a, m1);
            iLink(m, b);
            iLink(b, n1);
            ++events;
            *event = true;
            return true;
        }
        if (x != nullptr) {
            x->mark = 1;
        } else {
            x = a;
        }
        if (y != nullptr) {
            y->mark = 1;
        } else {
            y = b;
        }
        // The four spokes around the meeting point, sorted by angle: the
        // outlines cross there when their tags alternate.
        struct Spoke {
            double angle;
            int tag;
        } spokes[4];
        const iNode* ends[4] = {a != nullptr ? n
                                : x == n     ? n->prev
                                             : n,
                                a != nullptr ? n1
                                : x == n     ? n1
                                             : n1->next,
                                b != nullptr ? m
                                : y == m     ? m->prev
                                             : m,
                                b != nullptr ? m1
                                : y == m     ? m1
                                             : m1->next};
        for (int k = 0; k < 4; ++k) {
            const bool at = iCoincide2D(ends[k], pu, pv);
            spokes[k] = {at ? 0.0 : std::atan2(ends[k]->v - pv, ends[k]->u - pu), k < 2 ? 0 : 1};
        }
        for (int pass = 0; pass < 3; ++pass) {
            for (int k = 0; k + 1 < 4 - pass; ++k) {
                if (spokes[k + 1].angle < spokes[k].angle) {
                    std::swap(spokes[k], spokes[k + 1]);
                }
            }
        }
        bool alternate = true;
        for (int k = 1; k < 4; ++k) {
            alternate = alternate && spokes[k].tag != spokes[k - 1].tag;
        }
        if (a != nullptr) {
            iLink(n, a);
            iLink(a, n1);
        }
        if (b != nullptr) {
            iLink(m, b);
            iLink(b, m1);
        }
        if (alternate) {
            iNode* xNext = x->next;
            iNode* yNext = y->next;
            iLink(x, yNext);
            iLink(y, xNext);
            ++events;
            *event = true;
            return true;
        }
        if (a != nullptr || b == nullptr) {
            ++events;
            *event = true;
            return true;
        }
        m = following;
    }
    return true;
}

// Splits every pair of crossing edges at the crossing, joins each pair of
// edges that run back over each other (a bridge) and re-links outlines that
// cross or touch at a vertex, until the rings are simple loops.
bool iTriangulator::ResolveCrossings() {
    for (iNode* node = head; node != nullptr; node = node->link) {
        node->mark = 0;
    }
    events = 0;
    if (!AnyCrossingWork()) {
        return true;
    }
    for (iNode* n = head; n != nullptr; n = n->link) {
        // After each event the scan of n starts again with its new edge.
        bool again = !n->released;
        while (again) {
            if (events > 4 * kEiTriangulatorMaxNodes) {
                return Refuse();
            }
            bool event = false;
            if (!ScanFrom(n, &event)) {
                return false;
            }
            again = event;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Loops

// Whether the loop winds around the point: its winding number is not zero,
// or the point lies on the loop (where the angles toward the nodes sum to
// half a turn). The number is counted from the edges that cross the line
// v = tv, which gives the angle sum's answer without its trigonometry.
bool iTriangulator::LoopContainsPoint(const iNode* first, double tu, double tv) const {
    TVxInt32 winding = 0;
    TVxUns32 steps = 0;
    const iNode* a = first;
    do {
        const iNode* b = a->next;
        const double du = double{b->u} - a->u, dv = double{b->v} - a->v;
        const double cross = du * (tv - a->v) - (tu - a->u) * dv;
        if (tu >= std::min(a->u, b->u) - kTolerance && tu <= std::max(a->u, b->u) + kTolerance &&
            tv >= std::min(a->v, b->v) - kTolerance && tv <= std::max(a->v, b->v) + kTolerance &&
            cross * cross <= kTolerance * kTolerance * (du * du + dv * dv)) {
            return true;
        }
        if (a->v <= tv && tv < b->v && cross > 0) {
            ++winding;
        } else if (b->v <= tv && tv < a->v && cross < 0) {
            --winding;
        }
        a = b;
    } while (a != first && ++steps < liveNodes);
    return winding != 0;
}

// A point inside the loop: the centroid of three consecutive nodes, trying
// corners that turn the loop's own way first (their centroids nearly always
// lie inside). Any inside point gives the same nesting, as loops no longer
// cross; when none is found the last point tried stands.
void iTriangulator::FindTestPoint(iLoop* loop) const {
    TVxUns32 size = 1;
    for (const iNode* node = loop->first->next; node != loop->first && size < liveNodes; node = node->next) {
        ++size;
    }
    const TVxUns32 budget = std::max<TVxUns32>(64, (1u << 24) / size);
    TVxUns32 tried = 0;
    for (int pass = 0; pass < 2; ++pass) {
        const iNode* node = loop->first;
        for (TVxUns32 i = 0; i < size && tried < budget; ++i, node = node->next) {
            const iNode* b = node->next;
            const iNode* c = b->next;
            const bool ownWay = (iTurn(node->u, node->v, b->u, b->v, c->u, c->v) > 0) == (loop->area < 0);
            if (ownWay != (pass == 0)) {
                continue;
            }
            loop->testU = (double{node->u} + b->u + c->u) / 3;
            loop->testV = (double{node->v} + b->v + c->v) / 3;
            ++tried;
            if (LoopContainsPoint(loop->first, loop->testU, loop->testV)) {
                return;
            }
        }
    }
}

void iTriangulator::ReverseLoop(iLoop* loop) {
    iNode* node = loop->first;
    TVxUns32 steps = 0;
    do {
        std::swap(node->prev, node->next);
        node = node->prev; // the old next
    } while (node != loop->first && ++steps < liveNodes);
    loop->area = -loop->area;
}

// Consistent links, one loop per ring, loops nested by containment and
// oriented by depth: outer boundaries counter-clockwise, holes clockwise,
// islands counter-clockwise again.
bool iTriangulator::OrderLoops() {
    for (iNode* node = head; node != nullptr; node = node->link) {
        node->mark = 0;
    }
    for (iNode* start = head; start != nullptr; start = start->link) {
        if (start->released || start->mark != 0) {
            continue;
        }
        iNode* current = start;
        current->mark = 1;
        for (TVxUns32 steps = 0; steps <= liveNodes; ++steps) {
            iNode* next = current->next;
            if (next->prev != current) {
                std::swap(next->prev, next->next);
            }
            if (next->mark != 0 && current->prev->mark != 0) {
                break;
            }
            next->mark = 1;
            current = next;
        }
    }
    for (iNode* node = head; node != nullptr; node = node->link) {
        node->mark = 0;
    }
    w.loops.count = 0;
    TVxInt32 number = 0;
    for (iNode* start = head; start != nullptr; start = start->link) {
        if (start->released || start->mark != 0) {
            continue;
        }
        ++number;
        iLoop loop{start, 0, 0, 0, 0, -1, -1};
        double low[2] = {start->u, start->v};
        double high[2] = {start->u, start->v};
        TVxUns32 steps = 0;
        for (iNode* node = start; node->mark == 0 && steps <= liveNodes; node = node->next, ++steps) {
            node->mark = number;
            loop.area += (double{node->next->u} - node->u) * (double{node->next->v} + node->v) * 0.5;
            low[0] = std::min<double>(low[0], node->u);
            low[1] = std::min<double>(low[1], node->v);
            high[0] = std::max<double>(high[0], node->u);
            high[1] = std::max<double>(high[1], node->v);
        }
        loop.size = std::max(high[0] - low[0], high[1] - low[1]);
        if (!w.loops.Push(loop)) {
            return false;
        }
    }
    for (TVxUns32 i = 0; i < w.loops.count; ++i) {
        FindTestPoint(&w.loops.items[i]);
    }
    iLoop* loops = w.loops.items;
    std::stable_sort(loops, loops + w.loops.count,
                     [](const iLoop& a, const iLoop& b) { return std::fabs(a.area) > std::fabs(b.area); });
    // Nesting: each loop goes to the front of the list of the deepest loop
    // that contains its test point.
    TVxInt32 top = w.loops.count > 0 ? 0 : -1;
    for (TVxInt32 i = 1; i < static_cast<TVxInt32>(w.loops.count); ++i) {
        TVxInt32* list = &top;
        for (TVxInt32 candidate = *list; candidate >= 0;) {
            if (LoopContainsPoint(loops[candidate].first, loops[i].testU, loops[i].testV)) {
                list = &loops[candidate].child;
                candidate = *list;
            } else {
                candidate = loops[candidate].sibling;
            }
        }
        loops[i].sibling = *list;
        *list = i;
    }
    // Orientation by depth, walked without recursion: the scratch stack
    // holds (loop, sign) pairs.
    w.order.count = 0;
    if (top >= 0 && !w.order.Push(top * 2)) {
        return false;
    }
    while (w.order.count > 0) {
        const TVxInt32 entry = w.order.items[--w.order.count];
        const double sign = (entry & 1) != 0 ? 1.0 : -1.0;
        iLoop& loop = loops[entry >> 1];
        if (loop.area * sign < -kTolerance * loop.size * loop.size) {
            ReverseLoop(&loop);
        }
        if (loop.sibling >= 0 && !w.order.Push(loop.sibling * 2 + (entry & 1))) {
            return false;
        }
        if (loop.child >= 0 && !w.order.Push(loop.child * 2 + ((entry & 1) ^ 1))) {
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// The sweep

// The corner at s between p and r, by (p - s) x (r - s) taken the other way
// when r is s's previous node.
bool iTriangulator::IsReflex(const iNode* p, const iNode* s, const iNode* r) const {
    const double turn = iTurn(s->u, s->v, p->u, p->v, r->u, r->v);
    return (r == s->prev ? -turn : turn) >= kTolerance;
}

// The chains with an end at p's ring neighbours, front of the active list
// first: c chains and e such ends.
void iTriangulator::Touching(const iNode* p, iChain** q, iChain** r, TVxInt32* c, TVxInt32* e) const {
    *q = *r = nullptr;
    *c = *e = 0;
    const iNode* neighbours[2] = {p->prev, p->next != p->prev ? p->next : nullptr};
    iChain* found[2] = {};
    for (const iNode* neighbour : neighbours) {
        iChain* chain = neighbour != nullptr ? neighbour->owner : nullptr;
        if (chain == nullptr ||
            (chain->Front() != neighbour && (chain->count < 2 || chain->Back() != neighbour))) {
            continue;
        }
        ++*e;
        if (found[0] != chain) {
            found[*c] = chain;
            ++*c;
        }
    }
    if (*c == 2 && found[1]->sequence > found[0]->sequence) {
        std::swap(found[0], found[1]);
    }
    *q = found[0];
    *r = found[1];
}

// Cuts the triangles (p, s, r) off the ends of the chains that touch p
// while their corners at s are convex.
bool iTriangulator::Clip(iNode* p) {
    iChain* q;
    iChain* r;
    TVxInt32 c, e;
    Touching(p, &q, &r, &c, &e);
    for (iChain* chain : {q, r}) {
        while (chain != nullptr && chain->count >= 2) {
            bool front = true;
            iNode* s = chain->Front();
            iNode* t = chain->Item(1);
            if (!((s == p->prev || s == p->next) && !IsReflex(p, s, t))) {
                front = false;
                s = chain->Back();
                t = chain->Item(chain->count - 2);
                if (!((s == p->prev || s == p->next) && !IsReflex(p, s, t))) {
                    break;
                }
            }
            if (!AddTriangle(p, s, t)) {
                return false;
            }
            (p->next == s ? p->next : p->prev) = t;
            if (t->next == s) {
                t->next = p;
            } else if (t->prev == s) {
                t->prev = p;
            }
            MarkOwner(p);
            MarkOwner(t);
            if (front) {
                ChainPopFront(chain);
            } else {
                ChainPopBack(chain);
            }
            ReleaseNode(s);
        }
    }
    return true;
}

// Where the boundary edge from a chain end to its outside neighbour meets
// v = pv; an edge parallel to that line gives the neighbour's u.
double iTriangulator::OutsideU(const iNode* end, const iNode* outside, double pv) const {
    const double dv = double{outside->v} - end->v;
    if (dv == 0) {
        return outside->u;
    }
    return end->u + (pv - end->v) * (double{outside->u} - end->u) / dv;
}

// The ring neighbours of a chain's first and last items that are not items
// next to them (for a one-item chain: its prev and its next).
void iOutside(const iChain* chain, const iNode** firstOutside, const iNode** lastOutside) {
    const iNode* first = chain->Front();
    const iNode* last = chain->Back();
    *firstOutside = first->prev;
    *lastOutside = last->next;
    if (chain->count >= 2) {
        *firstOutside = first->next == chain->Item(1) ? first->prev : first->next;
        *lastOutside = last->next == chain->Item(chain->count - 2) ? last->prev : last->next;
    }
}

// Adds the winding of the chain's items around p, closed along the
// boundary edges beyond its ends and the line v = p.v, to *sum, unless the
// chain lies wholly on one side of p; true when the sum is then not zero.
bool iTriangulator::AddWinding(const iChain* chain, double pu, double pv, double* sum) const {
    const auto direction = [&](const iNode* q) { return std::atan2(pv - q->v, pu - q->u); };
    const iNode* first = chain->Front();
    const iNode* last = chain->Back();
    const iNode* firstOutside;
    const iNode* lastOutside;
    iOutside(chain, &firstOutside, &lastOutside);
    const double f = OutsideU(first, firstOutside, pv);
    const double e = OutsideU(last, lastOutside, pv);
    // Wholly on one side of p: the winding is zero.
    if (pu < std::min({double{chain->minU}, f, e}) || pu > std::max({double{chain->maxU}, f, e})) {
        return false;
    }
    double previous = direction(first);
    for (TVxUns32 i = 1; i < chain->count; ++i) {
        const double angle = direction(chain->Item(i));
        *sum += iWrap(angle - previous);
        previous = angle;
    }
    const double closing = e < pu ? 0 : -kPi;
    *sum += iWrap(closing - previous);
    if (f < pu && pu < e) {
        *sum += kPi;
    } else if (e < pu && pu < f) {
        *sum -= kPi;
    }
    const double opening = pu > f ? 0 : -kPi;
    *sum += iWrap(direction(first) - opening);
    return std::fabs(*sum) >= kTolerance;
}

// The chain whose region contains p: the first in the active list whose
// winding, summed with those before it, is not zero.
iChain* iTriangulator::LinearSplitChain(const iNode* p) const {
    double sum = 0;
    for (iChain* chain = active; chain != nullptr; chain = chain->nextActive) {
        if (AddWinding(chain, p->u, p->v, &sum)) {
            return chain;
        }
    }
    return nullptr;
}

// The interval of u the winding test's bounds of the chain keep to while v
// stays between each end and its outside neighbour (where the outside edge
// at v lies between their u), widened by far more than a rounding error of
// that edge; beyond that range of v, or for a chain without items, the
// whole line. The v where the range ends goes on the expiry heap.
void iTriangulator::Bound(iChain* chain, double pv) {
    if (chain->inTree) {
        iTreeErase(&tree, chain);
    }
    ++chain->stamp;
    double lo = -INFINITY;
    double hi = INFINITY;
    double vLow = -INFINITY;
    double vHigh = INFINITY;
    if (chain->count > 0) {
        const iNode* ends[2] = {chain->Front(), chain->Back()};
        const iNode* outside[2];
        iOutside(chain, &outside[0], &outside[1]);
        lo = chain->minU;
        hi = chain->maxU;
        for (int k = 0; k < 2; ++k) {
            lo = std::min({lo, double{ends[k]->u}, double{outside[k]->u}});
            hi = std::max({hi, double{ends[k]->u}, double{outside[k]->u}});
            // An edge along v = const gives its neighbour's u at every v.
            if (double{outside[k]->v} - ends[k]->v != 0) {
                vLow = std::max<double>(vLow, std::min(ends[k]->v, outside[k]->v));
                vHigh = std::min<double>(vHigh, std::max(ends[k]->v, outside[k]->v));
            }
        }
        const double margin = 1e-9 * std::max(std::fabs(lo), std::fabs(hi)) + 1e-300;
        lo -= margin;
        hi += margin;
        if (pv < vLow || pv > vHigh || !std::isfinite(lo) || !std::isfinite(hi)) {
            lo = -INFINITY;
            hi = INFINITY;
        } else if (vHigh < INFINITY && !w.expiries.Push({vHigh, chain, chain->stamp})) {
            orderedFailed = true;
        } else if (vHigh < INFINITY) {
            std::push_heap(w.expiries.items, w.expiries.items + w.expiries.count, iExpiresLater);
        }
    }
    chain->lo = lo;
    chain->hi = hi;
    chain->left = chain->right = nullptr;
    iTreeInsert(&tree, chain);
}

// The linear search's chain, found among the chains whose intervals hold
// p.u, tried in the active list's order (descending sequence): a chain the
// intervals leave out is one the winding test skips.
iChain* iTriangulator::OrderedSplitChain(const iNode* p) {
    const double pu = p->u;
    const double pv = p->v;
    // The intervals hold for a v that only grows.
    orderedFailed = orderedFailed || pv < lastV;
    lastV = pv;
    for (TVxUns32 i = 0; i < w.dirtyChains.count; ++i) {
        iChain* chain = w.dirtyChains.items[i];
        if (chain->dirty) {
            chain->dirty = false;
            if (chain->live) {
                Bound(chain, pv);
            }
        }
    }
    w.dirtyChains.count = 0;
    while (w.expiries.count > 0 && w.expiries.items[0].v < pv) {
        const iExpiry expiry = w.expiries.items[0];
        std::pop_heap(w.expiries.items, w.expiries.items + w.expiries.count, iExpiresLater);
        --w.expiries.count;
        if (expiry.chain->stamp == expiry.stamp && expiry.chain->live) {
            Bound(expiry.chain, pv); // now past its range: the whole line
        }
    }
    w.candidates.count = 0;
    if (orderedFailed || !iTreeStab(tree, pu, &w.candidates)) {
        orderedFailed = true;
        return LinearSplitChain(p);
    }
    double sum = 0;
    if (w.candidates.count * 8 > liveChains) {
        // Many: flagged and met along the list, which is quicker than sorting them.
        for (TVxUns32 i = 0; i < w.candidates.count; ++i) {
            w.candidates.items[i]->candidate = true;
        }
        iChain* found = nullptr;
        for (iChain* chain = active; chain != nullptr && found == nullptr; chain = chain->nextActive) {
            if (chain->candidate && AddWinding(chain, pu, pv, &sum)) {
                found = chain;
            }
        }
        for (TVxUns32 i = 0; i < w.candidates.count; ++i) {
            w.candidates.items[i]->candidate = false;
        }
        return found;
    }
    std::sort(w.candidates.items, w.candidates.items + w.candidates.count,
              [](const iChain* a, const iChain* b) { return a->sequence > b->sequence; });
    for (TVxUns32 i = 0; i < w.candidates.count; ++i) {
        if (AddWinding(w.candidates.items[i], pu, pv, &sum)) {
            return w.candidates.items[i];
        }
    }
    return nullptr;
}

iChain* iTriangulator::FindSplitChain(const iNode* p) {
    // Over a few chains the walk is quicker than keeping the tree; the
    // chains changed meanwhile stay marked for the next ordered search.
    constexpr TVxUns32 kFewChains = 256;
    if (liveChains < kFewChains && gSplitSearch != kEiSplitSearchChecked) {
        return LinearSplitChain(p);
    }
    switch (gSplitSearch) {
    case kEiSplitSearchLinear:
        return LinearSplitChain(p);
    case kEiSplitSearchChecked: {
        iChain* ordered = OrderedSplitChain(p);
        iChain* linear = LinearSplitChain(p);
        if (ordered != linear) {
            ++gSplitSearchDifferences;
        }
        return linear;
    }
    default:
        return OrderedSplitChain(p);
    }
}

// A diagonal from p to the chain's last-added node h cuts the region in
// two: p and h get copies (p2, h2) in the other ring, the chain's items from
// h on go to a new chain, and p2 is swept right after p.
bool iTriangulator::Split(iChain* chain, iNode* p) {
    iNode* h = chain->lastAdded;
    TVxUns32 i = chain->count;
    if (h != nullptr && h->owner == chain) {
        for (TVxUns32 k = 0; k < chain->count; ++k) {
            if (chain->Item(k) == h) {
                i = k;
                break;
            }
        }
    }
    if (i == chain->count) {
        // The last-added node is gone: the diagonal goes to the last item.
        i = chain->count - 1;
        h = chain->Back();
    }
    iNode* p2 = NewNode(p->vertex, p->u, p->v);
    iNode* h2 = p2 != nullptr ? NewNode(h->vertex, h->u, h->v) : nullptr;
    iChain* split = h2 != nullptr ? NewChain() : nullptr;
    if (split == nullptr || !ChainReserve(split, 0, chain->count - i) || !w.pending.Push(p2)) {
        return false;
    }
    p2->mark = h2->mark = p->mark = 1;
    iNode* hPrevious = h->prev;
    iNode* pNext = p->next;
    iLink(hPrevious, h2);
    iLink(h2, p2);
    iLink(p2, pNext);
    iLink(p, h);
    for (const iNode* linked : {hPrevious, h2, p2, pNext, p, h}) {
        MarkOwner(linked);
    }
    MarkDirty(chain);

    const TVxUns32 lastPosition = chain->count - 1;
    const bool copyInSplit =
        (i > 0 && h->next == chain->Item(i - 1)) || (i < lastPosition && hPrevious == chain->Item(i + 1));
    for (TVxUns32 k = i; k < chain->count; ++k) {
        ChainPushBack(split, chain->Item(k)); // room reserved above
    }
    chain->count = i + 1;
    split->lastAdded = h;
    if (copyInSplit) {
        split->ItemRef(0) = h2;
        h2->owner = split;
        h->owner = chain;
    } else {
        chain->ItemRef(i) = h2;
        h2->owner = chain;
        chain->lastAdded = h2;
    }
    split->minU = std::min(chain->minU, split->minU);
    split->maxU = std::max(chain->maxU, split->maxU);
    Activate(split);
    return true;
}

// One node of the sweep, classified by the chains its ring neighbours end.
bool iTriangulator::Process(iNode* p, bool* split) {
    *split = false;
    iChain* q;
    iChain* r;
    TVxInt32 c, e;
    Touching(p, &q, &r, &c, &e);
    if (c > 0 && c < e) {
        // p closes a chain.
        if (!Clip(p)) {
            return false;
        }
        ReleaseNode(p);
        ReleaseChain(q);
        return true;
    }
    if (c == 0 && e == 0) {
        iChain* containing = FindSplitChain(p);
        if (containing != nullptr) {
            *split = true;
            return Split(containing, p);
        }
        iChain* chain = NewChain();
        if (chain == nullptr || !ChainPushBack(chain, p)) {
            return false;
        }
        chain->lastAdded = p;
        Activate(chain);
        return true;
    }
    if (c == 1 && e == 1) {
        if (!Clip(p)) {
            return false;
        }
        const bool atFront = q->Front() == p->next || (q->count >= 2 && q->Front() == p->prev);
        if (!(atFront ? ChainPushFront(q, p) : ChainPushBack(q, p))) {
            return false;
        }
        q->lastAdded = p;
        return true;
    }
    if (c == 2 && e == 2) {
        if (!Clip(p)) {
            return false;
        }
        // R's items, p and Q's items, or the other way round, in Q. The
        // fewer items move: when R holds more, R takes Q's place in the
        // active list and becomes the merged chain.
        const bool before = q->Front() == p->next;
        if (r->count > q->count) {
            SwapPlaces(q, r);
            std::swap(q, r);
            // Now q (the old R) keeps its items and takes the other's.
            if (!ChainReserve(q, before ? 0 : r->count + 1, before ? r->count + 1 : 0)) {
                return false;
            }
            if (before) {
                ChainPushBack(q, p);
                for (TVxUns32 k = 0; k < r->count; ++k) {
                    ChainPushBack(q, r->Item(k));
                }
            } else {
                ChainPushFront(q, p);
                for (TVxUns32 k = r->count; k-- > 0;) {
                    ChainPushFront(q, r->Item(k));
                }
            }
        } else {
            if (!ChainReserve(q, before ? r->count + 1 : 0, before ? 0 : r->count + 1)) {
                return false;
            }
            if (before) {
                ChainPushFront(q, p);
                for (TVxUns32 k = r->count; k-- > 0;) {
                    ChainPushFront(q, r->Item(k));
                }
            } else {
                ChainPushBack(q, p);
                for (TVxUns32 k = 0; k < r->count; ++k) {
                    ChainPushBack(q, r->Item(k));
                }
            }
        }
        q->lastAdded = p;
        r->count = 0; // its items now belong to Q
        ReleaseChain(r);
        return true;
    }
    return true;
}

bool iTriangulator::Sweep() {
    w.sweep.count = 0;
    for (iNode* node = head; node != nullptr; node = node->link) {
        if (!node->released && !w.sweep.Push(node)) {
            return false;
        }
    }
    // Ascending v, then u; exact keys give a strict order (no coordinate is
    // NaN), and nodes within the tolerance of each other may come either way.
    std::sort(w.sweep.items, w.sweep.items + w.sweep.count,
              [](const iNode* a, const iNode* b) { return a->v != b->v ? a->v < b->v : a->u < b->u; });
    w.pending.count = 0;
    w.dirtyChains.count = 0;
    w.expiries.count = 0;
    tree = nullptr;
    lastV = -INFINITY;
    liveChains = 0;
    orderedFailed = gSplitSearch == kEiSplitSearchLinear;
    for (TVxUns32 i = 0; i < w.sweep.count; ++i) {
        iNode* p = w.sweep.items[i];
        for (;;) {
            bool split = false;
            if (!Process(p, &split)) {
                return false;
            }
            if (split) {
                continue; // p again, then its copy
            }
            if (w.pending.count == 0) {
                break;
            }
            p = w.pending.items[--w.pending.count];
        }
    }
    while (active != nullptr) {
        ReleaseChain(active);
    }
    return true;
}

bool iTriangulator::Run() {
    for (TVxUns32 c = 0; c < data->numContours; ++c) {
        const TVxGeneralPolygonContourData& contour = data->contours[c];
        if (contour.numVertices > 0 && contour.vertices == nullptr) {
            EiError_Post(kVxErrorNullParameter, "NULL contour vertices");
            return false;
        }
    }
    uint64_t total = 0;
    for (TVxUns32 c = 0; c < data->numContours; ++c) {
        total += data->contours[c].numVertices;
    }
    if (total > kEiTriangulatorMaxNodes) {
        return Refuse();
    }
    for (TVxUns32 c = 0; c < data->numContours; ++c) {
        const TVxGeneralPolygonContourData& contour = data->contours[c];
        for (TVxUns32 i = 0; i < contour.numVertices; ++i) {
            if (!iIsFinite(contour.vertices[i].point)) {
                EiError_Post(kVxErrorInvalidParameter, "Polygon vertex coordinates must be finite");
                return false;
            }
        }
    }
    frame = iFrame(data);
    bool done = false;
    if (!DirectCases(&done)) {
        return false;
    }
    if (done) {
        return true;
    }
    frame.plane = iChoosePlane(data);
    if (!BuildRings() || !ResolveCrossings()) {
        return false;
    }
    if ((events != 0 || data->numContours > 1) && !OrderLoops()) {
        return false;
    }
    return Sweep();
}

void iReleaseResult() {
    for (TVxUns32 i = 0; i < gWorkspace.newVertices.count; ++i) {
        TVxVertex3D* vertex = gWorkspace.newVertices.items[i];
        EiAttributeSet_Release(&vertex->attributeSet);
        EiMem_Free(vertex);
    }
    gWorkspace.newVertices.count = 0;
    gWorkspace.triangles.count = 0;
    gWorkspace.nodesUsed = 0;
    gWorkspace.chainsUsed = 0;
    gWorkspace.result = EiTriangulation{};
}

} // namespace

const EiTriangulation* EiGeneralPolygon_Triangulate(const TVxGeneralPolygonData* data) {
    iReleaseResult();
    iTriangulator triangulator(data);
    const bool complete = triangulator.Run();
    if (!complete) {
        gWorkspace.triangles.count = 0;
    }
    EiTriangulation& result = gWorkspace.result;
    result.numTriangles = gWorkspace.triangles.count / 3;
    result.triangles = gWorkspace.triangles.items;
    result.numNewVertices = gWorkspace.newVertices.count;
    result.newVertices = gWorkspace.newVertices.items;
    result.complete = complete ? kVxTrue : kVxFalse;
    return &result;
}

TVxStatus EiGeneralPolygon_EmitTriangles(Object* /*polygon*/, const TVxGeneralPolygonData* data,
                                         TVxBoolean gather, Object** bundle, Object* view) {
    const EiTriangulation* result = EiGeneralPolygon_Triangulate(data);
    if (!result->complete) {
        return kVxFailure;
    }
    Object* gathered = nullptr;
    if (gather && (gathered = EiGeometryBundle_New()) == nullptr) {
        return kVxFailure;
    }
    TVxStatus status = kVxSuccess;
    for (TVxUns32 t = 0; status && t < result->numTriangles; ++t) {
        TVxTriangleData triangle{};
        for (TVxUns32 k = 0; k < 3; ++k) {
            triangle.vertices[k] = *result->triangles[t * 3 + k];
        }
        triangle.triangleAttributeSet = data->generalPolygonAttributeSet;
        if (gather) {
            Object* piece = EiTriangle_New(&triangle);
            status = piece != nullptr && EiGeometryBundle_Add(gathered, piece);
            if (piece != nullptr) {
                EiObject_Dispose(piece);
            }
        } else {
            status = EiTriangle_Submit(view, &triangle);
        }
    }
    if (gather) {
        if (status) {
            *bundle = gathered;
        } else {
            EiObject_Dispose(gathered);
        }
    }
    return status ? kVxSuccess : kVxFailure;
}

void EiTriangulator_SetSplitSearch(EiSplitSearch search) {
    gSplitSearch = search;
}

TVxUns32 EiTriangulator_TakeSplitSearchDifferences() {
    const TVxUns32 differences = gSplitSearchDifferences;
    gSplitSearchDifferences = 0;
    return differences;
}

TVxStatus EiTriangulator_Exit() {
    iReleaseResult();
    iWorkspace& w = gWorkspace;
    for (TVxUns32 i = 0; i < w.nodeBlocks.count; ++i) {
        EiMem_Free(w.nodeBlocks.items[i]);
    }
    for (TVxUns32 i = 0; i < w.chains.count; ++i) {
        EiMem_Free(w.chains.items[i]->buffer);
        EiMem_Free(w.chains.items[i]);
    }
    w.nodeBlocks.Free();
    w.chains.Free();
    w.sweep.Free();
    w.starts.Free();
    w.cellStarts.Free();
    w.cellEdges.Free();
    w.pending.Free();
    w.dirtyChains.Free();
    w.candidates.Free();
    w.expiries.Free();
    w.loops.Free();
    w.order.Free();
    w.triangles.Free();
    w.newVertices.Free();
    return kVxSuccess;
}
