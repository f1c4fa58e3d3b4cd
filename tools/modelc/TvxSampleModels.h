// The sample model family: the three hero bodies with their animations, the
// item models, the held-item previews, and two flat models for exact pixel
// tests. Every model's animation index i is 'ANIM' number x 100 + i.
#pragma once

#include "tools/formats/TvxModelWriter.h"
#include "tools/formats/TvxPackageWriter.h"

#include <cstdint>
#include <vector>

// Hero bodies (the class codes) and their animations 0 and 89-94. A body is
// modelled at ten times the world's size: its world animation (0) carries
// the factor in its poses, so that a body stands 7.6 units high in a room
// at scale 1, and the poses of the pages (89-94) show it at its own size in
// the pages' figures.
inline constexpr int32_t kTvxHeroBodies[] = {10, 20, 25};
inline constexpr int32_t kTvxBodyAnimations[] = {0, 89, 90, 91, 92, 93, 94};
inline constexpr int32_t kTvxBodyParts = 23;
inline constexpr float kTvxWorldScale = 0.1f;
// Characters of the rooms built like the bodies, with the world animation
// only: a townsman (62) and a creature (119); the docks' trader (40),
// brawler (43), passage agent (59) and guard (69). The night caller (49),
// the passer-by (51) and the dock workers (72, 73) are the inn's people,
// written by its room data. The sunken city's triton guards (79), its shark (81)
// and its fish (106-109).
inline constexpr int32_t kTvxCharacterModels[] = {40, 43, 59, 62, 69, 79, 81, 106, 107, 108, 109, 119};
// World models of the sample items (item id - 100900) and the previews held
// in the hero's hands.
inline constexpr int32_t kTvxItemModels[] = {201, 291, 297};
inline constexpr int32_t kTvxHeldModels[] = {202, 210, 221, 223, 337};
// The casino's rings (outer 659, middle 658, inner 649), its pieces in
// flight (650) and landed (651), and its arm (655, parts 0-3).
inline constexpr int32_t kTvxCasinoModels[] = {649, 650, 651, 655, 658, 659};
// The spell bolt, the cluster's member, the fire flask and two thrown items
// (101130, and the breakable 101146).
inline constexpr int32_t kTvxEffectModels[] = {800, 820, 712, 230, 246};
// The overland map's tokens, seen from above and facing +x: the party on
// foot (9100), a boat (9101), the ship (9102) and the mount (9103). One unit
// is one map pixel; each is one and a half to two times as long as its kind's
// free square, and reaches no farther than 1.2 squares from its origin.
inline constexpr int32_t kTvxMapTokenModels[] = {9100, 9101, 9102, 9103};
// The party walks through the ten frames of its animation; the others stand.
inline constexpr int32_t kTvxWalkingToken = 9100;
// A 20 x 20 square (two triangles) and a right triangle with 10-unit legs,
// both in the plane z = 0 facing -z, with a 64 x 64 texture whose texel in
// column c is colour index c (u scale 64, v scale 64).
inline constexpr int32_t kTvxQuadModel = 990;
inline constexpr int32_t kTvxTriangleModel = 991;

// The animation number of a model's animation index.
constexpr int32_t TvxAnimationNumber(int32_t model, int32_t index) {
    return model * 100 + index;
}

TvxModelSource TvxHeroBody(int32_t classCode);
TvxModelSource TvxItemModel(int32_t model);
TvxModelSource TvxCasinoModel(int32_t model);
TvxModelSource TvxMapTokenModel(int32_t model);
TvxModelSource TvxQuadModel();
TvxModelSource TvxTriangleModel();
// The animations of a model made above (for a body, all of its animations).
std::vector<TvxAnimationSource> TvxSampleAnimations(int32_t model);

// Every sample model and animation as resources (types 0 and 1).
bool TvxSampleModelResources(std::vector<TvxResourceItem>& items, std::string& error);
