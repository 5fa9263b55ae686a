// The fixed blocks of screen text: banner, usage screen, scanning header.
// Every row of a block is painted across the screen before text lands on
// it, so each block stands as a band of solid colour.
#pragma once

// Leaves NormalAttr current, the cursor at the start of a painted row.
void ShowBanner();
// Expects BrightAttr current; leaves NormalAttr current.
void ShowUsage();
// Names the extension and the start directory; leaves NormalAttr current.
void ShowScanHeader();
