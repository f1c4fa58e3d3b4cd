/*
 * Drops one reference and deletes the object with the last.
 */
#include "game/frame/KzRefCounted.h"

void KzRefCounted::Release() {
    if (count-- == 1) {
        delete this;
    }
}
