// Room 400's choice of the story scene, the day and the lift's heights:
// plain functions of the numbers alone.
#include "scenes/cogwright/stage400/KzStage400Room.h"

namespace {

// The hero's height on the lift at each of the platform's frames.
constexpr double kLiftHeights[KzStage400Room::kLiftFrames] = {
    1.0, 1.0, 1.6, 1.8, 2.1, 2.3, 2.6,  3.0,  3.5,  3.9,  4.3,  4.8,  5.3,  5.9,
    6.4, 7.0, 7.4, 7.9, 8.5, 9.6, 10.3, 10.8, 11.3, 12.0, 12.4, 12.9, 13.4, 13.8};

constexpr double kDayStart = 23400.0;
constexpr double kDayEnd = 64800.0;

} // namespace

bool KzStage400Room::IsDay(double timeOfDay) {
    return timeOfDay > kDayStart && timeOfDay < kDayEnd;
}

double KzStage400Room::LiftHeight(int32_t frame) {
    if (frame < 0) {
        frame = 0;
    }
    if (frame >= kLiftFrames) {
        frame = kLiftFrames - 1;
    }
    return kLiftHeights[frame];
}

int32_t KzStage400Room::ChooseScene(const KzStage400Story& s) {
    if (!s.riteOneBegun || (s.day && !s.cgd1) || (!s.day && !s.cgn1)) {
        return 1;
    }
    if (s.riteSixBegun) {
        return 7;
    }
    if (s.riteFiveBegun) {
        return 6;
    }
    if (s.riteFourBegun) {
        return 5;
    }
    if ((s.cgd1 || s.cgn1) && !s.cgd4 && !s.cgn4 && s.riteThreeBegun) {
        return 4;
    }
    if (s.riteOneDone) {
        return 3;
    }
    return 2;
}
