/*
 * Splits a 32-bit encounter code into its three groups and joins them again, both through one
 * table of shifts and masks so that the two directions agree.
 */
#include "scenes/encounters/common/KzEncounterCode.h"

#include <algorithm>

namespace {

struct iField {
    int32_t kindShift;
    int32_t countShift;
    uint32_t countMask;
};
constexpr iField kFields[KzEncounterCode::kGroups] = {{0, 7, 15}, {11, 18, 15}, {22, 29, 7}};
constexpr uint32_t kKindMask = 127;

} // namespace

KzEncounterCode KzEncounterCode::Decode(uint32_t code, int32_t limit) {
    KzEncounterCode decoded;
    int32_t left = std::max(limit, 0);
    for (int32_t g = 0; g < kGroups; ++g) {
        const iField& f = kFields[g];
        KzEncounterGroup& group = decoded.groups[g];
        group.kind = static_cast<int32_t>(code >> f.kindShift & kKindMask);
        // The limit is spent in group order: counts of 15, 15 and 7 with a limit of 16 come out as
        // 15, 1 and 0, and Pack then gives a different code from the one read.
        group.count = std::min(static_cast<int32_t>(code >> f.countShift & f.countMask), left);
        left -= group.count;
    }
    return decoded;
}

uint32_t KzEncounterCode::Pack() const {
    uint32_t code = 0;
    for (int32_t g = 0; g < kGroups; ++g) {
        const iField& f = kFields[g];
        code |= (static_cast<uint32_t>(groups[g].kind) & kKindMask) << f.kindShift;
        code |= (static_cast<uint32_t>(groups[g].count) & f.countMask) << f.countShift;
    }
    return code;
}

int32_t KzEncounterCode::Total() const {
    int32_t total = 0;
    for (const KzEncounterGroup& group : groups) {
        total += group.count;
    }
    return total;
}
