// Steps that move the one object a bound script acts on, shared by the
// scripts bound to a character or a model object. Each takes its values from
// the atom, keeps its state in the atom's work area, moves the object by one
// frame of ms milliseconds and answers the atom's new state.
//
// Swing (action 102): v1-v3 the amplitude on each axis, v4 the swings per ms
// (1 / period), the target field the phase (radians). The first step takes
// the centre of the swing as position - sin(phase) x amplitude; every step
// adds 2 pi x ms x v4 to the phase and puts each axis whose amplitude is not
// 0 at centre + sin(phase) x amplitude. It runs until the script ends it,
// or, with a follow-up value above 0, for that many ms (then it takes the
// follow-up state, 0 finished).
//
// Circle (action 103): v1 the object at the centre (or null: the centre is
// the first two doubles of the work area), v2 non-zero faces along the
// circle, v3 the start angle (-1.0: the object's present bearing), v4 the
// turns per ms, the target field the radius (0: the present distance). With
// no turning and a centre object the object keeps its bearing to the
// centre's heading. The height is left alone. It runs as long as the
// swing does.
//
// Glide (the bound character's move to a point): v1-v3 the point, v4 the ms;
// from where the object stood at the first step in a straight line, done on
// arrival (at once for 0 ms); its region is looked up again there.
#pragma once

#include <cstdint>

class KzModelObject;
class KzScriptAtom;

uint32_t KzSwingStep(KzScriptAtom& atom, KzModelObject& object, double ms);
uint32_t KzCircleStep(KzScriptAtom& atom, KzModelObject& object, double ms);
uint32_t KzGlideStep(KzScriptAtom& atom, KzModelObject& object);
