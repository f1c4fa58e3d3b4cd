// A saved game of the running game as bytes, and loading bytes back, through
// the file the game's own saves use.
#pragma once

#include "game/frame/KzFile.h"
#include "game/frame/KzGame.h"
#include "platform/files/PlatFile.h"
#include "platform/files/PlatFileSystem.h"

#include <fstream>
#include <string>
#include <vector>

inline std::vector<uint8_t> iSaved(KzGame& game) {
    KzReplaceFile("Saved Games\\Test.SAV", [&game](KzFile& file) { return game.SaveGame(file); });
    std::vector<uint8_t> bytes;
    PlatReadWholeFile(PlatFileSystem::Current().FindForRead("Saved Games\\Test.SAV"), bytes);
    return bytes;
}

inline int32_t iLoad(KzGame& game, const std::vector<uint8_t>& bytes) {
    const std::string path = PlatFileSystem::Current().PathForWrite("Saved Games\\Test.SAV");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    KzFile file;
    return file.Open("Saved Games\\Test.SAV", 0, 0) != 0 ? -1 : game.LoadGame(file);
}
