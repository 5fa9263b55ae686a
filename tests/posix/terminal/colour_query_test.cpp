#include "platform/posix/terminal/colour_query.h"

#include <gtest/gtest.h>

#include <string>

namespace {
using posix::Rgb;

std::string Text(const std::optional<Rgb>& colour) {
  if (!colour) return "none";
  return std::to_string(colour->red) + "," + std::to_string(colour->green) +
         "," + std::to_string(colour->blue);
}

TEST(ColourQuery, ColourValuesInEveryWidthScaleTo255) {
  struct Case {
    const char* value;
    const char* colour;
  };
  const Case cases[] = {
      {"rgb:ffff/ffff/ffff", "255,255,255"},  // xterm, tmux: four digits
      {"rgb:0000/8080/ffff", "0,128,255"},
      {"rgb:ff/80/00", "255,128,0"},  // two digits
      {"rgb:f/8/0", "255,136,0"},     // one digit
      {"rgb:FDFD/F6F6/E3E3", "253,246,227"},
      {"rgba:0000/0000/0000/ffff", "0,0,0"},  // alpha is left out
      {"#fdf6e3", "253,246,227"},
      {"#fff", "255,255,255"},
      {"rgb:ffff/ffff", "none"},
      {"rgb:ffff/ffff/ffff/ffff", "none"},
      {"rgb:fffff/0/0", "none"},
      {"rgb:xx/00/00", "none"},
      {"rgb://", "none"},
      {"#ffff", "none"},
      {"white", "none"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text(posix::ParseColourValue(c.value)), c.colour) << c.value;
  }
}

TEST(ColourQuery, AnswersAreFoundAmongOtherBytes) {
  struct Case {
    const char* bytes;
    const char* foreground;
    const char* background;
    bool complete;
  };
  const Case cases[] = {
      // tmux: string terminator, then the device attributes.
      {"\x1b]10;rgb:0000/0000/0000\x1b\\\x1b]11;rgb:ffff/ffff/ffff\x1b\\"
       "\x1b[?1;2c",
       "0,0,0", "255,255,255", true},
      // BEL as terminator, keys typed before and between.
      {"y\x1b]11;rgb:0000/0000/0000\an\x1b]10;rgb:e5e5/e5e5/e5e5\a"
       "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c",
       "229,229,229", "0,0,0", true},
      // Only the attributes: the terminal does not tell its colours.
      {"\x1b[?6c", "none", "none", true},
      // The background so far, cut inside the foreground's answer.
      {"\x1b]11;rgb:ffff/ffff/ffff\a\x1b]10;rgb:00", "none", "255,255,255",
       false},
      // An Alt+key is no device attributes answer.
      {"\x1b[c", "none", "none", false},
  };
  for (const Case& c : cases) {
    const posix::ColourAnswers answers = posix::ParseColourAnswers(c.bytes);
    EXPECT_EQ(Text(answers.foreground), c.foreground) << c.bytes + 1;
    EXPECT_EQ(Text(answers.background), c.background) << c.bytes + 1;
    EXPECT_EQ(answers.complete, c.complete) << c.bytes + 1;
  }
}
}  // namespace
