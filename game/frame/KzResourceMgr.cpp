/*
 * Finds resources by type and number or name, and hands them out as heap blocks or as open files.
 * Load and LoadNamed check the request, look it up in the packages and pass the location to Read,
 * which throws or stops with a fatal message on failure; Open does the numbered lookup but answers
 * null instead. The key setters write through to the game's profile, and the model functions go
 * through the global manager, which must have been created first.
 */
#include "game/frame/KzResourceMgr.h"

#include "game/frame/KzExceptions.h"
#include "game/frame/KzFile.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzResourceNames.h"
#include "game/frame/KzTrace.h"
#include "platform/files/PlatFileSystem.h"

#include <algorithm>
#include <memory>
#include <new>

KzResourceMgr* gKzResourceMgr = nullptr;

KzResourceMgr::KzResourceMgr(PlatFileSystem& files, PlatDialogs* dialogs, PlatClock* clock)
    : packages(files) {
    // The services are set first so that they are in place while the scan runs.
    packages.SetServices(dialogs, clock);
    packages.Scan();
}

KzResourceMgr::~KzResourceMgr() {
    // Destroying an instance that is not the current global leaves the global alone.
    if (gKzResourceMgr == this) {
        gKzResourceMgr = nullptr;
    }
}

void* KzResourceMgr::Read(const KzResourceLocation& where, const std::string& dosPath, int32_t* size,
                          KzResourceLimit limit) {
    KzFile file;
    if (file.OpenHost(where.hostPath, 0, 0) != 0) {
        throw Kz::ResNotFound(dosPath.c_str()); // gone since the scan (a CD taken out)
    }
    // A packaged resource is a slice of a larger file; the window confines Length and Read to it.
    // A loose file is used whole.
    if (where.inPackage &&
        file.SetWindow(static_cast<int32_t>(where.offset), static_cast<int32_t>(where.length)) != 0) {
        KzFatal("Damaged resource package", (where.hostPath + ": " + dosPath + " lies outside it").c_str());
    }
    const int32_t length = file.Length();
    // Tested before the allocation, so an oversized length never becomes a huge block.
    if (length > limit.maxSize) {
        KzFatal(limit.refusal, (where.hostPath + ": " + dosPath + " has " + std::to_string(length) +
                                " bytes, more than the format allows (" + std::to_string(limit.maxSize) + ")")
                                   .c_str());
    }
    // An empty resource still gets a one-byte block, with size reported as 0. The caller owns the
    // block and must free it with ::operator delete, as FreeModelData does.
    void* block = ::operator new(static_cast<size_t>(std::max<int32_t>(length, 1)));
    if (length > 0 && file.Read(length, block) != 0) {
        ::operator delete(block);
        KzFatal("Error reading resource", (where.hostPath + ": " + dosPath).c_str());
    }
    if (size) {
        *size = length;
    }
    return block;
}

void* KzResourceMgr::Load(int type, int32_t number, int32_t* size, KzResourceLimit limit) {
    const std::string dosPath = KzResourceLoosePath(type, number);
    KzResourceLocation where;
    // Types that go by name are refused here; LoadNamed takes them and refuses the numbered ones.
    if (KzResourceIsNamed(type) || number < 0 || number > kKzResMaxNumber ||
        !packages.Find(type, number, nullptr, where)) {
        // Traced also where the caller goes on without it.
        KzTrace("missing %s", dosPath.c_str());
        throw Kz::ResNotFound(dosPath.c_str());
    }
    return Read(where, dosPath, size, limit);
}

void* KzResourceMgr::LoadNamed(int type, const char* name, int32_t* size, KzResourceLimit limit) {
    std::string lower = name ? name : "";
    // Normalises the string in place, so it must run before the path is built and the lookup made.
    const bool usable = KzResourceNormaliseName(lower);
    const std::string dosPath = KzResourceLoosePathNamed(type, lower);
    KzResourceLocation where;
    if (!usable || !KzResourceIsNamed(type) || !packages.Find(type, 0, lower.c_str(), where)) {
        KzTrace("missing %s", dosPath.c_str());
        throw Kz::ResNotFound(dosPath.c_str());
    }
    return Read(where, dosPath, size, limit);
}

KzFile* KzResourceMgr::Open(int type, int32_t number) {
    KzResourceLocation where;
    if (KzResourceIsNamed(type) || number < 0 || number > kKzResMaxNumber ||
        !packages.Find(type, number, nullptr, where)) {
        return nullptr;
    }
    // The early returns below destroy the file through this pointer; on success release hands
    // ownership to the caller.
    auto file = std::make_unique<KzFile>();
    if (file->OpenHost(where.hostPath, 0, 0) != 0) {
        return nullptr;
    }
    if (where.inPackage &&
        file->SetWindow(static_cast<int32_t>(where.offset), static_cast<int32_t>(where.length)) != 0) {
        return nullptr;
    }
    return file.release();
}

void KzResourceMgr::SetKeys(const int16_t* codes) {
    // Does nothing without a profile or codes. Otherwise codes must hold kKeyCount entries, and
    // the whole profile is saved at once.
    if (profile && codes) {
        std::copy(codes, codes + KzProfile::kKeyCount, profile->keys);
        KzSaveProfile(*profile);
    }
}

void KzResourceMgr::SetAltKeys(const int16_t* codes) {
    if (profile && codes) {
        std::copy(codes, codes + KzProfile::kKeyCount, profile->altKeys);
        KzSaveProfile(*profile);
    }
}

void* LoadModelData(int32_t fourCC, int32_t number, int32_t* size) {
    constexpr int32_t kModel = 0x4D4F444C;     // 'MODL'
    constexpr int32_t kAnimation = 0x414E494D; // 'ANIM'
    // Null is returned only for these cases; a resource that cannot be found still throws from
    // Load.
    if (!gKzResourceMgr || (fourCC != kModel && fourCC != kAnimation)) {
        return nullptr;
    }
    return gKzResourceMgr->Load(fourCC == kModel ? kKzResModel : kKzResAnimation, number, size);
}

void FreeModelData(void* block) {
    ::operator delete(block);
}

void KzCreateResourceMgr(KzGame& game) {
    gKzResourceMgr =
        new KzResourceMgr(PlatFileSystem::Current(), game.Platform().dialogs, game.Platform().clock);
    // Points at the game's own profile, not a copy, so SetKeys and SetAltKeys change it directly
    // and the game must outlive that use.
    gKzResourceMgr->profile = &game.profile;
}

void KzDestroyResourceMgr(KzGame&) {
    delete gKzResourceMgr;
    gKzResourceMgr = nullptr;
}
