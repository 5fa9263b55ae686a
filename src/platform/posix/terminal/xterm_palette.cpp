/*
 * Looks up one table of sixteen colours by number or by nearest colour, and compares two colours
 * by luminance. The search goes by plain RGB distance and the contrast by linear light, so they
 * can rank colours differently.
 */
#include "platform/posix/terminal/xterm_palette.h"

#include <math.h>

namespace posix {
namespace {
constexpr Rgb kXtermByPcColour[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xEE}, {0x00, 0xCD, 0x00},
    {0x00, 0xCD, 0xCD}, {0xCD, 0x00, 0x00}, {0xCD, 0x00, 0xCD},
    {0xCD, 0xCD, 0x00}, {0xE5, 0xE5, 0xE5}, {0x7F, 0x7F, 0x7F},
    {0x5C, 0x5C, 0xFF}, {0x00, 0xFF, 0x00}, {0x00, 0xFF, 0xFF},
    {0xFF, 0x00, 0x00}, {0xFF, 0x00, 0xFF}, {0xFF, 0xFF, 0x00},
    {0xFF, 0xFF, 0xFF},
};

double Linear(uint8_t component) {
  const double c = component / 255.0;
  return c <= 0.03928 ? c / 12.92 : pow((c + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(Rgb colour) {
  return 0.2126 * Linear(colour.red) + 0.7152 * Linear(colour.green) +
         0.0722 * Linear(colour.blue);
}

int SquaredDistance(Rgb a, Rgb b) {
  const int red = a.red - b.red;
  const int green = a.green - b.green;
  const int blue = a.blue - b.blue;
  // The root is left out because only the order counts; the largest sum, 3 * 255 * 255 = 195075,
  // fits an int.
  return red * red + green * green + blue * blue;
}
}  // namespace

Rgb XtermColour(uint8_t pcColour) { return kXtermByPcColour[pcColour & 15]; }

uint8_t NearestPcColour(Rgb colour, uint8_t count) {
  uint8_t nearest = 0;
  for (uint8_t candidate = 1; candidate < count && candidate < 16;
       ++candidate) {
    // Only a strictly nearer colour replaces the earlier one, so a tie goes to the lower number; a
    // count of 0 still gives 0.
    if (SquaredDistance(colour, kXtermByPcColour[candidate]) <
        SquaredDistance(colour, kXtermByPcColour[nearest])) {
      nearest = candidate;
    }
  }
  return nearest;
}

double ContrastRatio(Rgb first, Rgb second) {
  const double a = RelativeLuminance(first);
  const double b = RelativeLuminance(second);
  // The lighter colour goes on top, so the order of the arguments does not matter: white and black
  // give 1.05 / 0.05 = 21.
  return a > b ? (a + 0.05) / (b + 0.05) : (b + 0.05) / (a + 0.05);
}
}  // namespace posix
