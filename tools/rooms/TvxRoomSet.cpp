/*
 * Reads the room manifests of a list of folders and turns them into resources added to a data set.
 * The two public functions are used in order: the first fills a list of parsed manifests and
 * reports clashes between them, the second builds that list and merges the result with the items
 * already there. Both append to a shared error list and judge success by whether it grew during
 * the call, so one run can report many faults and errors from earlier calls don't count.
 */
#include "tools/rooms/TvxRoomSet.h"

#include "game/frame/KzResourceNames.h"
#include "tools/formats/TvxByteWriter.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <tuple>

namespace {

using iKey = std::tuple<int, int32_t, std::string>;

// Identity of a resource for the clash checks. Only the field that identifies the type goes in and
// the other is blanked, so two items of a named type with equal names clash even if their numbers
// differ.
iKey iKeyOf(const TvxResourceItem& item) {
    return {item.type, KzResourceIsNamed(item.type) ? 0 : item.number,
            KzResourceIsNamed(item.type) ? item.name : std::string()};
}

std::string iResourceName(const TvxResourceItem& item) {
    return KzResourceIsNamed(item.type) ? KzResourceLoosePathNamed(item.type, item.name)
                                        : KzResourceLoosePath(item.type, item.number);
}

} // namespace

// Manifests already in out are kept and take part in the duplicate checks. On failure out still
// holds whatever parsed, so a caller must look at the result before using it.
bool TvxReadRoomManifests(const std::vector<std::string>& folders, std::vector<TvxRoomManifest>& out,
                          std::vector<std::string>& errors) {
    const size_t before = errors.size();
    for (const std::string& folder : folders) {
        std::vector<std::filesystem::path> files;
        std::error_code ec;
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            if (it->is_regular_file() && it->path().extension() == ".txt") {
                files.push_back(it->path());
            }
        }
        // Set when the folder can't be opened or when a step through it fails. Either way the
        // names gathered so far are dropped and the next folder is tried.
        if (ec) {
            errors.push_back("cannot read the rooms folder " + folder + ": " + ec.message());
            continue;
        }
        // Directory iteration has no defined order. Sorting keeps the order of the manifests, and
        // with it the order of the errors, the same from run to run.
        std::sort(files.begin(), files.end());
        for (const std::filesystem::path& path : files) {
            std::vector<uint8_t> text;
            std::string why;
            if (!TvxReadFile(path.string(), text, &why)) {
                errors.push_back("cannot read " + path.string() + ": " + why);
                continue;
            }
            TvxRoomManifest manifest;
            if (TvxParseRoomManifest(
                    std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), path.string(),
                    manifest, errors)) {
                out.push_back(std::move(manifest));
            }
        }
    }
    // One manifest a module, one manifest a room number.
    std::map<int, const TvxRoomManifest*> modules;
    std::map<int, const TvxManifestRoom*> rooms;
    // The maps point into out, which must not grow from here on. The first manifest or room with a
    // number stays in the map, so a third one is also reported against the first.
    for (const TvxRoomManifest& m : out) {
        const auto [module, added] = modules.emplace(m.module, &m);
        if (!added) {
            errors.push_back(TvxPlaceText(m.at) + ": module " + std::to_string(m.module) +
                             " has a manifest already: " + TvxPlaceText(module->second->at));
        }
        for (const TvxManifestRoom& r : m.rooms) {
            const auto [room, fresh] = rooms.emplace(r.number, &r);
            if (!fresh) {
                errors.push_back(TvxPlaceText(r.at) + ": room " + std::to_string(r.number) +
                                 " is described already: " + TvxPlaceText(room->second->at));
            }
        }
    }
    return errors.size() == before;
}

bool TvxAddRoomResources(const std::vector<TvxRoomManifest>& manifests, const TvxMessageFiles* messages,
                         std::vector<TvxResourceItem>& items, std::vector<std::string>& errors) {
    const size_t before = errors.size();
    // Taken before anything is built, so it tells the caller's resources from those the manifests
    // make.
    std::map<iKey, size_t> held; // the set's own resources
    for (size_t i = 0; i < items.size(); ++i) {
        held.emplace(iKeyOf(items[i]), i);
    }
    // Every room that plays a sound asks for it: the longest of the lengths
    // asked for is made, and it loops when any room loops it, so that the
    // requests of one number agree.
    std::map<int32_t, TvxManifestSound> sounds;
    for (const TvxRoomManifest& m : manifests) {
        for (const TvxManifestSound& sound : m.sounds) {
            // The first request is copied in and later ones widen it: 500 ms without a loop and
            // 1200 ms with one become 1200 ms looping.
            const auto [it, added] = sounds.emplace(sound.number, sound);
            it->second.ms = std::max(it->second.ms, sound.ms);
            it->second.loop = it->second.loop || sound.loop;
        }
    }
    std::vector<TvxRoomItem> built;
    for (const TvxRoomManifest& m : manifests) {
        if (m.sounds.empty()) {
            TvxBuildManifest(m, messages, built, errors);
            continue;
        }
        // The manifests are const, so the agreed lengths and loops go into a copy. Every number is
        // in the map, since the loop above went through the same sounds.
        TvxRoomManifest asked = m;
        for (TvxManifestSound& sound : asked.sounds) {
            const TvxManifestSound& made = sounds.at(sound.number);
            sound.ms = made.ms;
            sound.loop = made.loop;
        }
        TvxBuildManifest(asked, messages, built, errors);
    }
    // Points into built, which is complete by now; adding to it later would leave the pointers
    // dangling.
    std::map<iKey, const TvxRoomItem*> written;
    for (const TvxRoomItem& r : built) {
        const iKey key = iKeyOf(r.item);
        // Checked before the manifests are compared with each other. A request for a held resource
        // is dropped without an error, and its bytes are not compared with the held ones.
        if (held.count(key) != 0) {
            if (!r.request) {
                errors.push_back(TvxPlaceText(r.at) + ": " + iResourceName(r.item) +
                                 " is one of the data set's own resources already");
            }
            continue;
        }
        const auto [first, added] = written.emplace(key, &r);
        if (added) {
            continue;
        }
        // Both sides must be requests with identical bytes. A request and a plain resource under
        // one key are a fault even when their bytes match.
        const bool agree = r.request && first->second->request && first->second->item.bytes == r.item.bytes;
        if (!agree) {
            errors.push_back(TvxPlaceText(r.at) + ": " + iResourceName(r.item) + " is written by " +
                             TvxPlaceText(first->second->at) + " already");
        }
    }
    // Also catches faults that the builder reported, as its calls above are not tested one by one.
    // Items is untouched up to here, so a failed call leaves it as it was.
    if (errors.size() != before) {
        return false;
    }
    // Appends in key order, by type, then number, then name, whatever order the manifests came in.
    for (const auto& [key, r] : written) {
        items.push_back(r->item);
    }
    return true;
}
