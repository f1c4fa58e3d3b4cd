#include "game/world/KzWorldSave.h"

#include "game/world/KzWorldMgr.h"

#include <memory>

namespace {

void iGather(void* context, KzSaveImage& image) {
    KzByteWriter out;
    static_cast<KzWorldMgr*>(context)->Save(out);
    image.world = std::move(out.Data());
}

// Reads the lists into a separate set; true when they fit completely.
bool iRead(const KzWorldMgr& world, const KzSaveImage& image, KzWorldMgr::Staged& staged,
           std::string& error) {
    KzByteReader in(image.world.data(), image.world.size());
    if (!world.Read(in, staged, error)) {
        return false;
    }
    if (in.Remaining() != 0) {
        error = "world lists: bytes after the last room";
        return false;
    }
    return true;
}

bool iCheck(void* context, const KzSaveImage& image, std::string& error) {
    auto staged = std::make_unique<KzWorldMgr::Staged>();
    return iRead(*static_cast<KzWorldMgr*>(context), image, *staged, error);
}

void iApply(void* context, const KzSaveImage& image) {
    auto* world = static_cast<KzWorldMgr*>(context);
    auto staged = std::make_unique<KzWorldMgr::Staged>();
    std::string error;
    if (iRead(*world, image, *staged, error)) {
        world->Commit(*staged);
    }
}

} // namespace

KzSaveProvider KzWorldSaveProvider(KzWorldMgr* world) {
    KzSaveProvider provider;
    provider.gather = iGather;
    provider.check = iCheck;
    provider.apply = iApply;
    provider.context = world;
    return provider;
}
