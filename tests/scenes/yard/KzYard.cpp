/*
 * Gathers the yard's resources in memory, the two rooms first and then a message file compiled
 * from text, for yarddata to write out.
 */
#include "tests/scenes/yard/KzYard.h"

#include "game/frame/KzResourceNames.h"
#include "tools/formats/TvxMessageCompiler.h"
#include "tools/formats/TvxPackageWriter.h"
#include "tools/regiongen/TvxSampleRoom.h"

namespace {

// File 998 and the leading 12, 4, 0 must match what UseWindow in KzYardRoom.cpp loads and says.
constexpr const char* kMessages = "@file 998\n"
                                  "12\t4\t0\t1\t0\t0\t0\t-\t-\tThe window creaks.\n";

} // namespace

bool KzYardResources(std::vector<TvxResourceItem>& items, std::string& error) {
    for (const int32_t room : {250, 260}) {
        if (!TvxSampleRoomResources(items, error, room)) {
            return false;
        }
    }
    TvxResourceItem messages;
    messages.type = kKzResMessages;
    int file = 0;
    if (!TvxCompileMessages(kMessages, messages.bytes, file, error)) {
        // On failure, items is not rolled back to what the caller passed in.
        return false;
    }
    messages.number = file;
    items.push_back(std::move(messages));
    return true;
}
