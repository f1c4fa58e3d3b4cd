/*
 * Writes trace lines for messages said and for game flags that differ from the copy KzFlagWatch
 * keeps.
 */
#include "game/frame/KzPlayTrace.h"

#include "game/frame/KzMessageTree.h"
#include "game/frame/KzTrace.h"

#include <cstring>

void KzTraceSaid(const KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition, int32_t sequence) {
    if (tree != nullptr) {
        KzTraceSaid(tree->FileNumber(), noun, verb, condition, sequence);
    }
}

void KzTraceSaid(int32_t file, int32_t noun, int32_t verb, int32_t condition, int32_t sequence) {
    KzTrace("say %d %d %d %d %d", file, noun, verb, condition, sequence);
}

void KzFlagWatch::Take(const GameStateBlock& block) {
    std::memcpy(seen, block.flags, sizeof seen);
}

void KzFlagWatch::Trace(const GameStateBlock& block) {
    // Comparing all bytes at once spares the walk over single flags in frames without a change.
    if (KzTracing() && std::memcmp(seen, block.flags, sizeof seen) != 0) {
        for (int32_t n = 0; n < GameStateBlock::kFlagCount; ++n) {
            // Flag 10, for example, is byte 1, mask 4.
            const int bit = 1 << (n % 8);
            const bool now = (block.flags[n / 8] & bit) != 0;
            if (now != ((seen[n / 8] & bit) != 0)) {
                KzTrace("flag %d %d", n, now ? 1 : 0);
            }
        }
    }
    // Done even while not tracing, so older changes aren't reported once tracing starts.
    Take(block);
}
