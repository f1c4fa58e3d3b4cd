// Placeholders for the start-up steps and class families of the other parts
// of the library, so that start-up runs before those parts exist. A part
// that supplies one of these deletes its placeholder here.
#include "lib3d/core/EiClassSeams.h"
