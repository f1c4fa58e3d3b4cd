// Small queries of the running system.
#pragma once

#include <cstdint>

// Physical memory available now, in bytes (0 when it cannot be found).
uint64_t PlatAvailablePhysicalMemory();

// Writes a line for a developer watching the program (standard error); the
// text is passed through as given.
void PlatDebugText(const char* text);
