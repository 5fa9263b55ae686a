// The console's start-up on a real PC.
#pragma once

// Leaves the display in a text mode (0-3 or 7; any other becomes mode 3),
// learns the screen's size, and makes the attribute under the cursor, blink
// bit cleared, the current colour.
void StartConsole();
