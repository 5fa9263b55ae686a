// The dialogue's colours, derived once at start from the colour in which
// the user's own command stands on the screen.
#pragma once

#include <stdint.h>

#include "text/counted_string.h"

struct ColourRoles {
  uint8_t FoundAttr;      // the user's colour, put back on every way out
  uint8_t BrightAttr;     // found colour with intensity
  uint8_t NormalAttr;     // found colour without intensity
  uint8_t HighlightAttr;  // the colour next to BrightAttr
  uint8_t ErrorAttr;
  uint8_t BannerAttr;
  uint8_t VideoMode;  // BIOS video mode at start
  bool MonochromeDisplay;
};

extern ColourRoles ColourScheme;

// Finds ">" and commandName (upper case) on the screen line above the
// cursor and derives every role from the colour of the name's first letter.
// Prints nothing and leaves the current colour alone.
void DetectColourScheme(const uint8_t* commandName, uint8_t nameLength);

template <TextSize Capacity>
void DetectColourScheme(const CountedString<Capacity>& commandName) {
  DetectColourScheme(commandName.chars, commandName.length);
}

void UseAttr(uint8_t attr);
void UseHighlight();
void UseBright();
void UseNormal();
// Makes FoundAttr current and clears the rest of the cursor's row in it.
void RestoreScreenColour();
