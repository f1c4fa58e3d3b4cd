/*
 * Takes the root of the summed squares: (3, 4, 0) gives 5.
 */
#include "game/frame/KzVector.h"

#include <cmath>

double KzVector::Length() const {
    return std::sqrt(x * x + y * y + z * z);
}
