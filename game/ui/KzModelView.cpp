/*
 * Draws the figure into a private 16-bit colour picture and depth buffer that the body renderer
 * and the two item renderers share, then copies the picture into the frame surface. Update turns
 * the body's matrix and calls Draw, which clears both buffers, advances the tints, draws the body
 * and then places each item from the pose of the body part that holds it. A tinted part has a
 * private lighting table in place of its renderer's shared one, so the code that ends a tint or
 * drops a tinted model has to give that table back while model and renderer both exist.
 */
#include "game/ui/KzModelView.h"

#include "game/frame/KzGame.h"
#include "game/scene/KzModelInstance.h"
#include "game/scene/KzSceneModel.h"

#include <algorithm>
#include <cstring>

namespace {

// The camera stands on the +x side, 45 above the origin, and looks along -x with z up, so Update's
// rotation about z turns the figure upright.
const KzVector kEye{1000.0, 0.0, 45.0};
const KzVector kLightDirection{-1.0, 1.0, -1.0};
constexpr double kFocal = 40.0;
constexpr double kReferenceDistance = 5000.0;
constexpr double kTurnPerMs = 0.001; // one radian a second

// Without a game the time is 0: the figure stands still and the tints step by nothing.
double iFrameTime() {
    return gKzGame != nullptr ? gKzGame->frameTimeD : 0.0;
}

} // namespace

// Width is rounded up to even: 101 gives 102, 100 stays 100, and a negative width gives 0. Members
// are initialised in declaration order, so the sizes must stay declared before the buffers, and
// the buffers before the targets that take their raw pointers.
KzModelView::KzModelView(int32_t modelNumber, const KzRect& rect)
    : rect(rect), width((std::max(rect.Width(), 0) + 1) & ~1), height(std::max(rect.Height(), 0)),
      colour(new uint16_t[static_cast<size_t>(width) * height]),
      depth(new uint16_t[static_cast<size_t>(width) * height]),
      colourTarget{colour.get(), width * 2, width, height}, depthTarget{depth.get(), width * 2, width,
                                                                        height} {
    // The renderers come before the body, because Pose binds the new model to one of them.
    bodyRenderer = MakeRenderer();
    for (Held& held : items) {
        held.renderer = MakeRenderer();
    }
    body = Pose(modelNumber, *bodyRenderer);
}

// The tables go back here because the members are destroyed in reverse order, the body renderer
// before the body.
KzModelView::~KzModelView() {
    ClearItemModel1();
    ClearItemModel2();
    DetachParts();
    KzForEachPart(*body, [this](KzMeshPart* part) { KzReturnSharedTable(*part, *bodyRenderer); });
}

std::unique_ptr<KzMeshRenderer> KzModelView::MakeRenderer() {
    auto renderer = std::make_unique<KzMeshRenderer>();
    renderer->SetCamera(kEye, KzVector{-1.0, 0.0, 0.0}, KzVector{0.0, 0.0, 1.0}, kFocal);
    renderer->SetReferenceDistance(kReferenceDistance);
    renderer->target = &colourTarget;
    renderer->depth = &depthTarget;
    renderer->SetDrawMode(1);
    renderer->SetLightDirection(kLightDirection);
    return renderer;
}

// The shared table is built only here, so a later change of ambient or light reaches untinted
// parts at the next Pose, while ApplyTint reads both anew on each call.
std::unique_ptr<KzModelInstance> KzModelView::Pose(int32_t modelNumber, KzMeshRenderer& renderer) {
    auto instance = std::make_unique<KzModelInstance>(modelNumber);
    instance->SetAnimation(0);
    instance->SetFrame(0);
    renderer.SetModel(instance.get());
    renderer.BuildLightTable(ambient, light, nullptr);
    ConvertLightTable565(renderer.table);
    return instance;
}

void KzModelView::SetBodyModel(int32_t modelNumber) {
    ClearItemModel1();
    ClearItemModel2();
    // The old body's private tables go with it; the tints keep their ids.
    KzForEachPart(*body, [this](KzMeshPart* part) { KzReturnSharedTable(*part, *bodyRenderer); });
    body.reset();
    body = Pose(modelNumber, *bodyRenderer);
    // A tint whose id the new body lacks stays in the list and still runs out in ApplyTint.
    KzForEach<KzPartTint>(tints, [this](KzPartTint* tint) {
        if (KzMeshPart* part = body->FindPart(tint->partId)) {
            KzGivePrivateTable(*part, *bodyRenderer);
        }
    });
}

void KzModelView::SetItem(Held& held, int32_t modelNumber, int32_t partId, const KzVector& offset,
                          const KzMatrix& orientation) {
    held.instance = Pose(modelNumber, *held.renderer);
    held.partId = partId;
    held.offset = offset;
    held.orientation = orientation;
}

void KzModelView::SetItemModel1(int32_t modelNumber, int32_t partId, const KzVector& offset,
                                const KzMatrix& orientation) {
    ClearItemModel1();
    SetItem(items[0], modelNumber, partId, offset, orientation);
}

void KzModelView::SetItemModel2(int32_t modelNumber, int32_t partId, const KzVector& offset,
                                const KzMatrix& orientation) {
    ClearItemModel2();
    SetItem(items[1], modelNumber, partId, offset, orientation);
}

void KzModelView::ClearItemModel1() {
    Held& held = items[0];
    // Only item 1 can carry a tint. The table is returned first, while the tint still tells the
    // part's id and the instance still exists.
    if (itemTint != nullptr && held.instance != nullptr) {
        if (KzMeshPart* part = held.instance->FindPart(itemTint->partId)) {
            KzReturnSharedTable(*part, *held.renderer);
        }
    }
    delete itemTint;
    itemTint = nullptr;
    held.instance.reset();
}

void KzModelView::ClearItemModel2() {
    items[1].instance.reset();
}

// The tint is owned from here on even when null is returned for a missing part, so the caller must
// not delete it.
uint16_t* KzModelView::AttachPart(KzPartTint* tint) {
    if (tint == nullptr) {
        return nullptr;
    }
    tints.Append(tint);
    KzMeshPart* part = body->FindPart(tint->partId);
    return part != nullptr ? KzGivePrivateTable(*part, *bodyRenderer) : nullptr;
}

// SetItemModel1 deletes the item tint, so the item has to be set first and its tint attached
// afterwards.
uint16_t* KzModelView::AttachItemPart(KzPartTint* tint) {
    delete itemTint;
    itemTint = tint;
    Held& held = items[0];
    KzMeshPart* part =
        tint != nullptr && held.instance != nullptr ? held.instance->FindPart(tint->partId) : nullptr;
    return part != nullptr ? KzGivePrivateTable(*part, *held.renderer) : nullptr;
}

void KzModelView::DetachParts() {
    // The callback deletes the node being visited, so KzForEach must have fetched the next one
    // beforehand.
    KzForEach<KzPartTint>(tints, [this](KzPartTint* tint) {
        if (KzMeshPart* part = body->FindPart(tint->partId)) {
            KzReturnSharedTable(*part, *bodyRenderer);
        }
        delete tint;
    });
}

// Part and colour are read before Step, which may delete the tint; after false the pointer must
// not be used. A hidden part's tint still steps, but its table is not rebuilt.
bool KzModelView::ApplyTint(KzPartTint* tint, KzModelInstance& instance, KzMeshRenderer& renderer) {
    KzMeshPart* part = instance.FindPart(tint->partId);
    const KzVector tintColour = tint->colour;
    if (tint->Step(iFrameTime()) == 0) {
        return false; // done, and deleted with its last step
    }
    if (part != nullptr && part->showCount >= 1) {
        uint16_t* table = KzGivePrivateTable(*part, renderer);
        // Each rebuild starts from the plain ambient, so strengths do not pile up: ambient 0.6,
        // 0.6, 0.6 with colour 1, 0, 0 at value 0.5 gives 1.1, 0.6, 0.6.
        renderer.BuildLightTable(ambient.Add(tintColour.Multiply(tint->Value())), light, table);
        ConvertLightTable565(table);
    }
    return true;
}

void KzModelView::DrawItem(Held& held) {
    const KzMeshPart* hand = held.instance != nullptr ? body->FindPart(held.partId) : nullptr;
    if (hand == nullptr) {
        return;
    }
    KzModelInstance& item = *held.instance;
    // The loop below changes the poses in place, so frame 0 is set anew for each draw; otherwise
    // the hand's transform would be applied again on top of the last one.
    item.SetFrame(0);
    // Only the parts frame 0 posed: a part it left is already in the hand.
    const KzMatrix m = hand->pose.matrix * held.orientation;
    // With identity matrices, a hand at 10, 0, 50 and an offset of 0, 2, 0 move an item part from
    // 0, 0, 5 to 10, 2, 55.
    const KzVector shift = hand->pose.position.Add(hand->pose.matrix.Transform(held.offset));
    KzForEachPart(item, [&](KzMeshPart* part) {
        if (part->posed != 0) {
            part->pose.position = m.Transform(part->pose.position).Add(shift);
            part->pose.matrix = m * part->pose.matrix;
        }
    });
    item.matrix = body->matrix;
    held.renderer->ProjectParts();
    held.renderer->Draw();
}

// Each call also steps the tints by the frame time, so their pace follows Draw and not the turn in
// Update.
void KzModelView::Draw() {
    const size_t count = static_cast<size_t>(width) * height;
    std::fill(colour.get(), colour.get() + count, 0);
    // Every depth becomes 0xFFFF, the largest 16-bit value.
    std::memset(depth.get(), 0xFF, count * sizeof(uint16_t));
    KzForEach<KzPartTint>(tints, [this](KzPartTint* tint) {
        // Id and part are fetched first because ApplyTint may delete the tint. The shared table
        // returns only when no other tint still holds the part.
        const int32_t partId = tint->partId;
        KzMeshPart* part = body->FindPart(partId);
        if (!ApplyTint(tint, *body, *bodyRenderer) && part != nullptr &&
            !KzHasOtherTint(tints, partId, nullptr)) {
            KzReturnSharedTable(*part, *bodyRenderer);
        }
    });
    if (itemTint != nullptr && items[0].instance != nullptr &&
        !ApplyTint(itemTint, *items[0].instance, *items[0].renderer)) {
        // The tint ran out and deleted itself: its part is plain again.
        itemTint = nullptr;
        // The id went with the tint, so the whole item is reset.
        KzForEachPart(*items[0].instance,
                      [this](KzMeshPart* part) { KzReturnSharedTable(*part, *items[0].renderer); });
    }
    bodyRenderer->ProjectParts();
    bodyRenderer->Draw();
    for (Held& held : items) {
        DrawItem(held);
    }
    CopyToFrame();
}

void KzModelView::CopyToFrame() const {
    if (gKzGame == nullptr) {
        return;
    }
    KzSurface& surface = gKzGame->surface;
    const KzSurfaceLock lock(surface);
    if (surface.pixels != nullptr) {
        // Clipped to the surface, so that a rectangle reaching past the screen
        // writes nothing outside it.
        const KzRect shown = rect.Intersection(KzRect{0, 0, surface.width, surface.height});
        for (int32_t y = shown.top; y < shown.bottom; ++y) {
            // The source skips what was clipped: with rect.left at -10, shown.left is 0 and
            // copying starts at picture column 10. Pixels are copied without a key, so untouched
            // ones arrive as 0.
            const uint16_t* from =
                colour.get() + static_cast<size_t>(y - rect.top) * width + (shown.left - rect.left);
            auto* to = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(surface.pixels) +
                                                   static_cast<size_t>(y) * surface.pitch) +
                       shown.left;
            std::copy(from, from + shown.Width(), to);
        }
    }
}

int32_t KzModelView::HitTest(const KzPoint& point) {
    // Unsigned differences check both edges at once: with left 100 and right 200, x 99 wraps to a
    // huge number and fails, 199 gives 99 and passes, 200 fails.
    const auto dx = static_cast<uint32_t>(point.x) - static_cast<uint32_t>(rect.left);
    const auto dy = static_cast<uint32_t>(point.y) - static_cast<uint32_t>(rect.top);
    return dx < static_cast<uint32_t>(rect.right) - static_cast<uint32_t>(rect.left) &&
                   dy < static_cast<uint32_t>(rect.bottom) - static_cast<uint32_t>(rect.top)
               ? 1
               : 0;
}

void KzModelView::Update() {
    // The turn adds up in the body's matrix: a 16 ms frame adds 0.016 radian, a full circle takes
    // about 6.3 seconds.
    body->matrix = KzMatrix::RotationZ(iFrameTime() * kTurnPerMs) * body->matrix;
    Draw();
    if (gKzGame != nullptr) {
        gKzGame->AddDirtyRect(rect);
    }
    // This comes after Draw, whose copy would otherwise cover the hover text.
    KzPlainElement::Update();
}
