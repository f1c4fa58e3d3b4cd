/*
 * Loads model and animation blocks through two callbacks, parses each into a data object and keeps
 * the results in two lists. A KzModel or KzAnimation calls Load from its constructor and returns
 * the block through release in its destructor, so a block lives as long as its object. GetModel
 * and GetAnimation search first and load on a miss; a miss in GetAnimation also trims the cache.
 * The global instance is set by KzCreateModelLibrary and cleared by KzDestroyModelLibrary.
 */
#include "game/scene/KzModelLibrary.h"

#include "game/frame/KzExceptions.h"
#include "game/frame/KzPixel.h"
#include "game/frame/KzResourceMgr.h"
#include "game/frame/KzResourceNames.h"

#include <string>

KzModelLibrary* gKzModelLibrary = nullptr;

template <typename Data> void* KzModelLibrary::Load(int32_t fourCC, int32_t number, Data& data) {
    const bool isModel = fourCC == kKzModelFourCC;
    int32_t size = -1;
    void* block = load(fourCC, number, &size);
    if (block == nullptr) {
        throw Kz::ResNotFound(KzResourceLoosePath(isModel ? kKzResModel : kKzResAnimation, number).c_str());
    }
    // This text stands when the callback leaves size negative, since the test then skips Read.
    std::string error = "length unknown";
    if (size < 0 || !data.Read(static_cast<const uint8_t*>(block), static_cast<size_t>(size), error)) {
        // The constructor that called Load has not finished, so its destructor will not run; the
        // block has to go back here.
        release(block);
        const std::string detail = (isModel ? "MODL " : "ANIM ") + std::to_string(number) + ": " + error;
        KzFatal(isModel ? "Damaged model" : "Damaged animation", detail.c_str());
    }
    return block;
}

KzModel::KzModel(KzModelLibrary& library, int32_t id) : library(library), id(id) {
    block = library.Load(kKzModelFourCC, id, data);
}

KzModel::~KzModel() {
    library.release(block);
}

KzAnimation::KzAnimation(KzModelLibrary& library, int32_t key)
    : KzSizedListNode(0), library(library), key(key) {
    block = library.Load(kKzAnimationFourCC, key, data);
    // The node starts at size 0 because the charge is known only once the data has been read.
    SetByteSize(data.ChargedSize());
}

KzAnimation::~KzAnimation() {
    library.release(block);
}

KzModelLibrary::KzModelLibrary(KzModelLoadFn load, KzModelFreeFn release, int32_t budget)
    : load(load), release(release), animations(budget) {
    KzFillBlendTable(blend);
}

KzModelLibrary::~KzModelLibrary() {
    KzForEach<KzAnimation>(animations, [](KzAnimation* animation) {
        if (animation->count < 1) {
            delete animation;
        }
    });
    models.DeleteAll();
}

KzModel* KzModelLibrary::GetModel(int32_t id) {
    for (KzListNode* node = models.First(); node != nullptr; node = node->Next()) {
        auto* model = static_cast<KzModel*>(node);
        if (model->Id() == id) {
            model->AddRef();
            return model;
        }
    }
    auto* model = new KzModel(*this, id);
    models.Append(model);
    return model;
}

void KzModelLibrary::ReleaseModel(KzModel* model) {
    if (model != nullptr) {
        model->Release();
    }
}

KzAnimation* KzModelLibrary::GetAnimation(int32_t key) {
    for (KzListNode* node = animations.First(); node != nullptr; node = node->Next()) {
        auto* animation = static_cast<KzAnimation*>(node);
        if (animation->Key() == key) {
            ++animation->count;
            animations.Touch(animation);
            return animation;
        }
    }
    auto* fresh = new KzAnimation(*this, key);
    animations.Append(fresh);
    // Drop unused animations from the least recently used end while over
    // the budget; the new one and those in use stay.
    for (KzListNode* node = animations.First(); node != nullptr && animations.OverBudget();) {
        // Taken before the delete, which frees the node the walk stands on.
        KzListNode* following = node->Next();
        auto* animation = static_cast<KzAnimation*>(node);
        // The new animation still has count 0 here, so only the pointer test keeps it. If all the
        // others are in use, the cache stays over budget.
        if (animation != fresh && animation->count <= 0) {
            delete animation;
        }
        node = following;
    }
    fresh->count = 1;
    return fresh;
}

KzAnimation* KzModelLibrary::ReleaseAnimation(KzAnimation* animation) {
    if (animation != nullptr) {
        // Nothing is trimmed here: an animation whose count reaches 0 waits for a later miss in
        // GetAnimation.
        --animation->count;
    }
    return animation;
}

void KzCreateModelLibrary(KzGame&) {
    gKzModelLibrary = new KzModelLibrary(LoadModelData, FreeModelData, KzModelLibrary::kAnimationBudget);
}

void KzDestroyModelLibrary(KzGame&) {
    delete gKzModelLibrary;
    gKzModelLibrary = nullptr;
}
