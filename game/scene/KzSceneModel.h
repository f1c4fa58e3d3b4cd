// The one object through which everything 3D in a room is placed, animated,
// lit, faded and drawn: a model instance with its renderer, bound to the
// room view. Its owner writes position, angles and scale, calls Update from
// its own update and Draw while the frame surface is locked; AttachToView
// whenever it enters a view. A part can carry a colour tint (KzPartTint) and
// other models can hang on a part (KzAttachedModel).
//
// Scene modules call the 21 virtual operations by slot, so their order is
// fixed. The rooms know several of them under other names; those names are
// plain forwards to the same slot.
#pragma once

#include "game/frame/KzList.h"
#include "game/frame/KzMatrix.h"
#include "game/frame/KzRect.h"
#include "game/frame/KzValueAnimator.h"
#include "game/frame/KzVector.h"
#include "game/scene/KzMeshRenderer.h"
#include "game/scene/KzModelInstance.h"

#include <cstdint>
#include <memory>

class KzWorldView;

// A tint of one part: the animator's value is its strength.
class KzPartTint : public KzListNode, public KzValueAnimator {
public:
    // The strength starts at start (the low value) and moves towards end at
    // rate per ms with the animator's flags.
    KzPartTint(const KzVector& colour, int32_t partId, double start, double end, double rate, uint32_t flags);

    KzVector colour; // 0..1 per channel
    int32_t partId;
};

class KzSceneModel {
public:
    explicit KzSceneModel(int32_t modelNumber);

    virtual ~KzSceneModel();                                                                     // 0
    virtual void Hide();                                                                         // 1
    virtual void Show();                                                                         // 2
    virtual void SetAnimation(int32_t index);                                                    // 3
    virtual void SetFrame(int32_t frame);                                                        // 4
    virtual KzVector* PartPosition(int32_t partId);                                              // 5
    virtual KzMatrix* PartMatrix(int32_t partId);                                                // 6
    virtual void PartPointToWorld(KzVector& out, int32_t partId, const KzVector& point);         // 7
    virtual void ModelPointToWorld(KzVector& out, const KzVector& point);                        // 8
    virtual int32_t IsPartShown(int32_t partId);                                                 // 9
    virtual void SetPartShowCount(int32_t partId, int32_t count);                                // 10
    virtual void SetAllShowCounts(int32_t count);                                                // 11
    virtual void HidePart(int32_t partId);                                                       // 12
    virtual void ShowPart(int32_t partId);                                                       // 13
    virtual void HideAll();                                                                      // 14
    virtual void ShowAll();                                                                      // 15
    virtual void SetTranslucency(double level);                                                  // 16
    virtual void FadeOut(int32_t ms, double from);                                               // 17
    virtual void FadeIn(int32_t ms, double to);                                                  // 18
    virtual void SetMaterial(const KzVector& ambient, const KzVector& diffuse, int32_t rebuild); // 19
    virtual void SetLight(const KzVector& colour);                                               // 20

    // The names the rooms use for some of the slots above.
    void SetPartShown(int32_t partId, int32_t count) { SetPartShowCount(partId, count); }
    void HideAllParts() { HideAll(); }
    void SetBlendValue(double level) { SetTranslucency(level); }
    void Dissolve(int32_t ms, double from) { FadeOut(ms, from); }
    void Appear(int32_t ms, double to) { FadeIn(ms, to); }
    void SetBaseColours(const KzVector& a, const KzVector& b, int32_t apply) { SetMaterial(a, b, apply); }
    void SetLightColours(const KzVector& a, const KzVector& b, int32_t apply) { SetMaterial(a, b, apply); }
    void SetLighting(const KzVector& a, const KzVector& b, int32_t rebuild) { SetMaterial(a, b, rebuild); }
    void SetLightColour(const KzVector& colour) { SetLight(colour); }
    void SetLightTint(const KzVector& colour) { SetLight(colour); }

    // Binds the model (and its attached models) to the view's camera, light
    // and targets: the game's depth map and frame, over the view rectangle.
    void AttachToView(KzWorldView* view);
    // The visibility test, placement, projection and the dirty span of this
    // frame; then every attached model's update, hidden or not.
    void Update();
    // Tints, then the draw routine when this frame's update found the model
    // on screen; then the attached models. The frame surface must be locked.
    void Draw();

    // Gives the tint's part a private lighting table and keeps the tint
    // (owned from now on); returns the tint list. For a part id the model
    // does not have, the tint is kept and animates but tints nothing.
    KzOwnedList& AddPartTint(KzPartTint* tint);
    // Deletes the first tint with the part id; the part goes back to the
    // shared table once no other tint is on it.
    void RemovePartTint(int32_t partId);

    KzModelInstance& Instance() { return *instance; }
    KzMeshRenderer& Renderer() { return *renderer; }
    // Rz(angle about z) Ry(angle about y) Rx(angle about x).
    KzMatrix Rotation() const;

    int32_t modelNumber;
    std::unique_ptr<KzModelInstance> instance;
    std::unique_ptr<KzMeshRenderer> renderer;
    KzDrawTarget colourTarget; // the view rectangle of the frame
    KzDrawTarget depthTarget;  // the game's depth map
    int32_t viewOffset = 0;    // bytes from the frame's first pixel to the view's
    KzWorldView* view = nullptr;
    KzRect screenRect;
    int32_t drawn = 0;    // this frame's update found the model on screen
    int32_t hidden = 0;   // neither updated nor drawn
    KzValueAnimator fade; // translucency level
    KzOwnedList tints;    // KzPartTint
    KzOwnedList attached; // KzAttachedModel
    KzVector ambientFactor{0.6, 0.6, 0.6};
    KzVector diffuseFactor{1.0, 1.0, 1.0};
    KzVector ambientColour;
    KzVector diffuseColour;
    KzVector lightColour{1.0, 1.0, 1.0};
    int32_t whiteLight = 0;       // SetLight then uses white
    int32_t translucencyLock = 0; // SetTranslucency does nothing
    KzVector pivot;
    KzVector position;
    double angleZ = 0.0;
    double angleY = 0.0;
    double angleX = 0.0;
    double scale = 1.0;

private:
    // The part of a part id, or null with a debug text naming the caller.
    KzMeshPart* Part(int32_t partId, const char* caller) const;
};

// A model hung on a part of another: its parts follow the parent part's pose
// every frame, moved by an offset and turned by an orientation in the
// parent part's space.
class KzAttachedModel : public KzListNode, public KzSceneModel {
public:
    // Appends itself to the parent's attached models (which own it) and joins
    // the parent's view when it has one.
    KzAttachedModel(int32_t modelNumber, KzSceneModel* parent, int32_t partId, const KzVector& offset,
                    const KzMatrix& orientation);
    ~KzAttachedModel() override;
    void SetAnimation(int32_t index) override;
    void ModelPointToWorld(KzVector& out, const KzVector& point) override;
    // The same through the parent pose of the frame before.
    void PreviousPointToWorld(KzVector& out, const KzVector& point);
    void Update();

    KzSceneModel* parent;
    int32_t parentPartId;
    KzMeshPart* parentPart; // null when the parent has no such part
    int32_t firstUpdate = 1;
    int32_t animating = 0;
    int32_t clock = 0; // frames, 16.16
    int32_t msPerFrame = 0;
    int32_t frameCount = 0;
    KzVector offset;
    KzMatrix orientation;
    KzPose current;
    KzPose previous;

private:
    KzVector ThroughPose(const KzPose& pose, const KzVector& point) const;
};

// Converts a 5-5-5 lighting table to 5-6-5 in place on a 5-6-5 display
// (red and green one bit up, the lowest green bit 0); nothing on 5-5-5.
void ConvertLightTable565(uint16_t* table);

// Readies a renderer to draw one model on its own: the model at the first
// frame of its first animation, solid lit drawing against the depth
// reference, light from `direction`, and the light table of `ambient` and
// `light` in the display's layout.
void KzLightOneModel(KzMeshRenderer& renderer, KzModelInstance& instance, double referenceDistance,
                     const KzVector& direction, const KzVector& ambient, const KzVector& light);

// A part's own lighting table, for tints: a fresh copy of the shared one the
// first time, the same table after that.
uint16_t* KzGivePrivateTable(KzMeshPart& part, const KzMeshRenderer& renderer);
// Frees a part's private table and points it at the renderer's again.
void KzReturnSharedTable(KzMeshPart& part, KzMeshRenderer& renderer);
// Whether a list of KzPartTint holds a tint on the part id other than skip.
bool KzHasOtherTint(const KzOwnedList& tints, int32_t partId, const KzPartTint* skip);
