// The element that shows the hero as a turning 3D figure on a page: a body
// model, up to two item models held on parts of it, and colour tints on
// parts, drawn with three mesh renderers into a private picture with its own
// depth buffer, which then replaces the element's rectangle of the frame.
// The page chooses the body, its animation frame and shown parts, the items
// and the tints; the element turns the figure by one radian a second.
#pragma once

#include "game/frame/KzList.h"
#include "game/frame/KzMatrix.h"
#include "game/frame/KzRect.h"
#include "game/frame/KzVector.h"
#include "game/scene/KzMeshRenderer.h"
#include "game/ui/KzElement.h"

#include <cstdint>
#include <memory>

class KzModelInstance;
class KzPartTint;

class KzModelView : public KzPlainElement {
public:
    // The body of the model number, posed at frame 0 of animation 0, in the
    // rectangle. An odd width is drawn one column wider and copied as it is.
    KzModelView(int32_t modelNumber, const KzRect& rect);
    ~KzModelView() override;

    // Replaces the body (the items go with the old one; the tints stay and
    // carry over to the new body's parts of their ids).
    void SetBodyModel(int32_t modelNumber);
    // An item held on a part of the body, at an offset and with an
    // orientation in that part's coordinates; the old item of that hand goes.
    void SetItemModel1(int32_t modelNumber, int32_t partId, const KzVector& offset,
                       const KzMatrix& orientation);
    void SetItemModel2(int32_t modelNumber, int32_t partId, const KzVector& offset,
                       const KzMatrix& orientation);
    // Item 1 goes with its tint.
    void ClearItemModel1();
    void ClearItemModel2();
    // Keeps the tint (owned) and gives the body part of its id a private
    // lighting table, which it returns (null when the body has no such part).
    uint16_t* AttachPart(KzPartTint* tint);
    // The same for a part of item 1; the tint replaces an earlier item tint.
    uint16_t* AttachItemPart(KzPartTint* tint);
    // Deletes every body tint; their parts use the body renderer's table again.
    void DetachParts();

    // Slot 4: the figure into the private picture, then the picture into the
    // frame (the whole rectangle).
    void Draw() override;
    // Slot 5: the point inside the rectangle.
    int32_t HitTest(const KzPoint& point) override;
    // Slot 13: turns the figure by the frame time, draws it and marks the
    // rectangle dirty; then the hover text.
    void Update() override;

    KzModelInstance* Body() const { return body.get(); }
    KzModelInstance* Item1() const { return items[0].instance.get(); }
    KzModelInstance* Item2() const { return items[1].instance.get(); }
    KzMeshRenderer& BodyRenderer() { return *bodyRenderer; }
    const KzOwnedList& Tints() const { return tints; }
    KzPartTint* ItemTint() const { return itemTint; }
    const uint16_t* Picture() const { return colour.get(); }

    KzRect rect;
    KzVector ambient{0.6, 0.6, 0.6};
    KzVector light{1.0, 1.0, 1.0};

private:
    struct Held {
        std::unique_ptr<KzModelInstance> instance;
        std::unique_ptr<KzMeshRenderer> renderer;
        int32_t partId = 0;
        KzVector offset;
        KzMatrix orientation;
    };

    std::unique_ptr<KzMeshRenderer> MakeRenderer();
    // A new instance of the number at frame 0 of animation 0, bound to the
    // renderer, whose table is built for it.
    std::unique_ptr<KzModelInstance> Pose(int32_t modelNumber, KzMeshRenderer& renderer);
    void SetItem(Held& held, int32_t modelNumber, int32_t partId, const KzVector& offset,
                 const KzMatrix& orientation);
    // Rebuilds the private table of the tint's part (when shown) from its
    // present strength; false when the tint deleted itself.
    bool ApplyTint(KzPartTint* tint, KzModelInstance& instance, KzMeshRenderer& renderer);
    // Hangs an item on its part of the body and draws it.
    void DrawItem(Held& held);
    // Copies the picture into the frame surface over the rectangle.
    void CopyToFrame() const;

    std::unique_ptr<KzModelInstance> body;
    std::unique_ptr<KzMeshRenderer> bodyRenderer;
    Held items[2];
    int32_t width; // of the private picture: the rectangle's, made even
    int32_t height;
    std::unique_ptr<uint16_t[]> colour;
    std::unique_ptr<uint16_t[]> depth;
    KzDrawTarget colourTarget;
    KzDrawTarget depthTarget;
    KzOwnedList tints; // KzPartTint on body parts
    KzPartTint* itemTint = nullptr;
};
