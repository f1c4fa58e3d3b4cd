/*
 * Places, lights, fades and draws one 3D model in a view, together with the models hung on its
 * parts. AttachToView supplies camera, targets and light; from then on each frame needs Update
 * first, which steps the fade, tests visibility, projects the parts and reports the screen span,
 * and then Draw, which renders the model if that Update marked it as drawn. Lighting goes through
 * a table of 16-bit colours that is converted after it is built on a 5-6-5 display. Parts use the
 * renderer's table until a tint gives them their own. An attached model takes over its parent's
 * placement before it runs the common update.
 */
#include "game/scene/KzSceneModel.h"

#include "game/frame/KzGame.h"
#include "game/scene/KzWorldView.h"
#include "platform/system/PlatSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Without a game object the display counts as 5-5-5, so light tables stay as built and translucent
// drawing uses mode 2.
bool iIs555() {
    return gKzGame == nullptr || gKzGame->is555 != 0;
}

double iFrameTime() {
    return gKzGame != nullptr ? gKzGame->frameTimeD : 0.0;
}

// The translucency animator's end: a fade that reached 1.0 hides the model.
void iFadeDone(void*, KzCallbackArg argument) {
    // The constructor registered the model's own address as the callback argument. A fade-in ends
    // at its low value instead of 1.0, so it passes here without hiding anything.
    auto* model = reinterpret_cast<KzSceneModel*>(argument);
    if (model->fade.Value() == 1.0) {
        model->Hide();
    }
}

template <typename F> void iForEachAttached(KzSceneModel& model, F&& body) {
    KzForEach<KzAttachedModel>(model.attached, body);
}

} // namespace

// Converting twice would shift the colours twice, so each call must follow a fresh BuildLightTable
// on the same table.
void ConvertLightTable565(uint16_t* table) {
    if (iIs555() || table == nullptr) {
        return;
    }
    for (int i = 0; i < KzMeshRenderer::kTableSize; ++i) {
        const uint16_t v = table[i];
        // Red and green move up together as one 10-bit group and blue stays in place: 0x7FFF gives
        // (0x3FF << 6) | 31 = 0xFFDF.
        table[i] = static_cast<uint16_t>(((v >> 5) << 6) | (v & 31));
    }
}

void KzLightOneModel(KzMeshRenderer& renderer, KzModelInstance& instance, double referenceDistance,
                     const KzVector& direction, const KzVector& ambient, const KzVector& light) {
    instance.SetAnimation(0);
    instance.SetFrame(0);
    renderer.SetReferenceDistance(referenceDistance);
    renderer.SetDrawMode(1);
    renderer.SetLightDirection(direction);
    renderer.SetModel(&instance);
    // Null selects the renderer's own table, the one converted on the next line. Distance, mode,
    // direction and model are set before it is built.
    renderer.BuildLightTable(ambient, light, nullptr);
    ConvertLightTable565(renderer.table);
}

// A table counts as private when it is neither null nor the renderer's. The part then owns it, and
// KzReturnSharedTable must release it while the renderer still exists.
uint16_t* KzGivePrivateTable(KzMeshPart& part, const KzMeshRenderer& renderer) {
    if (part.lightTable == nullptr || part.lightTable == renderer.table) {
        auto* table = new uint16_t[KzMeshRenderer::kTableSize];
        std::copy(std::begin(renderer.table), std::end(renderer.table), table);
        part.lightTable = table;
    }
    return part.lightTable;
}

// Pass the tint itself as skip while it is still in the list, or null once it has left the list
// and every remaining tint counts.
bool KzHasOtherTint(const KzOwnedList& tints, int32_t partId, const KzPartTint* skip) {
    for (KzListNode* node = tints.First(); node != nullptr; node = node->Next()) {
        const auto* tint = static_cast<const KzPartTint*>(node);
        if (tint != skip && tint->partId == partId) {
            return true;
        }
    }
    return false;
}

// Calling this on a part that already uses the shared table changes nothing, and a null table is
// simply replaced, since delete[] accepts null.
void KzReturnSharedTable(KzMeshPart& part, KzMeshRenderer& renderer) {
    if (part.lightTable != renderer.table) {
        delete[] part.lightTable;
    }
    part.lightTable = renderer.table;
}

KzPartTint::KzPartTint(const KzVector& colour, int32_t partId, double start, double end, double rate,
                       uint32_t flags)
    : KzValueAnimator(start, end, rate, flags), colour(colour), partId(partId) {}

KzSceneModel::KzSceneModel(int32_t modelNumber)
    : modelNumber(modelNumber), instance(std::make_unique<KzModelInstance>(modelNumber)),
      renderer(std::make_unique<KzMeshRenderer>()) {
    // The renderer keeps working on this instance, so the two must live together. No light table
    // is built in this constructor; SetLight, or SetMaterial with rebuild, does that.
    renderer->SetModel(instance.get());
    renderer->SetLightDirection(KzVector{-1.0, 1.0, -2.0});
    renderer->SetDrawMode(1);
    fade.Callback().Set(iFadeDone, reinterpret_cast<KzCallbackArg>(this));
}

KzSceneModel::~KzSceneModel() {
    // Private tables are found on the parts, so that a tint that deleted
    // itself when done leaves nothing behind.
    KzForEachPart(*instance, [this](KzMeshPart* part) { KzReturnSharedTable(*part, *renderer); });
    // The renderer goes before the instance it was given. Attached models go after the instance
    // their parentPart points into, so their destructor must not touch parentPart.
    renderer.reset();
    instance.reset();
    attached.DeleteAll();
    tints.DeleteAll();
    fade.flags = 0;
}

KzMeshPart* KzSceneModel::Part(int32_t partId, const char* caller) const {
    KzMeshPart* part = instance->FindPart(partId);
    if (part == nullptr) {
        const std::string text = std::string("KzSceneModel::") + caller + ": model " +
                                 std::to_string(modelNumber) + " has no part " + std::to_string(partId);
        PlatDebugText(text.c_str());
    }
    return part;
}

// The flag is passed to the attached models and overwrites their own state, so a later Show also
// shows an attached model that had been hidden separately.
void KzSceneModel::Hide() {
    hidden = 1;
    iForEachAttached(*this, [](KzAttachedModel* model) { model->Hide(); });
}

void KzSceneModel::Show() {
    hidden = 0;
    iForEachAttached(*this, [](KzAttachedModel* model) { model->Show(); });
}

void KzSceneModel::SetAnimation(int32_t index) {
    instance->SetAnimation(index);
}

void KzSceneModel::SetFrame(int32_t frame) {
    instance->SetFrame(frame);
}

// The result points into the live pose and is no copy: it follows later frames, writing through it
// moves the part, and it must not outlive the model.
KzVector* KzSceneModel::PartPosition(int32_t partId) {
    KzMeshPart* part = Part(partId, "PartPosition");
    return part != nullptr ? &part->pose.position : nullptr;
}

KzMatrix* KzSceneModel::PartMatrix(int32_t partId) {
    KzMeshPart* part = Part(partId, "PartMatrix");
    return part != nullptr ? &part->pose.matrix : nullptr;
}

// The x turn acts on a point first, then y, then z; changing the order of the factors changes the
// orientation as soon as two angles are non-zero.
KzMatrix KzSceneModel::Rotation() const {
    return KzMatrix::RotationZ(angleZ) * KzMatrix::RotationY(angleY) * KzMatrix::RotationX(angleX);
}

// The part's pose is applied first, then the model's rotation, scale and position. Unrotated at
// scale 2 and position (10, 0, 0), a local point (1, 0, 0) comes out at (12, 0, 0). For an unknown
// part out keeps its old value.
void KzSceneModel::PartPointToWorld(KzVector& out, int32_t partId, const KzVector& point) {
    const KzMeshPart* part = Part(partId, "PartPointToWorld");
    if (part == nullptr) {
        return;
    }
    const KzVector local = part->pose.matrix.Transform(point).Add(part->pose.position);
    out = position.Add(Rotation().Transform(local).Multiply(scale));
}

void KzSceneModel::ModelPointToWorld(KzVector& out, const KzVector& point) {
    out = position.Add(Rotation().Transform(point).Multiply(scale));
}

int32_t KzSceneModel::IsPartShown(int32_t partId) {
    return instance->IsPartShown(partId) ? 1 : 0;
}

void KzSceneModel::SetPartShowCount(int32_t partId, int32_t count) {
    instance->SetPartShowCount(partId, count);
}

void KzSceneModel::SetAllShowCounts(int32_t count) {
    instance->SetAllShowCounts(count);
}

void KzSceneModel::HidePart(int32_t partId) {
    instance->HidePart(partId);
}

void KzSceneModel::ShowPart(int32_t partId) {
    instance->ShowPart(partId);
}

void KzSceneModel::HideAll() {
    instance->HideAll();
}

void KzSceneModel::ShowAll() {
    instance->ShowAll();
}

// The lock returns before the loop, so it also keeps the level from the attached models. Exactly
// 0.0 selects solid drawing; any other level selects the translucent mode for the display's pixel
// layout.
void KzSceneModel::SetTranslucency(double level) {
    if (translucencyLock != 0) {
        return;
    }
    renderer->SetDrawMode(level == 0.0 ? 1 : iIs555() ? 2 : 3);
    instance->SetPartsParam(level);
    iForEachAttached(*this, [level](KzAttachedModel* model) { model->SetTranslucency(level); });
}

// The level climbs from its start to 1.0, where the model is hidden. From 0.2 over 400 ms the rate
// is 0.8 / 400 = 0.002 per ms; a duration of 0 or less counts as 1 ms, which avoids a division by
// zero. Attached models start at 0.0 whatever the value of from.
void KzSceneModel::FadeOut(int32_t ms, double from) {
    const double duration = std::max(ms, 1);
    fade.Set(from, 1.0, (1.0 - from) / duration, KzValueAnimator::kRun);
    iForEachAttached(*this, [ms](KzAttachedModel* model) { model->FadeOut(ms, 0.0); });
}

void KzSceneModel::FadeIn(int32_t ms, double to) {
    // Update steps the fade only while the model is not hidden, so the model has to be shown
    // before the fade can run.
    Show();
    const double duration = std::max(ms, 1);
    fade.Set(to, 1.0, (1.0 - to) / duration, KzValueAnimator::kDescending);
    // The fade runs downwards from 1.0 to the low value, so the start is written after Set has
    // taken the range.
    fade.value = 1.0;
    iForEachAttached(*this, [ms](KzAttachedModel* model) { model->FadeIn(ms, 0.0); });
}

// Without rebuild only the factors are stored; the colours and the table keep their old values
// until the next SetLight or rebuilding call.
void KzSceneModel::SetMaterial(const KzVector& ambient, const KzVector& diffuse, int32_t rebuild) {
    ambientFactor = ambient;
    diffuseFactor = diffuse;
    if (rebuild != 0) {
        ambientColour = ambientFactor.MultiplyComponents(lightColour);
        diffuseColour = diffuseFactor.MultiplyComponents(lightColour);
        renderer->BuildLightTable(ambientColour, diffuseColour, nullptr);
        ConvertLightTable565(renderer->table);
    }
    iForEachAttached(*this, [&ambient, &diffuse, rebuild](KzAttachedModel* model) {
        model->SetMaterial(ambient, diffuse, rebuild);
    });
}

void KzSceneModel::SetLight(const KzVector& colour) {
    lightColour = whiteLight != 0 ? KzVector{1.0, 1.0, 1.0} : colour;
    ambientColour = ambientFactor.MultiplyComponents(lightColour);
    diffuseColour = diffuseFactor.MultiplyComponents(lightColour);
    renderer->BuildLightTable(ambientColour, diffuseColour, nullptr);
    ConvertLightTable565(renderer->table);
    // Attached models receive the colour that was passed in, not the white that may have replaced
    // it, so each one follows its own whiteLight flag.
    iForEachAttached(*this, [&colour](KzAttachedModel* model) { model->SetLight(colour); });
}

void KzSceneModel::AttachToView(KzWorldView* newView) {
    view = newView;
    if (gKzGame != nullptr) {
        const KzRect& r = gKzGame->viewRect;
        const int32_t pitch = gKzGame->depthPitch;
        depthTarget = {gKzGame->depthMap, pitch, r.Width(), r.Height()};
        colourTarget = {nullptr, pitch, r.Width(), r.Height()};
        // A byte offset with two bytes per pixel: top 10, left 20 and a pitch of 1280 give 12800 +
        // 40 = 12840. The frame is addressed with the depth map's pitch.
        viewOffset = r.top * pitch + 2 * r.left;
    }
    if (view != nullptr) {
        renderer->cameraPosition = view->camera.eye;
        renderer->SetReferenceDistance(view->camera.referenceDistance);
    }
    // The renderer holds pointers to these members, so the model must not change its address
    // afterwards.
    renderer->target = &colourTarget;
    renderer->depth = &depthTarget;
    if (view != nullptr) {
        SetLight(view->lightColour);
    }
    iForEachAttached(*this, [newView](KzAttachedModel* model) { model->AttachToView(newView); });
}

void KzSceneModel::Update() {
    // Both results are cleared before any test, so a model that is hidden or out of view cannot be
    // drawn with last frame's values.
    drawn = 0;
    screenRect = KzRect{};
    if (hidden == 0) {
        if (fade.IsRunning()) {
            fade.Step(iFrameTime());
            // hidden was tested on entry only, so the frame that ends a fade-out still goes
            // through the rest of this branch at level 1.0. The model is skipped from the next
            // frame on.
            if (!fade.IsRunning() && fade.Value() == 1.0) {
                Hide();
            }
            SetTranslucency(fade.Value());
        }
        // In front of the eye, within about 78 degrees of the view axis, and
        // nearer than twice the reference distance (farther depth values could
        // not be stepped, and could never pass the depth test).
        const KzVector c =
            view != nullptr ? view->rotation.Transform(position.Subtract(view->camera.eye)) : KzVector{};
        // At depth 10 a sideways distance of 30 passes, as 0.2 * 31.6 = 6.3, while 60 fails, as
        // 0.2 * 60.8 = 12.2. Without a view the model is not drawn.
        const bool visible =
            view != nullptr && c.z > 5.0 && c.z > 0.2 * c.Length() && c.z < 2.0 * renderer->referenceDistance;
        if (visible) {
            renderer->cameraMatrix = view->rotation;
            renderer->focal = view->focalFactor;
            renderer->target = &colourTarget;
            renderer->depth = &depthTarget;
            const KzMatrix r = Rotation();
            instance->matrix = r;
            // At scale 1 the model's pivot point lands on position plus pivot whatever the angles.
            // The scale enters the matrix afterwards, so this shift is not scaled.
            instance->position = position.Subtract(r.Transform(pivot)).Add(pivot);
            instance->matrix.Scale(scale);
            renderer->ProjectParts();
            renderer->ScreenBounds(screenRect);
            if (!screenRect.IsEmpty()) {
                drawn = 1;
                view->ClipSpan(screenRect.left, screenRect.top, screenRect.right, screenRect.bottom);
            }
        }
    }
    // Update is not virtual; the pointer type picks KzAttachedModel::Update. It comes last because
    // it reads the part poses and placement of this model.
    iForEachAttached(*this, [](KzAttachedModel* model) { model->Update(); });
}

void KzSceneModel::Draw() {
    if (drawn != 0 && gKzGame != nullptr && gKzGame->surface.pixels != nullptr) {
        // The frame's pixels are only known while the surface is locked.
        colourTarget.pixels =
            reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(gKzGame->surface.pixels) + viewOffset);
        const KzVector viewLight = view != nullptr ? view->lightColour : KzVector{1.0, 1.0, 1.0};
        KzForEach<KzPartTint>(tints, [&](KzPartTint* tint) {
            // Step can delete the tint, so the part id is read beforehand and the tint is not
            // touched after a zero result.
            const int32_t partId = tint->partId;
            // A direct lookup avoids the debug text that Part would write each frame for a tint on
            // a part the model lacks.
            KzMeshPart* part = instance->FindPart(partId);
            if (tint->Step(iFrameTime()) == 0) {
                // The tint deleted itself when done.
                if (part != nullptr && !KzHasOtherTint(tints, partId, nullptr)) {
                    KzReturnSharedTable(*part, *renderer);
                }
                return;
            }
            // A tint on a part that is not shown still runs its course; only the rebuilding of the
            // table is skipped.
            if (part != nullptr && part->showCount > 0) {
                // The tint is added to the ambient term: channel 1.0 at strength 0.5 under light
                // 0.8 with ambient 0.3 gives 0.4 + 0.3 = 0.7. Two tints on one part write the same
                // table, so the later one in the list wins.
                const KzVector colour =
                    tint->colour.Multiply(tint->Value()).MultiplyComponents(viewLight).Add(ambientColour);
                uint16_t* table = KzGivePrivateTable(*part, *renderer);
                renderer->BuildLightTable(colour, diffuseColour, table);
                ConvertLightTable565(table);
            }
        });
        renderer->Draw();
    }
    iForEachAttached(*this, [](KzAttachedModel* model) { model->Draw(); });
}

KzOwnedList& KzSceneModel::AddPartTint(KzPartTint* tint) {
    if (tint == nullptr) {
        return tints;
    }
    if (KzMeshPart* part = Part(tint->partId, "AddPartTint")) {
        KzGivePrivateTable(*part, *renderer);
    }
    tints.Append(tint);
    return tints;
}

void KzSceneModel::RemovePartTint(int32_t partId) {
    for (KzListNode* node = tints.First(); node != nullptr; node = node->Next()) {
        auto* tint = static_cast<KzPartTint*>(node);
        if (tint->partId != partId) {
            continue;
        }
        KzMeshPart* part = instance->FindPart(partId);
        // The tint is still in the list here, so it is left out of the search; the loop must end
        // after the delete because node is gone.
        if (part != nullptr && !KzHasOtherTint(tints, partId, tint)) {
            KzReturnSharedTable(*part, *renderer);
        }
        delete tint;
        return;
    }
}

// The parent must not be null. parentPart is looked up once and kept as a plain pointer into the
// parent's instance.
KzAttachedModel::KzAttachedModel(int32_t modelNumber, KzSceneModel* parent, int32_t partId,
                                 const KzVector& offset, const KzMatrix& orientation)
    : KzSceneModel(modelNumber), parent(parent), parentPartId(partId), parentPart(nullptr), offset(offset),
      orientation(orientation) {
    parent->attached.Append(this);
    parentPart = parent->instance->FindPart(partId);
    if (parentPart == nullptr) {
        const std::string text = "KzAttachedModel: model " + std::to_string(parent->modelNumber) +
                                 " has no part " + std::to_string(partId) + " to hold model " +
                                 std::to_string(modelNumber);
        PlatDebugText(text.c_str());
    }
    KzAttachedModel::SetAnimation(0);
    // Hung on a model that is already in a view, it joins that view.
    if (parent->view != nullptr) {
        AttachToView(parent->view);
    }
    // SetTranslucency gives one level to the whole instance, so the parent's first part stands for
    // the level a newly hung model should join at.
    const auto* first = static_cast<const KzMeshPart*>(parent->instance->Parts().First());
    if (first != nullptr && first->translucency != 0.0) {
        SetTranslucency(first->translucency);
    }
}

KzAttachedModel::~KzAttachedModel() = default;

// Without animation data both numbers become 0, which Update tests before it divides by them. The
// clock restarts at frame 0.
void KzAttachedModel::SetAnimation(int32_t index) {
    instance->SetAnimation(index);
    const KzAnimationData* data = instance->AnimationData();
    msPerFrame = data != nullptr ? data->frameMs : 0;
    frameCount = data != nullptr ? data->frames : 0;
    clock = 0;
}

// The orientation turns the point within the parent part's space, the parent pose turns and moves
// it, and the model placement comes last. That placement is the one copied by the latest Update,
// for the previous pose too.
KzVector KzAttachedModel::ThroughPose(const KzPose& pose, const KzVector& point) const {
    const KzMatrix a = pose.matrix * orientation;
    const KzVector local = a.Transform(point).Add(pose.position).Add(pose.matrix.Transform(offset));
    return position.Add(Rotation().Transform(local).Multiply(scale));
}

void KzAttachedModel::ModelPointToWorld(KzVector& out, const KzVector& point) {
    out = ThroughPose(current, point);
}

void KzAttachedModel::PreviousPointToWorld(KzVector& out, const KzVector& point) {
    out = ThroughPose(previous, point);
}

void KzAttachedModel::Update() {
    if (animating != 0 && msPerFrame > 0 && frameCount > 0) {
        // Worked out wide: a long frame or a long animation would overflow
        // the 16.16 clock in 32 bits.
        const int64_t step =
            (static_cast<int64_t>(gKzGame != nullptr ? gKzGame->frameTime : 0) << 16) / msPerFrame;
        // With 40 ms per frame a 20 ms step adds 32768, half a frame. The remainder keeps clock >>
        // 16 between 0 and frameCount - 1, so the animation loops.
        clock = static_cast<int32_t>((clock + step) % (static_cast<int64_t>(frameCount) << 16));
    }
    KzPose now;
    if (parentPart != nullptr) {
        now.position = parentPart->pose.position;
        now.matrix = parentPart->pose.matrix;
    }
    // On the first update there is no earlier pose, so both are set alike and no jump from the
    // default pose appears.
    previous = firstUpdate != 0 ? now : current;
    firstUpdate = 0;
    current = now;
    if (instance->AnimationData() != nullptr) {
        instance->SetFrame(clock >> 16);
        // Only the parts the frame posed: a part it left keeps last frame's
        // pose, which is already in the parent's space.
        const KzMatrix a = current.matrix * orientation;
        const KzVector shift = current.position.Add(current.matrix.Transform(offset));
        KzForEachPart(*instance, [&](KzMeshPart* part) {
            if (part->posed != 0) {
                part->pose.matrix = a * part->pose.matrix;
                part->pose.position = a.Transform(part->pose.position).Add(shift);
            }
        });
    }
    // The placement is overwritten from the parent each frame, so values written directly to an
    // attached model do not last. It must be copied before the common update, which builds the
    // matrix from it.
    position = parent->position;
    angleZ = parent->angleZ;
    angleY = parent->angleY;
    angleX = parent->angleX;
    scale = parent->scale;
    KzSceneModel::Update();
}
