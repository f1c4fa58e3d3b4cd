// One posed copy of a shared model: its placement in the world, the selected
// animation and one mesh part per mesh. Scene code poses the parts from an
// animation frame and shows or hides them by part id; a KzMeshRenderer writes
// each part's camera-space results into it every frame.
#pragma once

#include "game/frame/KzList.h"
#include "game/frame/KzMatrix.h"
#include "game/frame/KzRect.h"
#include "game/frame/KzVector.h"
#include "game/scene/KzModelData.h"

#include <cstdint>
#include <memory>

class KzAnimation;
class KzModel;
class KzModelInstance;

// A position and a 3 x 3 matrix: a point p of the pose's own coordinates lies
// at matrix x p + position in its parent's.
class KzPose {
public:
    // Multiplies column j of the matrix by s[j]; the position stays.
    void ScaleAxes(const KzVector& s);
    // The same scaling; the position moves away from the pivot by s.
    void ScaleAbout(const KzVector& s, const KzVector& pivot);
    // Turns the whole pose about an axis through the pivot (parent
    // coordinates): matrix := R x matrix, position := R x (position - pivot)
    // + pivot.
    void RotateXAbout(double angle, const KzVector& pivot);
    void RotateYAbout(double angle, const KzVector& pivot);
    void RotateZAbout(double angle, const KzVector& pivot);

    KzVector position;
    KzMatrix matrix;

private:
    void RotateAbout(const KzMatrix& rotation, const KzVector& pivot);
};

// One vertex transformed and projected by a draw; stale once the renderer's
// stamp moves on.
struct KzVertexCacheEntry {
    uint32_t stamp = 0;
    int32_t x = 0; // screen, relative to the target's centre
    int32_t y = 0;
    int32_t depth = 0; // depth value; 0 when the vertex cannot be drawn
    int32_t light = 0; // 0..4096, smooth modes only
    double cx = 0.0;   // camera space
    double cy = 0.0;
    double cz = 0.0;
};

class KzMeshPart : public KzListNode {
public:
    KzMeshPart(const KzModelMesh* mesh, KzModelInstance* instance);
    ~KzMeshPart() override;

    int32_t PartId() const { return mesh->partId; }

    KzPose pose; // in model coordinates, from the current frame
    const KzModelMesh* mesh;
    KzModelInstance* instance;
    int32_t posed = 1;              // the current frame shows the part
    int32_t showCount = 1;          // drawn while above 0
    uint16_t* lightTable = nullptr; // 17 x 256 colours: the renderer's, or a private one of a tint
    double translucency = 0.0;      // 0 opaque .. 1 invisible
    std::unique_ptr<KzVertexCacheEntry[]> cache;

    // Written by KzMeshRenderer::ProjectParts.
    KzVector cameraOrigin;
    KzMatrix cameraMatrix;
    KzMatrix cameraInverse;
    int32_t light[3] = {0, 0, 0}; // light direction in part coordinates, length 64
    int32_t visible = 0;
    KzRect bounds; // relative to the target's centre
};

class KzModelInstance : public KzPose {
public:
    // Takes the model from the game's model library, no animation, one part
    // per mesh in mesh-table order. Kz::ResNotFound and Kz::Fatal pass through.
    explicit KzModelInstance(int32_t modelId);
    ~KzModelInstance();
    KzModelInstance(const KzModelInstance&) = delete;
    KzModelInstance& operator=(const KzModelInstance&) = delete;

    KzModel* Model() const { return model; }
    const KzModelData& Data() const;
    const KzList& Parts() const { return parts; }
    int32_t CurrentFrame() const { return frame; }

    // Texture i of the model, or null when it has none of that number.
    const KzModelTexture* GetTexture(int32_t i) const;
    // Sets every part's translucency.
    void SetPartsParam(double t);
    // The current animation's data, or null when none is selected.
    KzAnimationData* AnimationData() const;
    // The frame count of animation index (taken from the library and let go
    // again, so it stays cached); 0 for an index that names no animation.
    int32_t FrameCount(int32_t index);
    // Selects animation index (the 'ANIM' of base + index); a negative index
    // selects none. The one already selected only moves to the recently used
    // end and keeps the current frame; another one sets the frame to -1.
    // An index whose number would lie outside the resource numbers is ignored.
    void SetAnimation(int32_t index);
    // Poses every part from frame n of the current animation (n is held to
    // the animation's frames). A part whose entry is hidden in the frame, or
    // whose animation slot the animation does not have, keeps its pose and
    // is not drawn. Nothing without an animation.
    void SetFrame(int32_t n);

    // Scene modules reach the parts through these, so they are written
    // here over the parts list.
    KzMeshPart* FindPart(int32_t partId) const {
        for (KzListNode* node = parts.First(); node != nullptr; node = node->Next()) {
            auto* part = static_cast<KzMeshPart*>(node);
            if (part->PartId() == partId) {
                return part;
            }
        }
        return nullptr;
    }
    bool IsPartShown(int32_t partId) const {
        const KzMeshPart* part = FindPart(partId);
        return part != nullptr && part->showCount > 0;
    }
    // Each acts on the first part with the id; nothing when there is none.
    // Hide and Show lower and raise its show count (held within the int32
    // range).
    void SetPartShowCount(int32_t partId, int32_t count) {
        if (KzMeshPart* part = FindPart(partId)) {
            part->showCount = count;
        }
    }
    void HidePart(int32_t partId) {
        if (KzMeshPart* part = FindPart(partId); part != nullptr && part->showCount > INT32_MIN) {
            --part->showCount;
        }
    }
    void ShowPart(int32_t partId) {
        if (KzMeshPart* part = FindPart(partId); part != nullptr && part->showCount < INT32_MAX) {
            ++part->showCount;
        }
    }
    void SetAllShowCounts(int32_t count);
    void HideAll();
    void ShowAll();

private:
    // The resource number of animation index, or -1 outside the numbers.
    int32_t AnimationKey(int32_t index) const;

    KzModel* model = nullptr;
    KzAnimation* animation = nullptr;
    KzOwnedList parts;
    int32_t frame = -1;
};

// Each part of the instance, in list order.
template <typename F> void KzForEachPart(const KzModelInstance& instance, F&& body) {
    KzForEach<KzMeshPart>(instance.Parts(), body);
}
