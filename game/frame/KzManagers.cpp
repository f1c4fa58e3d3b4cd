/*
 * Turns a manager index into its name through a table in the order of KzManagerIndex.
 */
#include "KzManagers.h"

namespace {

constexpr const char* kNames[kKzManagerCount] = {
    "KzModelLibrary",   "KzPanoramaCache", "KzStateSlots",         "KzNetMgr",       "KzSoundMgr",
    "KzResourceMgr",    "KzInterfaceMgr",  "KzInventoryMgr",       "KzFontMgr",      "KzKeyboard",
    "KzParticleSystem", "KzSpellMgr",      "KzFrameCommandTables", "KzCombatMgr",    "KzRegionManager",
    "KzOverlandMap",    "KzMoviePlayer",   "KzWorldMgr",           "KzRoomServices",
};

} // namespace

const char* KzManagerName(int index) {
    // An index outside the table, kKzManagerCount included, gives an empty string, never null.
    return index >= 0 && index < kKzManagerCount ? kNames[index] : "";
}
