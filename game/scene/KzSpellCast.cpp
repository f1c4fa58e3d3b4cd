// Casting: what each spell makes, the explosions, flashes and bursts, the
// cast lines, and network messages 20-23 with their receivers.
#include "game/frame/KzByteReader.h"
#include "game/frame/KzByteWriter.h"
#include "game/frame/KzGame.h"
#include "game/scene/KzBoltEffect.h"
#include "game/scene/KzGlowEffects.h"
#include "game/scene/KzLightEffect.h"
#include "game/scene/KzMovingEffect.h"
#include "game/scene/KzParticleSystem.h"
#include "game/scene/KzSceneWorldModel.h"
#include "game/scene/KzSpellEffects.h"
#include "game/scene/KzSpellMgr.h"
#include "game/scene/KzWorldView.h"
#include "game/world/KzCharacter.h"
#include "game/world/KzHero.h"
#include "game/net/KzNetMgr.h"
#include "game/world/KzPlayerCharacter.h"
#include "game/world/KzRoomHost.h"
#include "game/world/KzScriptAtom.h"
#include "game/world/KzStats.h"
#include "game/world/KzWorldMgr.h"

#include <cmath>
#include <iterator>

namespace {

// What a spell makes.
enum KzSpellWork : int32_t {
    kMakeBoltA,      // a bouncing bolt (kind A)
    kMakeBoltB,      // a fire with two companions (kind B)
    kMakeBoltC,      // a ball with eight bolts (kind C)
    kMakeBoltD,      // a bouncing bolt (kind D)
    kMakeThrown,     // a thrown flask (kind F, through a delayed throw)
    kMakeJet,        // a harmful spray for a second (the jet emitter of `slot`)
    kMakeStrike,     // a bolt of light to the target, which is hurt at once
    kMakeBlast,      // an explosion at the target, which is hurt at once
    kMakeHeal,       // the target (or the caster) is healed by the value
    kMakeProtect,    // spell 101513 on the target (or the caster) for value seconds
    kMakeTimed,      // the spell's timed effect on the target (or the caster) for value seconds
    kMakeGlow,       // only a glow on the target (or the caster): the room decides what it does
    kMakeShowLights, // 101511: a light at each of the room's light points
};

// The table of spells 101500-101528 (the spell's number is its index):
// what it makes, the colour of its glow, light or burst, the emitter slot
// of a jet, and the sound cast with it (the spell's own in the item table).
// The bolts, the flask, the jets, the protection and the light points are
// what the rest of the game fixes; the others are this table's choice.
struct KzSpellEntry {
    KzSpellWork work;
    KzVector colour;
    int32_t slot;
    int32_t sound;
};

const KzSpellEntry kSpells[] = {
    {kMakeGlow, {0.9, 0.8, 0.3}, 0, 60548},    // 101500 open
    {kMakeGlow, {0.5, 0.9, 0.5}, 0, 60771},    // 101501
    {kMakeGlow, {0.6, 0.6, 1.0}, 0, 60547},    // 101502 disarm
    {kMakeBoltA, {0.0, 0.6, 2.0}, 0, 60308},   // 101503 bouncing bolt
    {kMakeBoltB, {1.5, 1.5, 0.3}, 0, 60030},   // 101504 fire
    {kMakeJet, {0.42, 0.56, 0.7}, 9, 60770},   // 101505 frost cone (wide: slot 10)
    {kMakeBoltC, {0.2, 0.8, 1.0}, 0, 60310},   // 101506 ball of bolts
    {kMakeHeal, {0.3, 1.0, 0.4}, 0, 60218},    // 101507 healing
    {kMakeTimed, {0.8, 0.8, 1.0}, 0, 60780},   // 101508
    {kMakeTimed, {1.0, 0.7, 0.3}, 0, 60781},   // 101509
    {kMakeTimed, {0.7, 0.3, 1.0}, 0, 60545},   // 101510
    {kMakeShowLights, {0.1, 0.5, 1.0}, 0, 0},  // 101511 show the hidden (its own sounds)
    {kMakeTimed, {0.6, 0.9, 1.0}, 0, 60779},   // 101512 levitation
    {kMakeProtect, {1.0, 1.0, 0.6}, 0, 60546}, // 101513 protection from spells
    {kMakeTimed, {0.9, 0.5, 0.5}, 0, 60785},   // 101514
    {kMakeTimed, {0.5, 0.5, 0.9}, 0, 60783},   // 101515
    {kMakeTimed, {0.5, 0.9, 0.9}, 0, 60311},   // 101516
    {kMakeTimed, {0.9, 0.9, 0.5}, 0, 60786},   // 101517
    {kMakeTimed, {0.9, 0.6, 0.9}, 0, 60784},   // 101518
    {kMakeGlow, {1.0, 1.0, 1.0}, 0, 60549},    // 101519
    {kMakeBoltD, {0.0, 2.0, 0.6}, 0, 60034},   // 101520 bouncing bolt
    {kMakeTimed, {0.6, 1.0, 0.6}, 0, 60731},   // 101521
    {kMakeStrike, {0.6, 0.8, 1.0}, 0, 60795},  // 101522 lightning
    {kMakeThrown, {1.0, 0.6, 0.0}, 0, 60732},  // 101523 fire flask
    {kMakeTimed, {0.8, 0.8, 0.8}, 0, 60867},   // 101524
    {kMakeBlast, {1.0, 0.5, 0.1}, 0, 60227},   // 101525 blast
    {kMakeJet, {0.56, 0.21, 0.0}, 14, 60753},  // 101526 fire spray
    {kMakeTimed, {0.7, 0.7, 0.4}, 0, 60754},   // 101527
    {kMakeStrike, {1.0, 0.3, 0.8}, 0, 60743},  // 101528
};
static_assert(std::size(kSpells) == KzSpellMgr::kLastSpell - KzSpellMgr::kFirstSpell + 1);

// The jets that the harmful glow kinds of creatures name (slots 11-17).
struct KzJetKind {
    int32_t spell;
    int32_t slot;
};
const KzJetKind kJets[] = {{101710, 11}, {101700, 12}, {101703, 13},
                           {101704, 15}, {101708, 16}, {101709, 17}};

constexpr double kMiddle = 5.0;        // a standing character's middle
constexpr double kBoltSpeed = 0.04;    // units per ms
constexpr int32_t kJetMs = 1000;       // how long a spray lasts
constexpr int32_t kGlowMs = 1000;      // the glow of a spell on its target
constexpr int32_t kShowLightMs = 2000; // a light of 101511, up and down
constexpr int32_t kLightsFound = 60046;
constexpr int32_t kNoLights = 60875;
constexpr int32_t kExplosionSound = 60500;

// The glow of a spell's lasting effect on a character, while it lasts.
KzSpellGlowEffect* iSpellGlow(const KzCharacter* character, int32_t spell) {
    KzSpellGlowEffect* found = nullptr;
    KzForEach<KzEffect>(gKzSpellMgr->effects, [&](KzEffect* effect) {
        auto* glow = dynamic_cast<KzSpellGlowEffect*>(effect);
        if (found == nullptr && glow != nullptr && glow->Key() == character && glow->spell == spell &&
            glow->Lasting()) {
            found = glow;
        }
    });
    return found;
}

int32_t iCurrentRoom() {
    return gKzGame != nullptr && gKzGame->roomHost != nullptr ? gKzGame->roomHost->room : -1;
}

void iAddToRoom(KzWorldObject* object) {
    if (iCurrentRoom() >= 0 && gKzWorldMgr != nullptr) {
        gKzWorldMgr->AddObject(iCurrentRoom(), object, 0);
    } else {
        delete object;
    }
}

// A spell or item number in 16 bits (messages 20 and 21), and back.
uint16_t iShort(int32_t number) {
    return static_cast<uint16_t>(static_cast<uint32_t>(number - KzSpellMgr::kMessageBase) & 0xFFFFu);
}
int32_t iLong(int16_t carried) {
    return carried + KzSpellMgr::kMessageBase;
}

void iPoint(KzByteWriter& out, const KzVector& p) {
    out.F32(static_cast<float>(p.x));
    out.F32(static_cast<float>(p.y));
    out.F32(static_cast<float>(p.z));
}

KzVector iPoint(KzByteReader& in) {
    const double x = in.F32();
    const double y = in.F32();
    const double z = in.F32();
    return {x, y, z};
}

bool iFinite(const KzVector& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Hands a built message (its type left for Send) to the room.
void iSend(int32_t type, KzByteWriter& out) {
    if (gKzNetMgr != nullptr) {
        gKzNetMgr->Send(KzNetMgr::kToRoom, type, 1, out.Data().data(), static_cast<int32_t>(out.Size()));
    }
}

KzCharacter* iCharacterInRoom(int32_t room, int32_t id) {
    return gKzWorldMgr != nullptr ? dynamic_cast<KzCharacter*>(gKzWorldMgr->FindObject(room, id)) : nullptr;
}

} // namespace

void KzSpellMgr::CastSpell(KzCharacter* caster, int32_t spell, KzCharacter* target, int32_t value,
                           int32_t value2) {
    if (caster == nullptr) {
        return;
    }
    Cast(caster, spell, target, value, value2);
}

void KzSpellMgr::Cast(KzCharacter* caster, int32_t spell, KzCharacter* target, int32_t value,
                      int32_t value2) {
    const KzVector origin = caster->position.Add({0.0, 0.0, kMiddle});
    const KzVector point = target != nullptr ? target->position.Add({0.0, 0.0, kMiddle}) : caster->castTarget;
    const KzVector way = point.Subtract(origin);
    const double length = way.Length();
    const KzVector direction = length > 0.0
                                   ? way.Divide(length)
                                   : KzVector{std::cos(caster->heading), std::sin(caster->heading), 0.0};
    const double heading = std::atan2(direction.y, direction.x);
    for (const KzJetKind& jet : kJets) {
        if (jet.spell == spell) {
            AddEffect(new KzJetEffect(caster, point, jet.slot, value, kJetMs));
            return;
        }
    }
    if (spell < kFirstSpell || spell > kLastSpell) {
        return;
    }
    const KzSpellEntry& entry = kSpells[spell - kFirstSpell];
    if (value == 0) {
        if (KzStats* stats = caster->GetStats()) {
            value = stats->GetSpellValue(spell - kFirstSpell);
        }
    }
    if (entry.sound != 0) {
        PlaySound(entry.sound, &caster->position);
    }
    KzAttackRecord attack;
    attack.kind = kKzAttackSpell;
    attack.strength = value;
    attack.direction[0] = std::cos(heading);
    attack.direction[1] = std::sin(heading);
    attack.attacker = caster;
    attack.item = spell;
    KzCharacter* on = target != nullptr ? target : caster;
    switch (entry.work) {
    case kMakeBoltA:
    case kMakeBoltB:
    case kMakeBoltC:
    case kMakeBoltD:
        iAddToRoom(new KzSpellBolt(static_cast<KzSpellBolt::Kind>(entry.work - kMakeBoltA), caster->id,
                                   origin.Add(direction.Multiply(2.0)), heading,
                                   direction.Multiply(kBoltSpeed), attack));
        break;
    case kMakeThrown:
        AddEffect(new KzActorReactEffect(caster, point, spell, value));
        break;
    case kMakeJet:
        AddEffect(new KzJetEffect(caster, point, entry.slot + ((value2 & 1) != 0 ? 1 : 0), value, kJetMs));
        break;
    case kMakeStrike: {
        auto* bolt = new KzBoltEffect(origin, point, entry.colour, 0, 1.0, 4.0, 0.8);
        bolt->lifetime = 300;
        AddEffect(bolt);
        if (target != nullptr) {
            DeliverAttack(*target, attack, 0);
        }
        break;
    }
    case kMakeBlast:
        Explosion(point, entry.colour);
        if (target != nullptr) {
            DeliverAttack(*target, attack, 0);
        }
        break;
    case kMakeHeal:
        attack.strength = -value;
        DeliverAttack(*on, attack, 0);
        AddEffect(new KzActorGlowEffect(on, entry.colour, kGlowMs));
        break;
    case kMakeProtect:
    case kMakeTimed:
        if (KzStats* stats = on->GetStats()) {
            stats->AddTimedEffect(spell, value * 1000);
        }
        AddEffect(new KzActorGlowEffect(on, entry.colour, kGlowMs));
        break;
    case kMakeGlow:
        AddEffect(new KzActorGlowEffect(on, entry.colour, kGlowMs));
        break;
    case kMakeShowLights:
        ShowLights();
        break;
    }
}

void KzSpellMgr::ShowLights() {
    if (lightPointCount <= 0 || lightPoints == nullptr) {
        PlaySound(kNoLights, nullptr);
        return;
    }
    for (int32_t i = 0; i < lightPointCount; ++i) {
        auto* light = new KzLightEffect(lightPoints[i], kSpells[kShowLights - kFirstSpell].colour, 10.0);
        light->brightness.Set(0.0, 1.0, 2.0 / kShowLightMs,
                              KzValueAnimator::kPingPong | KzValueAnimator::kDeleteWhenDone);
        AddEffect(light);
    }
    PlaySound(kLightsFound, nullptr);
}

void KzSpellMgr::Explosion(const KzVector& position, const KzVector& colour) {
    if (gKzParticleSystem != nullptr) {
        gKzParticleSystem->EmitBurst(&position, &colour, 3.0, 120);
    }
    if (KzWorldView* view = KzCurrentView()) {
        view->Shake(500, 1.0);
    }
    auto* light = new KzLightEffect(position, colour, 20.0);
    light->FadeOut(0.0, 0.002);
    AddEffect(light);
    PlaySound(kExplosionSound, &position);
}

void KzSpellMgr::FlashAt(const KzVector& position) {
    auto* light = new KzLightEffect(position, {1.0, 1.0, 0.9}, 8.0);
    light->FadeOut(0.0, 0.005);
    AddEffect(light);
}

void KzSpellMgr::FlashBurst(const KzVector& point, const KzVector& colour) {
    if (gKzParticleSystem != nullptr) {
        gKzParticleSystem->EmitBurst(&point, &colour, 1.0, 40);
    }
}

void KzSpellMgr::ActorBurst(KzCharacter* actor, const KzVector& colour) {
    if (actor != nullptr && gKzParticleSystem != nullptr) {
        const KzVector centre = actor->position.Add({0.0, 0.0, kMiddle});
        gKzParticleSystem->EmitImplosion(&centre, &colour);
    }
}

void KzShowSpellEffect(KzCharacter* character, int32_t spell, int32_t on) {
    if (gKzSpellMgr == nullptr || character == nullptr || spell < KzSpellMgr::kFirstSpell ||
        spell > KzSpellMgr::kLastSpell) {
        return;
    }
    KzSpellGlowEffect* shown = iSpellGlow(character, spell);
    if (on != 0 && shown == nullptr) {
        const KzVector& colour = kSpells[spell - KzSpellMgr::kFirstSpell].colour;
        gKzSpellMgr->AddEffect(new KzSpellGlowEffect(character, spell, colour));
    } else if (on == 0 && shown != nullptr) {
        shown->End(KzObjectGlowEffect::kFadeMs);
    }
}

KzCastEffect* KzSpellMgr::BeginCast(KzCharacter* actor, const KzVector& first, const KzVector& second,
                                    int32_t style, double value) {
    KzCastEffect* cast = ShowCastLine(actor, first, second, style, value);
    if (cast != nullptr) {
        actor->PlayAnimation(kCastAnimation, 0);
    }
    return cast;
}

KzCastEffect* KzSpellMgr::ShowCastLine(KzCharacter* actor, const KzVector& first, const KzVector& second,
                                       int32_t style, double value) {
    if (actor == nullptr) {
        return nullptr;
    }
    auto* cast = new KzCastEffect(actor, first, second, style, value);
    AddEffect(cast);
    if (auto* player = dynamic_cast<KzPlayerCharacter*>(actor)) {
        delete static_cast<KzEffect*>(player->attachedEffect);
        player->attachedEffect = cast;
        cast->HeldBy(&player->attachedEffect);
    }
    return cast;
}

// The senders.

void KzSpellMgr::SendCast(KzCharacter* caster, int32_t spell, KzCharacter* target, int32_t value,
                          int32_t value2) {
    if (caster == nullptr) {
        return;
    }
    KzByteWriter out;
    out.I32(kKzMsgCast);
    iPoint(out, caster->castTarget);
    out.I16(static_cast<int16_t>(iCurrentRoom()));
    out.I16(static_cast<int16_t>(caster->id));
    out.I16(static_cast<int16_t>(target != nullptr ? target->id : -1));
    out.U16(iShort(spell));
    out.U16(static_cast<uint16_t>(value / 100));
    out.U16(static_cast<uint16_t>(value2));
    iSend(kKzMsgCast, out);
}

void KzSpellMgr::LaunchProjectile(KzCharacter* thrower, int32_t item, const double* target, int32_t strength,
                                  int32_t) {
    if (thrower == nullptr || target == nullptr) {
        return;
    }
    if (gKzGame != nullptr && thrower == gKzGame->hero && takeThrownItem != nullptr &&
        takeThrownItem(item) == 0) {
        return; // none of the item left to throw
    }
    KzByteWriter out;
    out.I32(kKzMsgThrow);
    iPoint(out, {target[0], target[1], target[2]});
    out.I16(static_cast<int16_t>(iCurrentRoom()));
    out.I16(static_cast<int16_t>(thrower->id));
    out.U16(iShort(item));
    out.I16(static_cast<int16_t>(strength));
    iSend(kKzMsgThrow, out);
}

void KzSpellMgr::SendCastStart(const KzVector& first, const KzVector& second, int32_t style, double value) {
    KzByteWriter out;
    out.I32(kKzMsgCastStart);
    iPoint(out, first);
    iPoint(out, second);
    out.F32(static_cast<float>(value));
    out.I16(static_cast<int16_t>(style));
    out.U16(0);
    iSend(kKzMsgCastStart, out);
}

void KzSpellMgr::SendCastDrop() {
    KzByteWriter out;
    out.I32(kKzMsgCastDrop);
    iSend(kKzMsgCastDrop, out);
}

// The receivers.

void KzSpellMgr::ReceiveCast(int32_t, const uint8_t* message, int32_t length) {
    if (message == nullptr || length < kKzMsgCastLength) {
        return;
    }
    KzByteReader in(message + 4, static_cast<size_t>(length) - 4);
    const KzVector point = iPoint(in);
    const int32_t room = in.I16();
    const int32_t casterId = in.I16();
    const int32_t targetId = in.I16();
    const int32_t spell = iLong(in.I16());
    const int32_t value = in.U16() * 100;
    const int32_t value2 = in.U16();
    if (!in.Ok() || !iFinite(point) || room != iCurrentRoom()) {
        return;
    }
    KzCharacter* caster = iCharacterInRoom(room, casterId);
    if (caster == nullptr) {
        return;
    }
    caster->castTarget = point;
    CastSpell(caster, spell, iCharacterInRoom(room, targetId), value, value2);
}

void KzSpellMgr::ReceiveThrow(int32_t, const uint8_t* message, int32_t length) {
    if (message == nullptr || length < kKzMsgThrowLength) {
        return;
    }
    KzByteReader in(message + 4, static_cast<size_t>(length) - 4);
    const KzVector point = iPoint(in);
    const int32_t room = in.I16();
    const int32_t throwerId = in.I16();
    const int32_t item = iLong(in.I16());
    const int32_t value = in.I16();
    if (!in.Ok() || !iFinite(point) || room != iCurrentRoom()) {
        return;
    }
    if (KzCharacter* thrower = iCharacterInRoom(room, throwerId)) {
        AddEffect(new KzActorReactEffect(thrower, point, item, value));
    }
}

void KzSpellMgr::ReceiveCastStart(int32_t sender, const uint8_t* message, int32_t length) {
    if (message == nullptr || length < kKzMsgCastStartLength || gKzNetMgr == nullptr) {
        return;
    }
    KzByteReader in(message + 4, static_cast<size_t>(length) - 4);
    const KzVector first = iPoint(in);
    const KzVector second = iPoint(in);
    const double value = in.F32();
    const int32_t style = in.I16();
    KzPlayerCharacter* hero = gKzNetMgr->FindPlayer(sender);
    if (!in.Ok() || !iFinite(first) || !iFinite(second) || !std::isfinite(value) || hero == nullptr ||
        hero->active == 0) {
        return;
    }
    BeginCast(hero, first, second, style, value);
}

void KzSpellMgr::ReceiveCastDrop(int32_t sender, const uint8_t* message, int32_t length) {
    if (message == nullptr || length < kKzMsgCastDropLength || gKzNetMgr == nullptr) {
        return;
    }
    if (KzPlayerCharacter* hero = gKzNetMgr->FindPlayer(sender)) {
        delete static_cast<KzEffect*>(hero->attachedEffect);
        hero->attachedEffect = nullptr;
    }
}

// The script actions.

namespace {

// A colour of hundredths packed as r | g << 8 | b << 16.
KzVector iPackedColour(int32_t packed) {
    const auto u = static_cast<uint32_t>(packed);
    return {(u & 0xFF) / 100.0, ((u >> 8) & 0xFF) / 100.0, ((u >> 16) & 0xFF) / 100.0};
}

// 21: target the caster; v1 the spell, v2 the second value, v3 the target
// character, v4 the power.
uint32_t iCastAction(KzScriptAtom& atom) {
    auto* caster = dynamic_cast<KzCharacter*>(static_cast<KzWorldObject*>(atom.target.p));
    if (gKzSpellMgr != nullptr && caster != nullptr) {
        auto* target = dynamic_cast<KzCharacter*>(static_cast<KzWorldObject*>(atom.value[2].p));
        gKzSpellMgr->CastSpell(caster, atom.value[0].i, target, atom.value[3].i, atom.value[1].i);
    }
    return kKzAtomDone;
}

// 24: target the character; v1 the colour, v2 the lifetime in ms.
uint32_t iActorGlowAction(KzScriptAtom& atom) {
    auto* actor = dynamic_cast<KzCharacter*>(static_cast<KzWorldObject*>(atom.target.p));
    if (gKzSpellMgr != nullptr && actor != nullptr) {
        gKzSpellMgr->AddEffect(new KzActorGlowEffect(actor, iPackedColour(atom.value[0].i), atom.value[1].i));
    }
    return kKzAtomDone;
}

// 66: target the point; v1 the colour, v2 the power in tenths, v4 the
// count: a burst there (v3, the kind, is the burst's own).
uint32_t iParticlesAction(KzScriptAtom& atom) {
    const auto* point = static_cast<const KzVector*>(atom.target.p);
    if (gKzParticleSystem != nullptr && point != nullptr) {
        const KzVector colour = iPackedColour(atom.value[0].i);
        gKzParticleSystem->EmitBurst(point, &colour, atom.value[1].i / 10.0, atom.value[3].i);
    }
    return kKzAtomDone;
}

// 70: target the object; v1 the colour, v2 the size in tenths, v3 the life
// in ms: a glow that follows the object; the atom waits out its life.
uint32_t iFollowGlowAction(KzScriptAtom& atom) {
    auto* object = static_cast<KzWorldObject*>(atom.target.p);
    const int32_t life = atom.value[2].i;
    if (gKzSpellMgr == nullptr || object == nullptr || life <= 0) {
        return kKzAtomDone;
    }
    gKzSpellMgr->AddEffect(
        new KzObjectGlowEffect(object, iPackedColour(atom.value[0].i), life, atom.value[1].i / 10.0));
    return static_cast<uint32_t>(life);
}

// 36: target the object; v1-v3 the colour, v4 the ms: a glow round it for
// that long; the atom waits it out.
uint32_t iObjectGlowAction(KzScriptAtom& atom) {
    auto* object = static_cast<KzWorldObject*>(atom.target.p);
    const KzVector colour{atom.value[0].d, atom.value[1].d, atom.value[2].d};
    const int32_t life = atom.value[3].i;
    if (gKzSpellMgr == nullptr || object == nullptr || life <= 0 || !iFinite(colour)) {
        return kKzAtomDone;
    }
    gKzSpellMgr->AddEffect(new KzObjectGlowEffect(object, colour, life));
    return static_cast<uint32_t>(life);
}

// 84: v1-v3 the point, v4 the kind, extra 1 the speed in units per 100 ms:
// the cast line from the hero's hand toward the point (AddEndLineEffect
// drops it); the atom runs until the line has reached it.
uint32_t iProjectileAction(KzScriptAtom& atom) {
    const KzVector to{atom.value[0].d, atom.value[1].d, atom.value[2].d};
    KzCharacter* hero = gKzGame != nullptr ? gKzGame->hero : nullptr;
    if (gKzSpellMgr == nullptr || hero == nullptr || !iFinite(to)) {
        return kKzAtomDone;
    }
    if (atom.state != kKzAtomRunning) {
        const KzVector from = hero->position.Add({0.0, 0.0, 3.5});
        gKzSpellMgr->SendCastStart(from, to, atom.value[3].i, atom.extra[0]);
        const double perMs = atom.extra[0] / 100.0;
        atom.work[0] = perMs > 0.0 && std::isfinite(perMs) ? to.Subtract(from).Length() / perMs : 0.0;
    }
    return atom.t >= atom.work[0] ? kKzAtomDone : kKzAtomRunning;
}

// 96: target the first point, v1 the second, v2 the style, v3 the value;
// 73: from the hero's middle; 74 drops the line.
uint32_t iLineAction(KzScriptAtom& atom) {
    const auto* to = static_cast<const KzVector*>(atom.value[0].p);
    const auto* from = static_cast<const KzVector*>(atom.target.p);
    KzVector start;
    if (atom.code == kKzActLineEffectB) {
        if (gKzGame == nullptr || gKzGame->hero == nullptr) {
            return kKzAtomDone;
        }
        start = gKzGame->hero->position.Add({0.0, 0.0, 3.5});
        from = &start;
    }
    if (gKzSpellMgr != nullptr && from != nullptr && to != nullptr) {
        gKzSpellMgr->SendCastStart(*from, *to, atom.value[1].i, atom.value[2].d);
    }
    return kKzAtomDone;
}

uint32_t iEndLineAction(KzScriptAtom&) {
    if (gKzSpellMgr != nullptr) {
        gKzSpellMgr->SendCastDrop();
    }
    return kKzAtomDone;
}

} // namespace

void KzInstallSpellActions() {
    KzScriptAtom::SetAction(kKzActCastSpell, iCastAction);
    KzScriptAtom::SetAction(kKzActActorGlow, iActorGlowAction);
    KzScriptAtom::SetAction(kKzActParticles, iParticlesAction);
    KzScriptAtom::SetAction(kKzActMovingEffect, iFollowGlowAction);
    KzScriptAtom::SetAction(kKzActLineEffect, iLineAction);
    KzScriptAtom::SetAction(kKzActLineEffectB, iLineAction);
    KzScriptAtom::SetAction(kKzActEndLineEffect, iEndLineAction);
    KzScriptAtom::SetAction(kKzActObjectGlow, iObjectGlowAction);
    KzScriptAtom::SetAction(kKzActProjectile, iProjectileAction);
}
