// Script action 38 (kKzActAnimateGraphic): a graphic and animation flags.
// Flags 0 stop the graphic's animation; flags that play once (forward, or
// backward with 0x08) start it and the step waits for its end; looping flags
// start it and the step ends at once, since a loop has no end to wait for.
// A graphic that cannot animate (no cel, a delay of 0) ends the step at once.
#pragma once

void KzInstallGraphicActions();
