#include "colours/colour_scheme.h"

#include "platform/backend.h"
#include "text/text_helpers.h"

ColourRoles ColourScheme;

bool IsFortyColumnMode() {
  return ColourScheme.VideoMode == 0 || ColourScheme.VideoMode == 1;
}

namespace {
constexpr uint16_t kMonochromeBits = 0x30;  // equipment word bits 4-5
constexpr uint8_t kIntensityBit = 0x08;
constexpr uint16_t kLineBytes = 2 * kScreenRowCells;
// Where the colour is read when the command is not found: column 39 of
// line 25 (80 columns) or line 12 (40 columns, rows 23 and 24).
constexpr uint8_t kFallbackColumn = 39;
constexpr uint8_t kFallbackLine80 = 25;
constexpr uint8_t kFallbackLine40 = 12;

uint8_t Foreground(uint8_t attr) { return attr & 0x0F; }
uint8_t Background(uint8_t attr) { return attr >> 4; }

// Reads screen line n (80 cells, from 1) into cells. Line 0 lies before the
// screen (the cursor on row 1): it reads as blank cells, so the search finds
// nothing and the colour comes from the fallback cell.
void ReadScreenLine(uint8_t n, uint8_t* cells) {
  if (n == 0) {
    for (uint16_t i = 0; i < kLineBytes; i += 2) {
      cells[i] = ' ';
      cells[i + 1] = 0x07;
    }
    return;
  }
  ReadDisplayMemory(ColourScheme.MonochromeDisplay,
                    static_cast<uint16_t>(kLineBytes * (n - 1)), cells,
                    kLineBytes);
}

// Position (from 1) where ">" and the name begin in text, or 0.
uint8_t FindCommand(const Text& text, const uint8_t* name, uint8_t length) {
  for (uint16_t start = 0; start + length < text.length; ++start) {
    if (text.chars[start] != '>') continue;
    uint8_t matched = 0;
    while (matched < length && text.chars[start + 1 + matched] == name[matched])
      ++matched;
    if (matched == length) return static_cast<uint8_t>(start + 1);
  }
  return 0;
}

uint8_t FindUserColour(const uint8_t* name, uint8_t length) {
  const bool forty = IsFortyColumnMode();
  const uint8_t row = ConsoleCursorRow();
  const uint8_t line = forty ? row / 2 : row - 1;
  uint8_t cells[kLineBytes];
  ReadScreenLine(line, cells);
  CountedString<kScreenRowCells> lineText;
  ScreenRowText(cells, lineText);
  const uint8_t position = FindCommand(UpCaseString(lineText), name, length);
  if (position >= 2) {
    // The cell after the ">" holds the first letter of the name.
    return cells[2 * position + 1];
  }
  const uint8_t fallbackLine = forty ? kFallbackLine40 : kFallbackLine80;
  uint8_t attr = 0;
  ReadDisplayMemory(ColourScheme.MonochromeDisplay,
                    static_cast<uint16_t>(kLineBytes * (fallbackLine - 1) +
                                          2 * (kFallbackColumn - 1) + 1),
                    &attr, 1);
  return attr;
}

void DeriveColourRoles(uint8_t found) {
  ColourRoles& s = ColourScheme;
  if (Foreground(found) & kIntensityBit) {
    s.BrightAttr = found;
    s.NormalAttr = found - kIntensityBit;
  } else {
    s.NormalAttr = found;
    s.BrightAttr = found + kIntensityBit;
  }
  const uint8_t bright = s.BrightAttr;
  if (Background(bright) == 7) {
    s.HighlightAttr = 0x70;
  } else if (Foreground(bright) == 15) {
    s.HighlightAttr = bright - 1;
  } else {
    s.HighlightAttr = bright + 1;
  }
  const uint8_t highlight = s.HighlightAttr;
  if (Foreground(highlight) > 12) {
    s.ErrorAttr = highlight - 2;
    s.BannerAttr = highlight - 4;
  } else {
    s.ErrorAttr = highlight + 1;
    s.BannerAttr = highlight + 3;
  }
}

void UseMonochromeRoles() {
  ColourRoles& s = ColourScheme;
  s.NormalAttr = 0x07;
  s.BrightAttr = 0x0F;
  s.HighlightAttr = 0x0F;
  s.ErrorAttr = 0x0F;
  s.BannerAttr = 0x0F;
}
}  // namespace

void DetectColourScheme(const uint8_t* commandName, uint8_t nameLength) {
  ColourScheme.MonochromeDisplay =
      (BiosEquipmentWord() & kMonochromeBits) == kMonochromeBits;
  ColourScheme.VideoMode = ConsoleVideoMode();
  uint8_t found = FindUserColour(commandName, nameLength);
  // Black on black and dark grey on black would make the dialogue invisible.
  if (found == 0x00 || found == 0x08) found = 0x07;
  ColourScheme.FoundAttr = found;
  if (ColourScheme.MonochromeDisplay) {
    UseMonochromeRoles();
  } else {
    DeriveColourRoles(found);
  }
}

void UseAttr(uint8_t attr) { ConsoleSetTextAttr(attr); }
void UseHighlight() { UseAttr(ColourScheme.HighlightAttr); }
void UseBright() { UseAttr(ColourScheme.BrightAttr); }
void UseNormal() { UseAttr(ColourScheme.NormalAttr); }

void RestoreScreenColour() {
  UseAttr(ColourScheme.FoundAttr);
  ConsoleClearToEndOfLine();
}
