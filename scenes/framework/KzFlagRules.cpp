/*
 * Reads and sets game flags through gKzServices to decide whether a message is said. Both rules
 * use that pointer unchecked, so it has to be set before either is called.
 */
#include "scenes/framework/KzFlagRules.h"

#include "scenes/framework/KzModule.h"

namespace {

constexpr int32_t kTextOnly = -1;

bool iFlag(int32_t flag) {
    return gKzServices->state.Flag(flag);
}

void iSay(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition) {
    gKzServices->Say(tree, noun, verb, condition, nullptr, 0, nullptr, kTextOnly, nullptr);
}

} // namespace

int32_t SayWhenFlagsSet(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition,
                        const int32_t* rule) {
    if (iFlag(rule[0])) {
        return 1;
    }
    int32_t set = 0;
    // The list starts at rule[2]: for {90, 2, 91, 92, 93, 0} with 91 and 93 set, the count reaches
    // 2 and the rule passes.
    for (const int32_t* flag = rule + 2; *flag != 0; ++flag) {
        set += iFlag(*flag) ? 1 : 0;
    }
    if (set < rule[1]) {
        return 0;
    }
    if (tree != nullptr) {
        iSay(tree, noun, verb, condition);
    }
    // Set even when no tree was given, so later calls return 1 without speaking.
    gKzServices->state.SetFlag(rule[0], true);
    return 1;
}

int32_t SayFirstUnsetFlagLine(const KzHintLine* lines, KzMessageTree* tree) {
    for (const KzHintLine* line = lines; line->flag != 0; ++line) {
        if (!iFlag(line->flag)) {
            iSay(tree, line->noun, line->verb, line->condition);
            return 0;
        }
    }
    return 1;
}
