// The game's seven mouse cursors, built in: each is found by the cursor
// resource number the game asks for (115 the default arrow, 117 busy, 102
// action, 101 walk, 103 cross, 110 use an item, 118 talk).
#pragma once

// C sees the image as an opaque record.
typedef struct PlatCursorImage PlatCursorImage;

#ifdef __cplusplus
#include <cstdint>
#include <vector>

struct PlatCursorImage {
    int resource = 0;
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    std::vector<uint32_t> argb; // width x height, 0xAARRGGBB, rows top down
};

// The image of a cursor resource; null for a number that has none.
const PlatCursorImage* PlatLoadCursor(int resource);
#endif
