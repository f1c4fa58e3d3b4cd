/*
 * Builds a posed copy of a library model and moves its parts through animation frames. The
 * constructor takes the model and makes one part per mesh; SetAnimation swaps the animation held,
 * and SetFrame then copies that animation's entries into the parts' poses. Parts point into the
 * model's data, so the instance keeps its model until it is destroyed. Whether a frame poses a
 * part and how often scene code has hidden it are kept apart, so changing frames does not undo a
 * hide.
 */
#include "game/scene/KzModelInstance.h"

#include "game/frame/KzResourceNames.h"
#include "game/scene/KzModelLibrary.h"

#include <algorithm>
#include <limits>

namespace {

// A show count one step on, held at the int limits.
int32_t iStep(int32_t count, int32_t by) {
    // Added in 64 bits, so a count of 2147483647 raised by 1 is clamped back to 2147483647 instead
    // of overflowing.
    const int64_t next = static_cast<int64_t>(count) + by;
    return static_cast<int32_t>(
        std::clamp<int64_t>(next, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

} // namespace

// Equals matrix x diag(s): the scaling acts along the pose's own axes, before its rotation, and
// repeated calls multiply up.
void KzPose::ScaleAxes(const KzVector& s) {
    const double f[3] = {s.x, s.y, s.z};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            matrix.At(r, c) *= f[c];
        }
    }
}

void KzPose::ScaleAbout(const KzVector& s, const KzVector& pivot) {
    ScaleAxes(s);
    // With the pivot at x = 10, the position at 14 and a factor of 2, the new x is 4 x 2 + 10 =
    // 18.
    position = position.Subtract(pivot).MultiplyComponents(s).Add(pivot);
}

void KzPose::RotateAbout(const KzMatrix& rotation, const KzVector& pivot) {
    // Multiplying from the left turns about the parent's axes, after whatever the matrix already
    // does. If the pivot equals the position, only the matrix changes.
    matrix = rotation * matrix;
    position = rotation.Transform(position.Subtract(pivot)).Add(pivot);
}

void KzPose::RotateXAbout(double angle, const KzVector& pivot) {
    RotateAbout(KzMatrix::RotationX(angle), pivot);
}

void KzPose::RotateYAbout(double angle, const KzVector& pivot) {
    RotateAbout(KzMatrix::RotationY(angle), pivot);
}

void KzPose::RotateZAbout(double angle, const KzVector& pivot) {
    RotateAbout(KzMatrix::RotationZ(angle), pivot);
}

// The cache gets one entry per vertex and is never resized, so the mesh's vertex list must keep
// its length while the part lives. Neither mesh nor instance is owned.
KzMeshPart::KzMeshPart(const KzModelMesh* mesh, KzModelInstance* instance)
    : mesh(mesh), instance(instance), cache(new KzVertexCacheEntry[mesh->vertices.size()]) {}

KzMeshPart::~KzMeshPart() = default;

KzModelInstance::KzModelInstance(int32_t modelId) {
    model = gKzModelLibrary->GetModel(modelId);
    try {
        for (const KzModelMesh& mesh : model->Data().meshes) {
            parts.Append(new KzMeshPart(&mesh, this));
        }
    } catch (...) {
        // The destructor does not run when a constructor throws, so the parts made so far and the
        // model are given back here.
        parts.DeleteAll();
        gKzModelLibrary->ReleaseModel(model);
        throw;
    }
}

KzModelInstance::~KzModelInstance() {
    gKzModelLibrary->ReleaseModel(model);
    gKzModelLibrary->ReleaseAnimation(animation);
    parts.DeleteAll();
}

const KzModelData& KzModelInstance::Data() const {
    return model->Data();
}

const KzModelTexture* KzModelInstance::GetTexture(int32_t i) const {
    const auto& textures = model->Data().textures;
    return i >= 0 && static_cast<size_t>(i) < textures.size() ? &textures[i] : nullptr;
}

void KzModelInstance::SetPartsParam(double t) {
    KzForEachPart(*this, [t](KzMeshPart* part) { part->translucency = t; });
}

KzAnimationData* KzModelInstance::AnimationData() const {
    return animation != nullptr ? &animation->Data() : nullptr;
}

int32_t KzModelInstance::AnimationKey(int32_t index) const {
    // The base comes from the model block and may be near the int32 limit, so the sum is made in
    // 64 bits before it is compared.
    const int64_t key = static_cast<int64_t>(model->Data().baseAnimation) + index;
    return key >= 0 && key <= kKzResMaxNumber ? static_cast<int32_t>(key) : -1;
}

int32_t KzModelInstance::FrameCount(int32_t index) {
    const int32_t key = AnimationKey(index);
    // The index is tested as well as the key: base 100 with index -1 gives 99, a valid number that
    // is still not one of this model's animations.
    if (index < 0 || key < 0) {
        return 0;
    }
    KzAnimation* taken = gKzModelLibrary->GetAnimation(key);
    const int32_t frames = taken->Data().frames;
    gKzModelLibrary->ReleaseAnimation(taken);
    return frames;
}

void KzModelInstance::SetAnimation(int32_t index) {
    // Only the selection is dropped; the parts keep their last pose and posed flag.
    if (index < 0) {
        gKzModelLibrary->ReleaseAnimation(animation);
        animation = nullptr;
        frame = -1;
        return;
    }
    const int32_t key = AnimationKey(index);
    if (key < 0) {
        return;
    }
    if (animation != nullptr && animation->Key() == key) {
        gKzModelLibrary->TouchAnimation(animation);
        return;
    }
    // Take the new one first: when it cannot be loaded, the old one stays.
    KzAnimation* next = gKzModelLibrary->GetAnimation(key);
    gKzModelLibrary->ReleaseAnimation(animation);
    animation = next;
    // The parts still stand as the former animation left them until SetFrame is called.
    frame = -1;
}

void KzModelInstance::SetFrame(int32_t n) {
    if (animation == nullptr) {
        return;
    }
    const KzAnimationData& data = animation->Data();
    // The upper bound is never below 0, because KzAnimationData::Read refuses fewer than one
    // frame. With 30 frames, 99 becomes 29 and -5 becomes 0.
    n = std::clamp(n, 0, data.frames - 1);
    KzForEachPart(*this, [&](KzMeshPart* part) {
        // The slot comes from the model block and is not checked against an animation at load, and
        // Entry does not check it either.
        const int32_t slot = part->mesh->animationSlot;
        if (slot < 0 || slot >= data.slots) {
            part->posed = 0; // the animation does not pose this part
            // Leaves only the lambda; the loop goes on with the next part.
            return;
        }
        const KzAnimationEntry entry = data.Entry(n, slot);
        if (entry.shown == 0) {
            part->posed = 0;
            return;
        }
        part->pose.position = {entry.position[0], entry.position[1], entry.position[2]};
        const double* m = entry.matrix;
        part->pose.matrix = KzMatrix(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]);
        part->posed = 1;
    });
    frame = n;
}

void KzModelInstance::SetAllShowCounts(int32_t count) {
    KzForEachPart(*this, [count](KzMeshPart* part) { part->showCount = count; });
}

// Counts nest: two calls take a part from 1 to -1, and it takes two ShowAll calls before it is
// drawn again.
void KzModelInstance::HideAll() {
    KzForEachPart(*this, [](KzMeshPart* part) { part->showCount = iStep(part->showCount, -1); });
}

void KzModelInstance::ShowAll() {
    KzForEachPart(*this, [](KzMeshPart* part) { part->showCount = iStep(part->showCount, 1); });
}
