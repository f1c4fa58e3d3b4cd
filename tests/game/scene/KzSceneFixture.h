// Models in memory for the scene tests: a store of 'MODL' and 'ANIM' blocks
// behind the library's load callback, which counts what it loads, and a
// fixture that makes the game's model library over it.
#pragma once

#include "game/scene/KzModelLibrary.h"
#include "tools/formats/TvxModelWriter.h"
#include "tools/modelc/TvxSampleModels.h"
#include "tests/game/KzGolden.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <new>
#include <utility>
#include <vector>

// The library's callbacks take no context argument, so Load and Free find their store through the
// static current. This allows one store at a time, and it has to be alive whenever the library
// loads or frees.
class KzModelStore {
public:
    KzModelStore() { current = this; }
    ~KzModelStore() { current = nullptr; }

    // Putting a block under a code and number already in use replaces the earlier one.
    void Put(int32_t fourCC, int32_t number, std::vector<uint8_t> bytes) {
        blocks[{fourCC, number}] = std::move(bytes);
    }
    void PutModel(const TvxModelSource& model) {
        std::vector<uint8_t> bytes;
        std::string error;
        // In a void helper ASSERT_TRUE leaves just the helper. The test is marked as failed but
        // runs on, without this block in the store.
        ASSERT_TRUE(TvxWriteModel(model, bytes, error)) << error;
        Put(kKzModelFourCC, model.id, std::move(bytes));
    }
    void PutAnimation(const TvxAnimationSource& animation) {
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(TvxWriteAnimation(animation, bytes, error)) << error;
        Put(kKzAnimationFourCC, animation.number, std::move(bytes));
    }
    // A sample model with its animations.
    void PutSample(const TvxModelSource& model) {
        PutModel(model);
        for (const TvxAnimationSource& a : TvxSampleAnimations(model.id)) {
            PutAnimation(a);
        }
    }
    const std::vector<uint8_t>& Bytes(int32_t fourCC, int32_t number) { return blocks[{fourCC, number}]; }
    int Loads(int32_t fourCC, int32_t number) const {
        const auto at = loads.find({fourCC, number});
        return at == loads.end() ? 0 : at->second;
    }
    int Live() const { return live; }

    // A missing block returns nullptr, leaves *size untouched and is not counted in loads or live.
    static void* Load(int32_t fourCC, int32_t number, int32_t* size) {
        KzModelStore& store = *current;
        const auto at = store.blocks.find({fourCC, number});
        if (at == store.blocks.end()) {
            return nullptr;
        }
        ++store.loads[{fourCC, number}];
        ++store.live;
        // The block is a copy that belongs to the caller until Free, so a later Put does not
        // change it. The spare byte is not included in *size.
        void* block = ::operator new(at->second.size() + 1);
        // data() of an empty vector may be null, and memcpy must not be given a null pointer.
        if (!at->second.empty()) {
            std::memcpy(block, at->second.data(), at->second.size());
        }
        *size = static_cast<int32_t>(at->second.size());
        return block;
    }
    static void Free(void* block) {
        if (block != nullptr) {
            --current->live;
        }
        ::operator delete(block);
    }

private:
    static inline KzModelStore* current = nullptr;
    std::map<std::pair<int32_t, int32_t>, std::vector<uint8_t>> blocks;
    std::map<std::pair<int32_t, int32_t>, int> loads;
    int live = 0;
};

// The game's model library over a store, for one test.
class KzLibraryTest : public ::testing::Test {
protected:
    // This runs before the members of a derived fixture are built, so they can already rely on
    // gKzModelLibrary.
    explicit KzLibraryTest(int32_t budget = KzModelLibrary::kAnimationBudget)
        : library(KzModelStore::Load, KzModelStore::Free, budget) {
        gKzModelLibrary = &library;
    }
    ~KzLibraryTest() override { gKzModelLibrary = nullptr; }

    // The store is declared before the library and so destroyed after it, which keeps current
    // valid for blocks freed by the library's destructor.
    KzModelStore store;
    KzModelLibrary library;
};
