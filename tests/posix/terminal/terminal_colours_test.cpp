// The scheme a terminal's own colours lead to, measured as the user sees
// it: each role's sequence is read back into the colours xterm's default
// palette shows, and the contrast of text and background is computed with
// WCAG's relative luminance.
#include "platform/posix/terminal/terminal_colours.h"

#include <gtest/gtest.h>
#include <math.h>

#include <memory>
#include <string>

#include "colours/colour_scheme.h"
#include "platform/posix/process/terminal_session.h"
#include "run/run_state.h"

namespace {
using posix::Rgb;
using posix::TerminalColours;

// xterm's default palette in ANSI order: SGR 30-37 and 90-97.
constexpr Rgb kXtermAnsi[16] = {
    {0, 0, 0},       {205, 0, 0},   {0, 205, 0},   {205, 205, 0},
    {0, 0, 238},     {205, 0, 205}, {0, 205, 205}, {229, 229, 229},
    {127, 127, 127}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
    {92, 92, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
};
constexpr Rgb kWhite = {255, 255, 255};
constexpr Rgb kBlack = {0, 0, 0};

double Luminance(Rgb colour) {
  auto linear = [](uint8_t c) {
    const double s = c / 255.0;
    return s <= 0.03928 ? s / 12.92 : pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) +
         0.0722 * linear(colour.blue);
}

double Contrast(Rgb a, Rgb b) {
  const double la = Luminance(a) + 0.05;
  const double lb = Luminance(b) + 0.05;
  return la > lb ? la / lb : lb / la;
}

bool Same(Rgb a, Rgb b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

struct Shown {
  Rgb text;
  Rgb background;
};

// What xterm shows for a sequence "ESC [ 0 ; ... m" on a terminal in the
// given colours. Bold leaves the default foreground's colour alone.
Shown ShownFor(uint8_t attr, const posix::ColourMapping& mapping,
               const TerminalColours& terminal) {
  char out[posix::kMaxAttributeSequence];
  const std::string sequence(
      out, static_cast<size_t>(posix::AttributeSequence(attr, out, mapping)));
  Shown shown = {terminal.foreground, terminal.background};
  size_t at = 2;
  while (at < sequence.size() - 1) {
    const int code = atoi(sequence.c_str() + at);
    if (code >= 30 && code <= 37) shown.text = kXtermAnsi[code - 30];
    if (code >= 90 && code <= 97) shown.text = kXtermAnsi[code - 90 + 8];
    if (code >= 40 && code <= 47) shown.background = kXtermAnsi[code - 40];
    at = sequence.find_first_of(";m", at) + 1;
  }
  return shown;
}

struct Role {
  const char* what;
  uint8_t ColourRoles::*attr;
  double least;  // contrast it must reach
};
const Role kRoles[] = {
    {"questions and file names", &ColourRoles::HighlightAttr, 4.5},
    {"directory lines", &ColourRoles::NormalAttr, 4.5},
    {"results (ERROR erasing this file!)", &ColourRoles::BrightAttr, 4.5},
    {"error lines", &ColourRoles::ErrorAttr, 4.5},
    {"banner", &ColourRoles::BannerAttr, 3.0},
    {"the user's colour, put back", &ColourRoles::FoundAttr, 3.0},
};

// Runs the core's detection over the screen the terminal's colours give,
// on a console of its own.
ColourRoles SchemeFor(const TerminalColours& terminal) {
  const auto session = std::make_unique<posix::TerminalSession>();
  posix::InstallTerminalSession(session.get());
  session->console.screen.PresentBlank(posix::PromptAttrFor(terminal));
  DetectColourScheme(CommandName);
  posix::InstallTerminalSession(nullptr);
  return ColourScheme;
}

TEST(TerminalColours, EveryRoleReadsOnWhiteAndOnBlack) {
  struct Case {
    const char* name;
    TerminalColours terminal;
    uint8_t prompt;  // the PC colour the command line is taken to stand in
  };
  const Case cases[] = {
      {"black on white", {kBlack, kWhite}, 0x70},
      {"white on black", {kWhite, kBlack}, 0x0F},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(posix::PromptAttrFor(c.terminal), c.prompt) << c.name;
    const ColourRoles scheme = SchemeFor(c.terminal);
    const posix::ColourMapping mapping = posix::MappingFor(c.terminal);
    for (const Role& role : kRoles) {
      const Shown shown = ShownFor(scheme.*role.attr, mapping, c.terminal);
      EXPECT_GE(Contrast(shown.text, shown.background), role.least)
          << c.name << ", " << role.what << ": attribute " << std::hex
          << int(scheme.*role.attr);
    }
  }
}

// On any background, a role is shown in the terminal's own foreground or
// in a palette colour that reads on the terminal's own background.
TEST(TerminalColours, OnAnyBackgroundARoleIsOwnForegroundOrReadable) {
  for (int grey = 0; grey <= 255; grey += 15) {
    for (const Rgb tint : {Rgb{0, 0, 0}, Rgb{0, 43, 54}, Rgb{48, 10, 36}}) {
      const Rgb background = {static_cast<uint8_t>(std::max(grey, +tint.red)),
                              static_cast<uint8_t>(std::max(grey, +tint.green)),
                              static_cast<uint8_t>(std::max(grey, +tint.blue))};
      const TerminalColours terminal = {posix::ReadableOn(background),
                                        background};
      const ColourRoles scheme = SchemeFor(terminal);
      const posix::ColourMapping mapping = posix::MappingFor(terminal);
      for (const Role& role : kRoles) {
        const Shown shown = ShownFor(scheme.*role.attr, mapping, terminal);
        EXPECT_TRUE(Same(shown.background, background)) << role.what;
        EXPECT_TRUE(Same(shown.text, terminal.foreground) ||
                    Contrast(shown.text, background) >= 4.5)
            << "background grey " << grey << ", " << role.what;
      }
    }
  }
}
}  // namespace
