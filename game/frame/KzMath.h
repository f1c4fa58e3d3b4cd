// Angle constants of the game's maths, all derived from pi = 4 atan(1).
// They are constant expressions (the value of 4 atan(1) in doubles) so that
// they hold during static initialisation too.
#pragma once

struct KzMath {
    static constexpr double pi = 3.141592653589793115997963468544185161590576171875;
    static constexpr double halfPi = pi / 2.0;
    static constexpr double piOver128 = pi / 128.0;
    static constexpr double twoPi = 2.0 * pi;
};
