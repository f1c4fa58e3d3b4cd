// Draw contexts: creation through the engine, the layer's list of contexts,
// slot registration and the defaults of every slot an engine leaves empty.
#include "raster/layer/AxEngineRecord.h"

#include <cstring>
#include <new>

namespace {

// The layer's block behind each draw context: the public record first, then
// the registration whose engine made it.
struct iLayerContext {
    // Has to stay the first member: callers hold its address, and AxDrawContextDelete casts that
    // address back to the whole block.
    TAxDrawContext context;
    // Taken from the engine at creation, so deletion does not depend on the engine field in the
    // public record.
    AxEngineMaker* maker;
};

// Linked through each context's next field. Being on this list is what makes a context known to
// AxDrawContextDelete, so only fully made contexts are added.
TAxDrawContext* gContexts = nullptr; // newest first

// Copies the bytes because each slot field has its own function type. Slot 13 is read 13 pointers
// past setFloatState, which is beginFrame. The slot is not checked here; callers keep it within 0
// to 23.
TAxMethod iSlot(const TAxDrawContext* c, int32_t slot) {
    TAxMethod f = nullptr;
    std::memcpy(&f,
                reinterpret_cast<const unsigned char*>(c) + offsetof(TAxDrawContext, setFloatState) +
                    static_cast<size_t>(slot) * sizeof(TAxMethod),
                sizeof f);
    return f;
}

void iSetSlot(TAxDrawContext* c, int32_t slot, TAxMethod f) {
    std::memcpy(reinterpret_cast<unsigned char*>(c) + offsetof(TAxDrawContext, setFloatState) +
                    static_cast<size_t>(slot) * sizeof(TAxMethod),
                &f, sizeof f);
}

// Every slot an engine leaves empty does nothing; slots with a result answer 0.
float AxDefaultGetFloat(TAxDrawContext*, int32_t) {
    return 0.0f;
}
uint32_t AxDefaultGetInt(TAxDrawContext*, int32_t) {
    return 0;
}
void* AxDefaultGetPointer(TAxDrawContext*, int32_t) {
    return nullptr;
}
TAxErr AxDefaultBeginFrame(TAxDrawContext*, const TAxRect*, TAxDrawContext*) {
    return kAxErr_None;
}
TAxErr AxDefaultFinishFrame(TAxDrawContext*, const TAxRect*) {
    return kAxErr_None;
}
TAxErr AxDefaultFrame(TAxDrawContext*) {
    return kAxErr_None;
}
void AxDefaultSetFloat(TAxDrawContext*, int32_t, float) {}
void AxDefaultSetInt(TAxDrawContext*, int32_t, uint32_t) {}
void AxDefaultSetPointer(TAxDrawContext*, int32_t, void*) {}
void AxDefaultPoint(TAxDrawContext*, const TAxShadedVertex*) {}
void AxDefaultLine(TAxDrawContext*, const TAxShadedVertex*, const TAxShadedVertex*) {}
void AxDefaultShadedTriangle(TAxDrawContext*, const TAxShadedVertex*, const TAxShadedVertex*,
                             const TAxShadedVertex*, uint32_t) {}
void AxDefaultTexturedTriangle(TAxDrawContext*, const TAxTexturedVertex*, const TAxTexturedVertex*,
                               const TAxTexturedVertex*, uint32_t) {}
void AxDefaultBlit(TAxDrawContext*, const TAxShadedVertex*, TAxBitmap) {}

// Unlike the other defaults this one reports an error, so a caller learns that its callback was
// not installed.
TAxErr AxDefaultNoticeUnsupported(TAxDrawContext*, int32_t, TAxNoticeMethod, void*) {
    return kAxErr_Unsupported;
}
// Leaves both output pointers unwritten.
TAxErr AxDefaultGetNoticeUnsupported(TAxDrawContext*, int32_t, TAxNoticeMethod*, void**) {
    return kAxErr_Unsupported;
}

// Keeps only the address and ignores the count, so the array has to stay alive until the mesh
// calls that use it are done. An engine that fills this slot but leaves the mesh slot empty must
// set shadedVertexBase itself, or the default mesh draws nothing.
void AxDefaultBindShadedVertices(TAxDrawContext* c, uint32_t, const TAxShadedVertex* vertices) {
    c->shadedVertexBase = vertices;
}
void AxDefaultBindTexturedVertices(TAxDrawContext* c, uint32_t, const TAxTexturedVertex* vertices) {
    c->texturedVertexBase = vertices;
}

// Calls the context's triangle slot at that moment for each indexed triangle;
// nothing is drawn through a base that was never bound.
template <typename Vertex, typename Draw>
void iMesh(const Vertex* v, uint32_t count, const TAxIndexedTriangle* t, Draw draw) {
    if (v == nullptr || t == nullptr) {
        return;
    }
    for (uint32_t k = 0; k < count; ++k) {
        // Indices are used as given, with no check against the bound count; they have to lie
        // inside the bound array.
        draw(v + t[k].index0, v + t[k].index1, v + t[k].index2, t[k].triangleFlags);
    }
}
// Goes through the context's own triangle slot, so an engine that supplies only fillShadedTriangle
// still gets working meshes.
void AxDefaultShadedMesh(TAxDrawContext* c, uint32_t count, const TAxIndexedTriangle* t) {
    iMesh(c->shadedVertexBase, count, t,
          [c](auto a, auto b, auto d, uint32_t f) { c->fillShadedTriangle(c, a, b, d, f); });
}
void AxDefaultTexturedMesh(TAxDrawContext* c, uint32_t count, const TAxIndexedTriangle* t) {
    iMesh(c->texturedVertexBase, count, t,
          [c](auto a, auto b, auto d, uint32_t f) { c->fillTexturedTriangle(c, a, b, d, f); });
}

// Triangles of a list, strip or fan through `draw`; a partial last triangle of a list is left out.
template <typename Vertex, typename Draw>
void iTriangles(uint32_t count, uint32_t mode, const Vertex* v, const uint32_t* flags, Draw draw) {
    // Flags are indexed by triangle, not by vertex; a null array means 0 for every triangle.
    auto flag = [flags](uint32_t k) { return flags != nullptr ? flags[k] : 0u; };
    switch (mode) {
    case kAxVertexMode_Triangles:
        // A count of 7 gives 2 triangles and ignores vertex 6.
        for (uint32_t k = 0; k < count / 3; ++k) {
            draw(v + 3 * k, v + 3 * k + 1, v + 3 * k + 2, flag(k));
        }
        break;
    case kAxVertexMode_Strip:
        // The count is unsigned, so without the check for 3 a count of 1 would make count - 2 wrap
        // to 4294967295. Five vertices give three triangles: 0 1 2, 1 2 3 and 2 3 4.
        for (uint32_t k = 0; count >= 3 && k < count - 2; ++k) {
            draw(v + k, v + k + 1, v + k + 2, flag(k));
        }
        break;
    case kAxVertexMode_Fan:
        // Every triangle shares vertex 0; five vertices give 0 1 2, 0 2 3 and 0 3 4.
        for (uint32_t k = 0; count >= 3 && k < count - 2; ++k) {
            draw(v, v + k + 1, v + k + 2, flag(k));
        }
        break;
    // Unknown modes draw nothing, and neither do points, lines and polylines that arrive from the
    // textured list.
    default:
        break;
    }
}

void AxDefaultShadedVertexList(TAxDrawContext* c, uint32_t count, uint32_t mode, const TAxShadedVertex* v,
                               const uint32_t* flags) {
    if (v == nullptr) {
        return;
    }
    switch (mode) {
    case kAxVertexMode_Points:
        for (uint32_t i = 0; i < count; ++i) {
            c->plotPoint(c, v + i);
        }
        break;
    case kAxVertexMode_Lines:
        // Each pair is a separate line, so 5 vertices give 2 lines and the last vertex is unused.
        for (uint32_t i = 0; i < count / 2; ++i) {
            c->plotLine(c, v + 2 * i, v + 2 * i + 1);
        }
        break;
    case kAxVertexMode_Polyline:
        // Neighbours share a vertex: 4 vertices give 3 lines. The check for 2 keeps count - 1 from
        // wrapping when the count is 0.
        for (uint32_t i = 0; count >= 2 && i < count - 1; ++i) {
            c->plotLine(c, v + i, v + i + 1);
        }
        break;
    default:
        iTriangles(count, mode, v, flags,
                   [c](const TAxShadedVertex* a, const TAxShadedVertex* b, const TAxShadedVertex* d,
                       uint32_t f) { c->fillShadedTriangle(c, a, b, d, f); });
        break;
    }
}

// Handles only the triangle modes, since plotPoint and plotLine take shaded vertices and
// iTriangles skips the other modes.
void AxDefaultTexturedVertexList(TAxDrawContext* c, uint32_t count, uint32_t mode, const TAxTexturedVertex* v,
                                 const uint32_t* flags) {
    if (v == nullptr) {
        return;
    }
    iTriangles(count, mode, v, flags,
               [c](const TAxTexturedVertex* a, const TAxTexturedVertex* b, const TAxTexturedVertex* d,
                   uint32_t f) { c->fillTexturedTriangle(c, a, b, d, f); });
}

// A function pointer may be converted to another function type and back, but must be called
// through its real type. The slot's field restores that type, so each entry of kDefaults has to
// match the signature of the slot at its index.
template <typename F> TAxMethod iAsMethod(F f) {
    return reinterpret_cast<TAxMethod>(f);
}

} // namespace

AX_API TAxErr AxDrawContextNew(const TAxDevice* device, const TAxRect* rect, const TAxClip* clip,
                               TAxEngine* engine, uint32_t flags, TAxDrawContext** context) {
    if (context == nullptr) {
        return kAxErr_BadParameter;
    }
    *context = nullptr;
    // An engine that can make contexts but not delete them is refused here, before anything is
    // allocated.
    if (engine == nullptr || engine->maker == nullptr || engine->methods.drawContextNew == nullptr ||
        engine->methods.drawContextDelete == nullptr) {
        return kAxErr_Unsupported;
    }
    // The braces zero the whole block. The search for empty slots below and the null checks on the
    // vertex bases rely on that.
    auto* block = new (std::nothrow) iLayerContext{};
    if (block == nullptr) {
        return kAxErr_NoMemory;
    }
    TAxDrawContext* c = &block->context;
    // Version and engine are filled in before the engine's method runs, so it can already read
    // them. During that call the engine stores its private record and registers its slots.
    c->version = kAxDrawContextVersion;
    c->engine = engine;
    block->maker = engine->maker;
    if (const TAxErr err = engine->methods.drawContextNew(c, device, rect, clip, flags); err != kAxErr_None) {
        // The engine's delete method is not called for a failed creation, so the engine has to
        // release whatever it had set up before returning the error.
        delete block;
        return err;
    }
    // The default of each slot, in slot order.
    static const TAxMethod kDefaults[kAxSlotCount] = {
        iAsMethod(&AxDefaultSetFloat),
        iAsMethod(&AxDefaultSetInt),
        iAsMethod(&AxDefaultSetPointer),
        iAsMethod(&AxDefaultGetFloat),
        iAsMethod(&AxDefaultGetInt),
        iAsMethod(&AxDefaultGetPointer),
        iAsMethod(&AxDefaultPoint),
        iAsMethod(&AxDefaultLine),
        iAsMethod(&AxDefaultShadedTriangle),
        iAsMethod(&AxDefaultTexturedTriangle),
        iAsMethod(&AxDefaultShadedVertexList),
        iAsMethod(&AxDefaultTexturedVertexList),
        iAsMethod(&AxDefaultBlit),
        iAsMethod(&AxDefaultBeginFrame),
        iAsMethod(&AxDefaultFinishFrame),
        iAsMethod(&AxDefaultFrame),
        iAsMethod(&AxDefaultFrame),
        iAsMethod(&AxDefaultFrame),
        iAsMethod(&AxDefaultBindShadedVertices),
        iAsMethod(&AxDefaultBindTexturedVertices),
        iAsMethod(&AxDefaultShadedMesh),
        iAsMethod(&AxDefaultTexturedMesh),
        iAsMethod(&AxDefaultNoticeUnsupported),
        iAsMethod(&AxDefaultGetNoticeUnsupported),
    };
    // Runs after the engine's method, so only slots it left null are filled and its own functions
    // stay.
    for (int32_t slot = 0; slot < kAxSlotCount; ++slot) {
        if (iSlot(c, slot) == nullptr) {
            iSetSlot(c, slot, kDefaults[slot]);
        }
    }
    // Reported only after creation succeeded, and matched by one AxLayerObjectGone when the
    // context is deleted.
    AxLayerObjectMade(block->maker);
    c->next = gContexts;
    gContexts = c;
    *context = c;
    return kAxErr_None;
}

AX_API void AxDrawContextDelete(TAxDrawContext* context) {
    // Walks the links rather than the contexts, so removing the newest one, held by gContexts,
    // needs no special case. The argument is only compared until it is found, so an unknown or
    // null pointer is never read through.
    for (TAxDrawContext** link = &gContexts; *link != nullptr; link = &(*link)->next) {
        if (*link != context) {
            continue;
        }
        *link = context->next;
        auto* block = reinterpret_cast<iLayerContext*>(context);
        // Read out first because it is still needed after the block is freed.
        AxEngineMaker* maker = block->maker;
        // The engine gets its private record, not the draw context, and the context is already off
        // the list by then.
        maker->methods.drawContextDelete(context->engineContext);
        delete block;
        AxLayerObjectGone(maker);
        return;
    }
}

AX_API TAxErr AxRegisterDrawMethod(TAxDrawContext* context, int32_t slot, TAxMethod function) {
    // The unsigned comparison covers both ends of the range: slot -1 becomes 4294967295 and is
    // refused like 24.
    if (context == nullptr || static_cast<uint32_t>(slot) >= static_cast<uint32_t>(kAxSlotCount)) {
        return kAxErr_BadParameter;
    }
    // Replaces whatever the slot held. A null function registered while the engine is still making
    // the context leaves the slot to the layer's default.
    iSetSlot(context, slot, function);
    return kAxErr_None;
}
