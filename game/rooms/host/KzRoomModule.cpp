/*
 * Turns a room number into the scene module that serves it and holds that module open while the
 * room needs it. A room number first goes through the remap table, which gives a module number
 * and, where it is not 0, the number of the record and views. A path is made only when the module
 * number is in the fixed list. Load then finds that path under the install root, opens it and
 * takes its Constructor, and Unload undoes this.
 */
#include "game/rooms/host/KzRoomModule.h"

#include "game/frame/KzExceptions.h"

#include "platform/files/PlatFileSystem.h"

#include <algorithm>
#include <iterator>

namespace {

// The module numbers of the game's scene modules.
constexpr int32_t kModules[] = {
    210, 220, 230, 240, 250, 260, 270, 280, 290, 300, 310, 320, 340, 350, 355, 360, 370, 380, 390, 400, 410,
    415, 420, 440, 450, 460, 470, 480, 500, 510, 520, 530, 540, 550, 551, 560, 565, 580, 581, 590, 591, 600,
    601, 610, 611, 620, 621, 680, 690, 700, 720, 730, 735, 740, 750, 760, 761, 762, 770, 780, 790, 795};
static_assert(std::size(kModules) == 62);

// Rooms first to last, the module they load and the record and views they
// use (0: their own).
struct iRemap {
    int32_t first;
    int32_t last;
    int32_t module;
    int32_t host;
};
// The ranges do not overlap, so the order of the rows does not matter. Room 705 loads module 700
// but uses the record and views of 702, while 701 loads 700 and keeps its own.
constexpr iRemap kRemaps[] = {
    {581, 589, 581, 0},   {591, 599, 591, 0},   {601, 609, 601, 0},   {611, 619, 611, 0},
    {621, 629, 621, 0},   {260, 269, 260, 260}, {800, 801, 790, 790}, {805, 806, 795, 795},
    {681, 681, 680, 0},   {691, 691, 690, 0},   {701, 703, 700, 0},   {704, 704, 700, 700},
    {705, 705, 700, 702}, {765, 765, 760, 760}, {766, 766, 761, 761}, {767, 767, 762, 762},
};

const iRemap* iFind(int32_t room) {
    for (const iRemap& r : kRemaps) {
        if (room >= r.first && room <= r.last) {
            return &r;
        }
    }
    return nullptr;
}

} // namespace

int32_t KzModuleRoom(int32_t room) {
    const iRemap* r = iFind(room);
    return r != nullptr ? r->module : room;
}

int32_t KzHostRoom(int32_t room) {
    const iRemap* r = iFind(room);
    return r != nullptr && r->host != 0 ? r->host : room;
}

int32_t KzRegionRoom(int32_t room) {
    // Both rows have host 0, so KzHostRoom would return 681 and 691 themselves; their region maps
    // are those of 680 and 690.
    if (room == 681 || room == 691) {
        return room - 1;
    }
    return KzHostRoom(room);
}

bool KzHasSceneModule(int32_t room) {
    const int32_t module = KzModuleRoom(room);
    return std::find(std::begin(kModules), std::end(kModules), module) != std::end(kModules);
}

std::string KzRoomModulePath(int32_t room) {
    if (!KzHasSceneModule(room)) {
        return {};
    }
    std::string path = "WDATA\\ROOMS\\STAGE000.DLL";
    const int32_t module = KzModuleRoom(room);
    const size_t digits = path.find("000");
    path[digits] = static_cast<char>('0' + module / 100);
    path[digits + 1] = static_cast<char>('0' + module / 10 % 10);
    path[digits + 2] = static_cast<char>('0' + module % 10);
    return path;
}

bool KzSceneModuleInstalled(int32_t room) {
    const std::string path = KzRoomModulePath(room);
    return !path.empty() && !PlatFileSystem::Current().FindInInstall(path).empty();
}

void KzRoomModule::Load(int32_t room) {
    Unload();
    path = KzRoomModulePath(room);
    if (path.empty()) {
        const std::string detail = "room " + std::to_string(room) + " has no scene module";
        KzFatal("Room load failed.", detail.c_str());
    }
    const std::string file = PlatFileSystem::Current().FindInInstall(path);
    if (file.empty() || !module.Open(file)) {
        const std::string detail = file.empty() ? path : path + ": " + module.LastError();
        KzFatal("Room load failed.", detail.c_str());
    }
    constructor = module.Function<KzRoomConstructor>("Constructor");
    if (constructor == nullptr) {
        // Closed before KzFatal, which throws, so a failed load leaves no module open.
        module.Close();
        KzFatal("Room load failed.", (path + ": no Constructor").c_str());
    }
    // Taken from the constructor's address, the same way Holds asks about other addresses, so that
    // the two names compare equal for one module.
    this->file = PlatModuleFile(reinterpret_cast<const void*>(constructor));
}

bool KzRoomModule::Holds(const void* address) const {
    return address != nullptr && module.IsOpen() && !file.empty() && PlatModuleFile(address) == file;
}

void KzRoomModule::Unload() {
    constructor = nullptr;
    file.clear();
    module.Close();
}
