// The manager singletons of the game, created by KzGame::Run in this fixed
// order and destroyed in the reverse order. Each subsystem plugs its manager
// in through a factory: create makes the object and keeps it in the
// subsystem's own global, destroy deletes it and clears that global. A manager
// without a factory is an empty stand-in.
#pragma once

class KzGame;

enum KzManagerIndex : int {
    kKzModelLibrary,
    kKzPanoramaCache,
    kKzStateSlots,
    kKzNetMgr,
    kKzSoundMgr,
    kKzResourceMgr,
    kKzInterfaceMgr,
    kKzInventoryMgr,
    kKzFontMgr,
    kKzKeyboard,
    kKzParticleSystem,
    kKzSpellMgr,
    kKzFrameCommandTables, // the animation frame-command tables, prepared after the spell manager
    kKzCombatMgr,
    kKzRegionManager,
    kKzOverlandMap,
    kKzMoviePlayer,
    kKzWorldMgr,
    kKzRoomServices, // last: it copies the pointers of the managers it hands to scene modules
    kKzManagerCount,
};

struct KzManagerFactory {
    void (*create)(KzGame& game) = nullptr;
    void (*destroy)(KzGame& game) = nullptr;
};

// The name of a manager ("KzWorldMgr"), for messages and tests.
const char* KzManagerName(int index);
