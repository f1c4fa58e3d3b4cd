/*
 * Plays the looping animation of a model placed in a scene and carries out the script actions that
 * hide, show, fade and tint model parts. After Start, each Update moves the clock on by one
 * frame's time and picks the matching animation frame; RestAtEnd stops that and holds a final
 * pose. The actions reach their model through KzSceneModelOf and complete at once when the target
 * has none. Scripts can reach them only after KzInstallSceneActions has registered them.
 */
#include "game/scene/KzSceneWorldModel.h"

#include "game/frame/KzGame.h"
#include "game/world/KzModelObject.h"
#include "game/world/KzScriptAtom.h"

#include <algorithm>
#include <cmath>

void KzSceneWorldModel::SetPose(const KzVector& position, double heading, double angleY, double angleX,
                                double scale) {
    model.position = position;
    model.angleZ = heading;
    model.angleY = angleY;
    model.angleX = angleX;
    model.scale = scale;
}

void KzSceneWorldModel::Start() {
    model.SetAnimation(0);
    model.SetFrame(0);
    playing = true;
    clock = 0.0;
}

void KzSceneWorldModel::RestAtEnd(int32_t animation) {
    playing = false;
    model.SetAnimation(animation);
    // Frames count from 0, so 12 frames rest on 11; the lower bound keeps an empty animation from
    // asking for frame -1.
    model.SetFrame(std::max(model.Instance().FrameCount(animation) - 1, 0));
}

void KzSceneWorldModel::Update() {
    const KzAnimationData* data = model.Instance().AnimationData();
    if (playing && data != nullptr && data->frameMs > 0 && gKzGame != nullptr) {
        const double length = static_cast<double>(data->frameMs) * data->frames;
        // Wrapping keeps the remainder, so the loop does not drift: with 10 frames of 40 ms, 390 +
        // 20 wraps to 10 and shows frame 0.
        clock = std::fmod(clock + gKzGame->frameTimeD, length);
        model.SetFrame(static_cast<int32_t>(clock / data->frameMs));
    }
    model.Update();
}

KzSceneModel* KzSceneModelOf(void* worldObject) {
    // The void pointer must have been stored as a KzWorldObject pointer, since the static cast
    // cannot check it; the dynamic cast then turns null and other kinds of object into null.
    auto* object = dynamic_cast<KzModelObject*>(static_cast<KzWorldObject*>(worldObject));
    return object != nullptr ? object->SceneModel() : nullptr;
}

namespace {

// 29 and 30: value 1 the part id.
uint32_t iPartShown(KzScriptAtom& atom) {
    if (KzSceneModel* model = KzSceneModelOf(atom.target.p)) {
        model->SetPartShowCount(atom.value[0].i, atom.code == kKzActShowPart ? 1 : 0);
    }
    return kKzAtomDone;
}

// 34: value 1 the ms, value 2 0 fade in (to value 3) or 1 fade out (from
// value 3); the atom counts down the fade's time.
uint32_t iFade(KzScriptAtom& atom) {
    KzSceneModel* model = KzSceneModelOf(atom.target.p);
    const int32_t ms = atom.value[0].i;
    if (model == nullptr) {
        return kKzAtomDone;
    }
    const double level = std::isfinite(atom.value[2].d) ? atom.value[2].d : 0.0;
    if (atom.value[1].i != 0) {
        model->FadeOut(ms, level);
    } else {
        model->FadeIn(ms, level);
    }
    return ms > 0 ? static_cast<uint32_t>(ms) : kKzAtomDone;
}

// 35: value 1 the colour in hundredths (red << 16 | green << 8 | blue), value
// 2 start and end strength in thousandths (start << 16 | end), value 3 the
// part id (a double), value 4 the rate per ms (0: a still tint). A moving
// tint pulses to and fro.
uint32_t iTint(KzScriptAtom& atom) {
    KzSceneModel* model = KzSceneModelOf(atom.target.p);
    if (model == nullptr) {
        return kKzAtomDone;
    }
    const uint32_t rgb = static_cast<uint32_t>(atom.value[0].i);
    const uint32_t range = static_cast<uint32_t>(atom.value[1].i);
    // A channel byte of 100 gives 1.0 and 255 gives 2.55, so a tint can go above full colour.
    const KzVector colour{((rgb >> 16) & 0xFF) / 100.0, ((rgb >> 8) & 0xFF) / 100.0, (rgb & 0xFF) / 100.0};
    const double part = atom.value[2].d;
    const double rate = std::isfinite(atom.value[3].d) ? atom.value[3].d : 0.0;
    // The range test comes before the cast because converting NaN or a too large double to an
    // integer is undefined.
    const int32_t partId =
        std::isfinite(part) && std::fabs(part) < 2147483647.0 ? static_cast<int32_t>(part) : -1;
    const uint32_t flags = rate != 0.0 ? KzValueAnimator::kLoop | KzValueAnimator::kPingPong : 0;
    // A packed 0x01F403E8 runs from 0.5 to 1.0; the rate's sign is dropped.
    model->AddPartTint(new KzPartTint(colour, partId, (range >> 16) / 1000.0, (range & 0xFFFF) / 1000.0,
                                      std::fabs(rate), flags));
    return kKzAtomDone;
}

} // namespace

void KzInstallSceneActions() {
    KzScriptAtom::SetAction(kKzActHidePart, iPartShown);
    KzScriptAtom::SetAction(kKzActShowPart, iPartShown);
    KzScriptAtom::SetAction(kKzActAnimateModel, iFade);
    KzScriptAtom::SetAction(kKzActPartTint, iTint);
    KzInstallSpellActions();
}
