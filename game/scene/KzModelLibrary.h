// The one owner of the loaded model and animation data. Models are shared by
// reference count and live from the first GetModel of their number to the
// last ReleaseModel. Animations stay cached after their last user lets go,
// least recently used first out once the cache exceeds its byte budget; an
// animation in use is never dropped. The library also holds the blend table
// of the translucent draw routines.
//
// Both lookups walk their lists; models are found by the number they were
// loaded under. A block that does not fit its format is refused with
// Kz::Fatal ("Damaged model" / "Damaged animation", naming the resource); a
// missing one raises Kz::ResNotFound. Either way the lists are unchanged.
#pragma once

#include "game/frame/KzList.h"
#include "game/frame/KzRefCounted.h"
#include "game/frame/KzSizedList.h"
#include "game/scene/KzModelData.h"

#include <cstdint>

class KzGame;
class KzModelLibrary;

// (FourCC, number, size out) -> the whole resource in one block, or null for
// a FourCC it does not serve; the block's length in bytes goes to size.
using KzModelLoadFn = void* (*)(int32_t fourCC, int32_t number, int32_t* size);
using KzModelFreeFn = void (*)(void* block);

class KzModel : public KzListNode, public KzRefCounted {
public:
    // Loads and checks 'MODL' number id through the library's callbacks.
    KzModel(KzModelLibrary& library, int32_t id);
    ~KzModel() override;

    // The number the model was loaded under.
    int32_t Id() const { return id; }
    const KzModelData& Data() const { return data; }

private:
    KzModelLibrary& library;
    void* block = nullptr;
    KzModelData data;
    int32_t id;
};

class KzAnimation : public KzSizedListNode {
public:
    // Loads and checks 'ANIM' number key; the cache charges its computed size.
    KzAnimation(KzModelLibrary& library, int32_t key);
    ~KzAnimation() override;

    int32_t Key() const { return key; }
    KzAnimationData& Data() { return data; }
    const KzAnimationData& Data() const { return data; }

    // Users holding the animation; 0 when created, it may sink below 0 when
    // released too often (such an animation counts as unused).
    int32_t count = 0;

private:
    KzModelLibrary& library;
    void* block = nullptr;
    KzAnimationData data;
    int32_t key;
};

class KzModelLibrary {
public:
    static constexpr int32_t kAnimationBudget = 0x40000;

    KzModelLibrary(KzModelLoadFn load, KzModelFreeFn release, int32_t budget);
    // Deletes the unused cached animations, then every model. Animations still
    // in use are cut loose and left to their users.
    ~KzModelLibrary();
    KzModelLibrary(const KzModelLibrary&) = delete;
    KzModelLibrary& operator=(const KzModelLibrary&) = delete;

    // The model of the number with one more reference, loaded on first use.
    KzModel* GetModel(int32_t id);
    // One reference fewer; the last deletes the model at once.
    void ReleaseModel(KzModel* model);
    // The animation of the key with one more user, loaded on first use and
    // made the most recently used; a load may drop unused animations.
    KzAnimation* GetAnimation(int32_t key);
    // One user fewer; the animation stays cached. Returns it.
    KzAnimation* ReleaseAnimation(KzAnimation* animation);
    // Makes a cached animation the most recently used.
    void TouchAnimation(KzAnimation* animation) { animations.Touch(animation); }

    const KzOwnedList& Models() const { return models; }
    const KzSizedList& Animations() const { return animations; }

    // blend[i][j] = floor(i x j / 31): channel value j weighted by i / 31.
    uint8_t blend[32][32];

private:
    friend class KzModel;
    friend class KzAnimation;
    // Loads a resource through the load callback and checks it with read;
    // the block is freed again and Kz::Fatal raised when it does not fit.
    template <typename Data> void* Load(int32_t fourCC, int32_t number, Data& data);

    KzModelLoadFn load;
    KzModelFreeFn release;
    KzOwnedList models;
    KzSizedList animations;
};

// The game's model library while it exists (the first manager made, the
// last destroyed).
extern KzModelLibrary* gKzModelLibrary;

void KzCreateModelLibrary(KzGame& game);
void KzDestroyModelLibrary(KzGame& game);
