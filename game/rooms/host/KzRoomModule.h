// The scene module of a room: the shared object "WDATA\ROOMS\STAGEnnn.DLL"
// of the room's module number, found under the install root only (a file of
// that name in the user's writable folder is never loaded), and its one
// export, Constructor. With the room-number remapping: several rooms share a
// module, a room record and views, or a region map.
#pragma once

#include "platform/modules/PlatModule.h"

#include <cstdint>
#include <string>

class KzRoom;
class KzRoomServices;

using KzRoomConstructor = KzRoom* (*)(KzRoomServices*);

// The module number of a room (the first remapping).
int32_t KzModuleRoom(int32_t room);
// The number of the room record and views (the second remapping).
int32_t KzHostRoom(int32_t room);
// The number of the region map.
int32_t KzRegionRoom(int32_t room);
// Whether the room's module number is one of the game's 62 scene modules.
bool KzHasSceneModule(int32_t room);
// "WDATA\ROOMS\STAGEnnn.DLL" for a room whose module is one of the game's,
// with exactly three digits; empty for any other room (no path is made).
std::string KzRoomModulePath(int32_t room);
// Whether the room's module is one of the game's and its file lies under
// the install root.
bool KzSceneModuleInstalled(int32_t room);

class KzRoomModule {
public:
    // Loads the module of the room. Kz::Fatal "Room load failed." with the
    // module's path when the room has no module of the game's, when the file
    // is not under the install root or does not load, or when it lacks the
    // export "Constructor".
    void Load(int32_t room);
    KzRoomConstructor GetConstructor() const { return constructor; }
    void Unload();
    bool IsLoaded() const { return module.IsOpen(); }
    // Whether an address (a function of a callback) lies in the module.
    bool Holds(const void* address) const;
    const std::string& Path() const { return path; }

private:
    PlatModule module;
    KzRoomConstructor constructor = nullptr;
    std::string path;
    std::string file; // the loaded file, links resolved
};
