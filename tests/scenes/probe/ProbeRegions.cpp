// The region map of the current room: its planes, lookups and records, and
// the blocking the engine interface does on it.
#include "tests/scenes/probe/KzProbe.h"

// Looks up the region under the hero and compares the map's answers with each other: the hero's
// own region, floor against ceiling, and the record's address.
KZ_PROBE_STEP(Regions) {
    KzRoomServices* s = probe.services;
    KzRegionManager* r = s->regions;
    if (!KZ_PROBE_CHECK(r != nullptr)) {
        return;
    }
    const KzVector at = probe.hero->position;
    const int32_t region = r->FindRegion(at, 0.0);
    KZ_PROBE_CHECK(region >= 0);
    KZ_PROBE_CHECK(region == probe.hero->region);
    const double floor = r->RegionFloor(region, at);
    KZ_PROBE_CHECK(r->RegionCeiling(region, at) >= floor);
    KZ_PROBE_CHECK(r->FloorHeight(region, at) == floor);
    const KzRegion* record = r->Region(region);
    if (KZ_PROBE_CHECK(record != nullptr)) {
        KZ_PROBE_CHECK(record->gravity >= 0.0);
    }
    // Valid indexes run from 0 to RegionCount() - 1, so the count itself is already out of range.
    KZ_PROBE_CHECK(r->Region(r->RegionCount()) == nullptr);
    KZ_PROBE_CHECK(r->Region(-1) == nullptr);
    KZ_PROBE_CHECK(s->SoftBlockRegion(region) == reinterpret_cast<intptr_t>(record));
    s->BlockRegion(region);
    s->UnblockRegion(region);
    // One UnblockRegion must clear both the soft block and the full block set above.
    KZ_PROBE_CHECK((r->Region(region)->flags & (kKzRegionSoftBlock | kKzRegionBlock)) == 0);
    s->GetFloorHeight(at);
}
