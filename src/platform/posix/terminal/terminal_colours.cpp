/*
 * Works out from the terminal's reported colours the PC attribute of the prompt, and from that
 * attribute and the contrast of each palette colour how the PC colours are shown.
 */
#include "platform/posix/terminal/terminal_colours.h"

namespace posix {
namespace {
constexpr uint8_t kPcColours = 16;
constexpr uint8_t kPcBackgrounds = 8;
constexpr Rgb kBlack = {0, 0, 0};
constexpr Rgb kWhite = {255, 255, 255};
constexpr uint8_t kLightGrey = 7;
}  // namespace

Rgb ReadableOn(Rgb background) {
  return ContrastRatio(kBlack, background) >= ContrastRatio(kWhite, background)
             ? kBlack
             : kWhite;
}

uint8_t PromptAttrFor(const TerminalColours& colours) {
  const uint8_t foreground = NearestPcColour(colours.foreground, kPcColours);
  const uint8_t background =
      NearestPcColour(colours.background, kPcBackgrounds);
  // The background goes in the high nibble: 1 with foreground 7 gives 17h.
  return static_cast<uint8_t>(background << 4 | foreground);
}

ColourMapping MappingFor(const TerminalColours& colours) {
  const uint8_t prompt = PromptAttrFor(colours);
  ColourMapping mapping;
  mapping.defaultBackground = prompt >> 4;
  // The scheme takes black and dark grey on black for light grey on black.
  const bool invisible = prompt == 0x00 || prompt == 0x08;
  // Attribute 08h thus gives foreground 7, while 18h keeps 8.
  mapping.defaultForeground = invisible ? kLightGrey : (prompt & 0x0F);
  mapping.faintForegrounds = 0;
  for (uint8_t colour = 0; colour < kPcColours; ++colour) {
    if (ContrastRatio(XtermColour(colour), colours.background) <
        kReadableContrast) {
      // Bit n stands for colour n, so a faint colour 4 adds 0010h.
      mapping.faintForegrounds |= static_cast<uint16_t>(1u << colour);
    }
  }
  return mapping;
}
}  // namespace posix
