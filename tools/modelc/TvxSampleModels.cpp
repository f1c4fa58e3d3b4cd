#include "tools/modelc/TvxSampleModels.h"

#include "game/frame/KzResourceNames.h"

#include <algorithm>
#include <cmath>

namespace {

// Palette indices of the sample colours.
enum : uint8_t {
    kSkin = 1,
    kSkinShade,
    kRed,
    kDarkRed,
    kBlue,
    kDarkBlue,
    kGrey,
    kDarkGrey,
    kGold,
    kDarkGold,
    kBrown,
    kDarkBrown,
    kWhite,
    kGreen,
    kDarkGreen,
    kColourCount
};

void iPalette(TvxModelSource& model) {
    static const uint8_t kColours[kColourCount][3] = {
        {0, 0, 0},     {224, 176, 136}, {196, 146, 108}, {190, 40, 40},  {120, 20, 20},  {60, 80, 190},
        {30, 40, 110}, {170, 170, 180}, {100, 100, 110}, {235, 195, 60}, {180, 140, 30}, {120, 80, 40},
        {80, 50, 20},  {255, 255, 255}, {60, 160, 70},   {30, 90, 40}};
    for (int i = 0; i < kColourCount; ++i) {
        for (int c = 0; c < 3; ++c) {
            model.palette[i][c] = kColours[i][c];
        }
    }
    // Above the named colours a grey ramp, so that every index has a colour.
    for (int i = kColourCount; i < 256; ++i) {
        for (int c = 0; c < 3; ++c) {
            model.palette[i][c] = static_cast<uint8_t>(i);
        }
    }
}

// A 16 x 16 texture of two colours in 4-texel checks.
TvxModelTexture iChecker(uint8_t a, uint8_t b) {
    TvxModelTexture t;
    t.columns = t.rows = 16;
    t.uScale = t.vScale = 16.0f;
    t.texels.resize(256);
    for (int i = 0; i < 256; ++i) {
        t.texels[i] = ((i % 16) / 4 + (i / 16) / 4) % 2 == 0 ? a : b;
    }
    return t;
}

// The textures every sample model carries, by the index of its first colour.
enum : int32_t { kTexSkin, kTexRed, kTexBlue, kTexGrey, kTexGold, kTexBrown, kTexWhite, kTexGreen };

void iTextures(TvxModelSource& model) {
    model.textures = {iChecker(kSkin, kSkinShade), iChecker(kRed, kDarkRed),    iChecker(kBlue, kDarkBlue),
                      iChecker(kGrey, kDarkGrey),  iChecker(kGold, kDarkGold),  iChecker(kBrown, kDarkBrown),
                      iChecker(kWhite, kGrey),     iChecker(kGreen, kDarkGreen)};
}

TvxModelSource iModel(int32_t id) {
    TvxModelSource model;
    model.id = id;
    model.baseAnimation = TvxAnimationNumber(id, 0);
    iPalette(model);
    iTextures(model);
    return model;
}

// A mesh of one box, min and max in the part's own coordinates.
void iBoxPart(TvxModelSource& model, int32_t partId, int32_t slot, float x0, float y0, float z0, float x1,
              float y1, float z1, int32_t texture) {
    TvxModelMesh mesh;
    mesh.partId = partId;
    mesh.slot = slot;
    const float lo[3] = {x0, y0, z0}, hi[3] = {x1, y1, z1};
    TvxAddBox(mesh, lo, hi, texture);
    model.meshes.push_back(std::move(mesh));
}

// How a body part moves: with which limb, from which joint (model
// coordinates).
enum iLimb { kStill, kLeftArm, kRightArm, kLeftLeg, kRightLeg };

struct iBodyPart {
    int32_t id;
    float lo[3], hi[3]; // box in the part's coordinates
    float at[3];        // rest position of the part's origin
    iLimb limb;
    int32_t texture; // -1: the body's cloth
};

// The 23 parts of a hero body: hips, torso, face, legs, hair and two
// helmets, hands (holding and open), fore and upper arms, three chest
// pieces, three skirts and a belt. The figure faces +x; its left is -y.
const iBodyPart kBodyParts[kTvxBodyParts] = {
    {1, {-5, -8, -4}, {5, 8, 4}, {0, 0, 40}, kStill, kTexBrown},
    {2, {-5, -9, 0}, {5, 9, 24}, {0, 0, 42}, kStill, -1},
    {3, {-3, -3, 0}, {3, 3, 5}, {0, 0, 66}, kStill, kTexSkin},
    {4, {-3, -3, -40}, {3, 3, 0}, {0, -5, 40}, kLeftLeg, kTexBrown},
    {5, {-3, -3, -40}, {3, 3, 0}, {0, 5, 40}, kRightLeg, kTexBrown},
    {6, {-5, -5, 0}, {5, 5, 11}, {0, 0, 70}, kStill, kTexSkin},
    {7, {-6, -6, 0}, {6, 6, 12}, {0, 0, 70}, kStill, kTexGrey},
    {8, {-6, -6, 0}, {6, 6, 14}, {0, 0, 70}, kStill, kTexGold},
    {9, {-2.5f, -2.5f, -5}, {2.5f, 2.5f, 0}, {0, -11, 40}, kLeftArm, kTexSkin},
    {10, {-1.5f, -3, -6}, {1.5f, 3, 0}, {0, -11, 40}, kLeftArm, kTexSkin},
    {11, {-2, -2, -12}, {2, 2, 0}, {0, -11, 52}, kLeftArm, -1},
    {12, {-2, -2, -12}, {2, 2, 0}, {0, 11, 52}, kRightArm, -1},
    {13, {-1.5f, -3, -6}, {1.5f, 3, 0}, {0, 11, 40}, kRightArm, kTexSkin},
    {14, {-2.5f, -2.5f, -5}, {2.5f, 2.5f, 0}, {0, 11, 40}, kRightArm, kTexSkin},
    {15, {-2, -2, -12}, {2, 2, 0}, {0, -11, 64}, kLeftArm, -1},
    {16, {-2, -2, -12}, {2, 2, 0}, {0, 11, 64}, kRightArm, -1},
    {17, {-6, -10, 0}, {6, 10, 22}, {0, 0, 43}, kStill, -1},
    {18, {-6.5f, -10.5f, 0}, {6.5f, 10.5f, 22}, {0, 0, 43}, kStill, kTexGrey},
    {19, {-7, -11, 0}, {7, 11, 23}, {0, 0, 43}, kStill, kTexGold},
    {20, {-6, -9, -10}, {6, 9, 0}, {0, 0, 44}, kStill, -1},
    {21, {-6.5f, -9.5f, -10}, {6.5f, 9.5f, 0}, {0, 0, 44}, kStill, kTexGrey},
    {22, {-7, -10, -11}, {7, 10, 0}, {0, 0, 44}, kStill, kTexGold},
    {23, {-6, -9.5f, -1}, {6, 9.5f, 1}, {0, 0, 43}, kStill, kTexBrown},
};

// The parts a hero puts on or holds: helmets, holding hands, chest pieces
// and skirts.
constexpr int32_t kWornPieces[] = {7, 8, 9, 14, 18, 19, 21, 22};

struct iBodyStyle {
    int32_t cloth;
    float width; // scale across (y) and depth (x)
    float height;
};

iBodyStyle iStyle(int32_t classCode) {
    switch (classCode) {
    case 20:
        return {kTexBlue, 0.9f, 1.08f};
    case 25:
        return {kTexGreen, 1.15f, 0.92f};
    case 62:
        return {kTexBrown, 1.05f, 0.96f};
    case 119:
        return {kTexGrey, 1.3f, 1.1f};
    default:
        return {kTexRed, 1.0f, 1.0f};
    }
}

// The poses of the pages' figures show a body at its own size.
bool iPagePose(int32_t index) {
    return index >= 89 && index <= 94;
}

// A body animation: per frame the swing of each arm and leg about its joint
// (radians forward), a base angle plus a sine over the 8 frames.
struct iMotion {
    float leftArm, rightArm, swing, legSwing;
};

iMotion iMotionOf(int32_t index) {
    switch (index) {
    case 89:
        return {0.3f, 0.3f, 0.05f, 0.0f};
    case 90:
        return {0.2f, 1.2f, 0.08f, 0.0f};
    case 91:
        return {0.5f, 0.5f, 0.05f, 0.0f};
    case 92:
        return {0.9f, 0.4f, 0.06f, 0.0f};
    case 93:
        return {0.4f, 0.8f, 0.05f, 0.0f};
    case 94:
        return {0.6f, 1.0f, 0.07f, 0.0f};
    default:
        return {0.0f, 0.0f, 0.3f, 0.3f};
    }
}

// matrix (row by row) of the turn by angle about y that swings -z towards +x.
void iSwing(float angle, float m[9]) {
    const float c = std::cos(angle), s = std::sin(angle);
    const float r[9] = {c, 0, -s, 0, 1, 0, s, 0, c};
    std::copy(r, r + 9, m);
}

const float kShoulder[2][3] = {{0, -11, 64}, {0, 11, 64}};
const float kHip[2][3] = {{0, -5, 40}, {0, 5, 40}};

TvxAnimationSource iBodyAnimation(int32_t classCode, int32_t index) {
    const iBodyStyle style = iStyle(classCode);
    const iMotion motion = iMotionOf(index);
    TvxAnimationSource a;
    a.number = TvxAnimationNumber(classCode, index);
    a.slots = kTvxBodyParts;
    a.frameMs = 100;
    for (int f = 0; f < 8; ++f) {
        const float wave = std::sin(6.2831853f * f / 8.0f);
        std::vector<TvxAnimationPose> poses(kTvxBodyParts);
        for (int i = 0; i < kTvxBodyParts; ++i) {
            const iBodyPart& part = kBodyParts[i];
            TvxAnimationPose& pose = poses[i];
            pose.shown = 1;
            float angle = 0.0f;
            const float* pivot = nullptr;
            switch (part.limb) {
            case kLeftArm:
                angle = motion.leftArm + motion.swing * wave;
                pivot = kShoulder[0];
                break;
            case kRightArm:
                angle = motion.rightArm - motion.swing * wave;
                pivot = kShoulder[1];
                break;
            case kLeftLeg:
                angle = -motion.legSwing * wave;
                pivot = kHip[0];
                break;
            case kRightLeg:
                angle = motion.legSwing * wave;
                pivot = kHip[1];
                break;
            case kStill:
                break;
            }
            // The rest position, scaled to the body's build.
            const float at[3] = {part.at[0] * style.width, part.at[1] * style.width,
                                 part.at[2] * style.height};
            iSwing(angle, pose.matrix);
            if (pivot == nullptr) {
                std::copy(at, at + 3, pose.position);
                continue;
            }
            const float p[3] = {pivot[0] * style.width, pivot[1] * style.width, pivot[2] * style.height};
            const float d[3] = {at[0] - p[0], at[1] - p[1], at[2] - p[2]};
            for (int r = 0; r < 3; ++r) {
                pose.position[r] = p[r] + pose.matrix[3 * r] * d[0] + pose.matrix[3 * r + 1] * d[1] +
                                   pose.matrix[3 * r + 2] * d[2];
            }
        }
        // In a room the body stands at the world's size.
        if (!iPagePose(index)) {
            for (TvxAnimationPose& pose : poses) {
                for (float& v : pose.position) {
                    v *= kTvxWorldScale;
                }
                for (float& v : pose.matrix) {
                    v *= kTvxWorldScale;
                }
            }
        }
        a.frames.push_back(std::move(poses));
    }
    return a;
}

// An item of a few boxes, all parts of slot 0 posed at the rest position.
TvxAnimationSource iStillAnimation(int32_t model, int32_t slots) {
    TvxAnimationSource a;
    a.number = TvxAnimationNumber(model, 0);
    a.slots = slots;
    a.frameMs = 100;
    a.frames.push_back(TvxRestPose(slots));
    return a;
}

// The party's walk: its ten frames swing the staff (slot 1) to and fro
// ahead of the walker, the rest (slot 0) stands.
TvxAnimationSource iTokenWalk(int32_t model) {
    TvxAnimationSource a;
    a.number = TvxAnimationNumber(model, 0);
    a.slots = 2;
    a.frameMs = 100;
    for (int f = 0; f < 10; ++f) {
        std::vector<TvxAnimationPose> poses = TvxRestPose(2);
        poses[1].position[0] = 3.0f * std::sin(6.2831853f * f / 10.0f);
        a.frames.push_back(std::move(poses));
    }
    return a;
}

int32_t iSlotCount(const TvxModelSource& model) {
    int32_t slots = 0;
    for (const TvxModelMesh& mesh : model.meshes) {
        slots = std::max(slots, mesh.slot + 1);
    }
    return slots;
}

bool iIsBody(int32_t model) {
    return std::find(std::begin(kTvxHeroBodies), std::end(kTvxHeroBodies), model) != std::end(kTvxHeroBodies);
}

bool iIsCharacter(int32_t model) {
    return std::find(std::begin(kTvxCharacterModels), std::end(kTvxCharacterModels), model) !=
           std::end(kTvxCharacterModels);
}

// A flat texture whose column c holds colour index c.
TvxModelTexture iColumnTexture() {
    TvxModelTexture t;
    t.columns = t.rows = 64;
    t.uScale = t.vScale = 64.0f;
    t.texels.resize(64 * 64);
    for (size_t i = 0; i < t.texels.size(); ++i) {
        t.texels[i] = static_cast<uint8_t>(i % 64);
    }
    return t;
}

TvxModelSource iFlatModel(int32_t id) {
    TvxModelSource model;
    model.id = id;
    model.baseAnimation = TvxAnimationNumber(id, 0);
    for (int i = 0; i < 256; ++i) {
        model.palette[i][0] = static_cast<uint8_t>(i);
        model.palette[i][1] = static_cast<uint8_t>(255 - i);
        model.palette[i][2] = 128;
    }
    model.textures.push_back(iColumnTexture());
    return model;
}

} // namespace

TvxModelSource TvxHeroBody(int32_t classCode) {
    TvxModelSource model = iModel(classCode);
    const iBodyStyle style = iStyle(classCode);
    // The characters of the rooms wear what they are made with: the bare
    // head, the open hands, the cloth; no piece to be put on.
    const bool dressed = iIsCharacter(classCode);
    for (int i = 0; i < kTvxBodyParts; ++i) {
        const iBodyPart& p = kBodyParts[i];
        if (dressed &&
            std::find(std::begin(kWornPieces), std::end(kWornPieces), p.id) != std::end(kWornPieces)) {
            continue;
        }
        const float w = style.width, h = style.height;
        iBoxPart(model, p.id, i, p.lo[0] * w, p.lo[1] * w, p.lo[2] * h, p.hi[0] * w, p.hi[1] * w, p.hi[2] * h,
                 p.texture < 0 ? style.cloth : p.texture);
    }
    return model;
}

// A square ring of four boxes between the half sides r0 and r1 (r0 = 0: a
// solid square), standing in the plane x0..x1 around the height zc, one
// colour per side so that its turning shows.
void iSquareRing(TvxModelSource& model, float r0, float r1, float x0, float x1, float zc) {
    if (r0 <= 0.0f) {
        iBoxPart(model, 1, 0, x0, -r1, zc - r1, x1, r1, zc + r1, kTexRed);
        return;
    }
    iBoxPart(model, 1, 0, x0, -r1, zc + r0, x1, r1, zc + r1, kTexRed);
    iBoxPart(model, 2, 0, x0, -r1, zc - r1, x1, r1, zc - r0, kTexBlue);
    iBoxPart(model, 3, 0, x0, -r1, zc - r0, x1, -r0, zc + r0, kTexGreen);
    iBoxPart(model, 4, 0, x0, r0, zc - r0, x1, r1, zc + r0, kTexGold);
}

TvxModelSource TvxCasinoModel(int32_t id) {
    TvxModelSource model = iModel(id);
    switch (id) {
    case 659: // the outer ring (the board scales its rings by 5)
        iSquareRing(model, 2.63f, 4.34f, 0.0f, 0.2f, 0.6f);
        break;
    case 658: // the middle ring
        iSquareRing(model, 1.33f, 2.63f, 0.1f, 0.3f, 0.6f);
        break;
    case 649: // the inner ring
        iSquareRing(model, 0.0f, 1.33f, 0.2f, 0.4f, 0.6f);
        break;
    case 650: // a piece in flight
    case 651: // a piece stuck in the board
        iBoxPart(model, 1, 0, -1.5f, -0.4f, -0.4f, 1.5f, 0.4f, 0.4f, id == 650 ? kTexWhite : kTexGold);
        break;
    default: // 655, the arm: the piece held (parts 0 and 1), the empty hand (2), the arm (3)
        iBoxPart(model, 0, 0, -0.5f, -0.5f, 18, 0.5f, 0.5f, 21, kTexWhite);
        iBoxPart(model, 1, 0, -1, -1, 17, 1, 1, 18, kTexGold);
        iBoxPart(model, 2, 0, -1, -1, 16, 1, 1, 18, kTexSkin);
        iBoxPart(model, 3, 0, -1.2f, -1.2f, 0, 1.2f, 1.2f, 16, kTexBrown);
        break;
    }
    return model;
}

TvxModelSource TvxItemModel(int32_t id) {
    TvxModelSource model = iModel(id);
    switch (id) {
    case 291: // a stack of coins
        iBoxPart(model, 1, 0, -3, -3, 0, 3, 3, 1.5f, kTexGold);
        iBoxPart(model, 2, 0, -2.5f, -2.5f, 1.5f, 2.5f, 2.5f, 3, kTexGold);
        break;
    case 202: // a shield
        iBoxPart(model, 1, 0, -9, -12, -1, 9, 12, 1, kTexBrown);
        iBoxPart(model, 2, 0, -3, -3, 1, 3, 3, 2.5f, kTexGold);
        break;
    case 210: // a staff
        iBoxPart(model, 1, 0, -0.8f, 0, -0.8f, 0.8f, 60, 0.8f, kTexBrown);
        iBoxPart(model, 2, 0, -2, 60, -2, 2, 64, 2, kTexGold);
        break;
    case 223: // an axe
        iBoxPart(model, 1, 0, -0.8f, 4, -0.8f, 0.8f, 40, 0.8f, kTexBrown);
        iBoxPart(model, 2, 0, -0.5f, 30, -8, 0.5f, 40, 0, kTexGrey);
        break;
    case 337: // a blade that its holder tints (part 1)
        iBoxPart(model, 1, 0, -0.5f, 14, -1.5f, 0.5f, 50, 1.5f, kTexWhite);
        iBoxPart(model, 2, 0, -1, 8, -1, 1, 14, 1, kTexBrown);
        iBoxPart(model, 3, 0, -1, 13, -5, 1, 14, 5, kTexGold);
        break;
    case 800: // the spell bolt: a small white diamond (part 0 spins)
        iBoxPart(model, 1, 0, -2, -2, -2, 2, 2, 2, kTexWhite);
        break;
    case 820: // a cluster's member: a flame
        iBoxPart(model, 1, 0, -1, -1, 0, 1, 1, 3, kTexGold);
        break;
    case 712: // the fire flask
    case 230: // a thrown stone
    case 246: // a breakable jar
    case 297: // a stone lying on the ground (item 101197)
        iBoxPart(model, 1, 0, -3, -3, 0, 3, 3, id == 712 ? 8.0f : 5.0f,
                 id == 230 || id == 297 ? kTexGrey : kTexBrown);
        break;
    default: // 201, 221: a short sword, grip at the hand, blade up
        iBoxPart(model, 1, 0, -0.5f, 14, -1.5f, 0.5f, id == 201 ? 40.0f : 46.0f, 1.5f, kTexGrey);
        iBoxPart(model, 2, 0, -1, 8, -1, 1, 14, 1, kTexBrown);
        iBoxPart(model, 3, 0, -1, 13, -5, 1, 14, 5, kTexGrey);
        break;
    }
    return model;
}

TvxModelSource TvxMapTokenModel(int32_t id) {
    TvxModelSource model = iModel(id);
    switch (id) {
    case 9100: // the party: a cloaked walker with a pack behind and a staff ahead (slot 1, swung)
        iBoxPart(model, 1, 0, -3, -4.5f, 0, 3, 4.5f, 10, kTexRed);
        iBoxPart(model, 2, 0, -2, -2, 10, 2.5f, 2, 14, kTexSkin);
        iBoxPart(model, 3, 0, -6, -3, 4, -3, 3, 10, kTexBrown);
        iBoxPart(model, 4, 1, 0, 4.5f, 7, 7.5f, 6, 8.5f, kTexGold);
        break;
    case 9101: // a boat: a hull with a pointed bow and a sail across
        iBoxPart(model, 1, 0, -7, -3.5f, 0, 3, 3.5f, 3, kTexBrown);
        iBoxPart(model, 2, 0, 3, -2, 0, 7, 2, 3, kTexBrown);
        iBoxPart(model, 3, 0, -1, -5, 6, 1, 5, 8, kTexWhite);
        break;
    case 9102: // the ship: a long hull, a deck house at the stern and two sails
        iBoxPart(model, 1, 0, -10, -5, 0, 5, 5, 4, kTexBrown);
        iBoxPart(model, 2, 0, 5, -3, 0, 11, 3, 4, kTexBrown);
        iBoxPart(model, 3, 0, -9, -3.5f, 4, -5, 3.5f, 7, kTexGold);
        iBoxPart(model, 4, 0, -3, -7, 9, -1, 7, 11, kTexWhite);
        iBoxPart(model, 5, 0, 3, -6, 9, 5, 6, 11, kTexWhite);
        break;
    default: // 9103, the mount: body, neck and head ahead, tail behind
        iBoxPart(model, 1, 0, -6, -2.5f, 6, 4, 2.5f, 10, kTexGrey);
        iBoxPart(model, 2, 0, 4, -1.5f, 8, 7, 1.5f, 13, kTexGrey);
        iBoxPart(model, 3, 0, 7, -1.5f, 11, 10, 1.5f, 13, kTexWhite);
        iBoxPart(model, 4, 0, -8, -0.5f, 7, -6, 0.5f, 9, kTexBrown);
        iBoxPart(model, 5, 0, -3, -3, 10, 1, 3, 11, kTexBlue);
        break;
    }
    // Laid out at half size.
    for (TvxModelMesh& mesh : model.meshes) {
        for (TvxModelVertex& v : mesh.vertices) {
            v.x *= 2.0f;
            v.y *= 2.0f;
            v.z *= 2.0f;
        }
    }
    return model;
}

TvxModelSource TvxQuadModel() {
    TvxModelSource model = iFlatModel(kTvxQuadModel);
    TvxModelMesh mesh;
    mesh.partId = 1;
    mesh.vertices = {{0, 0, 0}, {0, 20, 0}, {20, 20, 0}, {20, 0, 0}};
    for (TvxModelVertex& v : mesh.vertices) {
        v.nz = -64;
    }
    mesh.texCoords = {{0, 0}, {0, 20.0f / 64}, {20.0f / 64, 20.0f / 64}, {20.0f / 64, 0}};
    mesh.triangles = {{{0, 1, 2}, {0, 1, 2}, 0}, {{0, 2, 3}, {0, 2, 3}, 0}};
    model.meshes.push_back(std::move(mesh));
    return model;
}

TvxModelSource TvxTriangleModel() {
    TvxModelSource model = iFlatModel(kTvxTriangleModel);
    TvxModelMesh mesh;
    mesh.partId = 1;
    mesh.vertices = {{0, 0, 0}, {0, 10, 0}, {10, 0, 0}};
    for (TvxModelVertex& v : mesh.vertices) {
        v.nz = -64;
    }
    mesh.texCoords = {{0, 0}, {0, 10.0f / 64}, {10.0f / 64, 0}};
    mesh.triangles = {{{0, 1, 2}, {0, 1, 2}, 0}};
    model.meshes.push_back(std::move(mesh));
    return model;
}

std::vector<TvxAnimationSource> TvxSampleAnimations(int32_t model) {
    std::vector<TvxAnimationSource> out;
    if (iIsBody(model)) {
        for (int32_t index : kTvxBodyAnimations) {
            out.push_back(iBodyAnimation(model, index));
        }
        return out;
    }
    if (iIsCharacter(model)) {
        out.push_back(iBodyAnimation(model, 0));
        return out;
    }
    if (model == kTvxWalkingToken) {
        out.push_back(iTokenWalk(model));
        return out;
    }
    const bool casino = std::find(std::begin(kTvxCasinoModels), std::end(kTvxCasinoModels), model) !=
                        std::end(kTvxCasinoModels);
    const bool token = std::find(std::begin(kTvxMapTokenModels), std::end(kTvxMapTokenModels), model) !=
                       std::end(kTvxMapTokenModels);
    const TvxModelSource source = model == kTvxQuadModel       ? TvxQuadModel()
                                  : model == kTvxTriangleModel ? TvxTriangleModel()
                                  : casino                     ? TvxCasinoModel(model)
                                  : token                      ? TvxMapTokenModel(model)
                                                               : TvxItemModel(model);
    out.push_back(iStillAnimation(model, iSlotCount(source)));
    return out;
}

bool TvxSampleModelResources(std::vector<TvxResourceItem>& items, std::string& error) {
    std::vector<TvxModelSource> models;
    for (int32_t body : kTvxHeroBodies) {
        models.push_back(TvxHeroBody(body));
    }
    for (int32_t character : kTvxCharacterModels) {
        models.push_back(TvxHeroBody(character));
    }
    for (int32_t item : kTvxItemModels) {
        models.push_back(TvxItemModel(item));
    }
    for (int32_t item : kTvxHeldModels) {
        models.push_back(TvxItemModel(item));
    }
    for (int32_t casino : kTvxCasinoModels) {
        models.push_back(TvxCasinoModel(casino));
    }
    for (int32_t effect : kTvxEffectModels) {
        models.push_back(TvxItemModel(effect));
    }
    for (int32_t token : kTvxMapTokenModels) {
        models.push_back(TvxMapTokenModel(token));
    }
    models.push_back(TvxQuadModel());
    models.push_back(TvxTriangleModel());
    for (const TvxModelSource& model : models) {
        TvxResourceItem item{kKzResModel, model.id, "", {}};
        if (!TvxWriteModel(model, item.bytes, error)) {
            return false;
        }
        items.push_back(std::move(item));
        for (const TvxAnimationSource& animation : TvxSampleAnimations(model.id)) {
            TvxResourceItem anim{kKzResAnimation, animation.number, "", {}};
            if (!TvxWriteAnimation(animation, anim.bytes, error)) {
                return false;
            }
            items.push_back(std::move(anim));
        }
    }
    return true;
}
