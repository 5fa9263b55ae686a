/*
 * Writes the text blocks that open a run, in the order StartRun calls them. Colour is console
 * state that outlasts each call: a change affects only later writes and clears, and ShowUsage
 * writes its first line in whatever its caller set. ShowScanHeader reads TargetExtension and
 * CurrentPath, so it has to follow SettleRunSettings.
 */
#include "control/screens.h"

#include "colours/colour_scheme.h"
#include "run/run_state.h"
#include "text/console_text.h"

namespace {
constexpr char kTitle[] = "Vume 1.60";
// The rights notice splits after its first piece on a 40-column screen.
constexpr char kRightsFirstPiece[] = "Copyright (C) 2026 the Vume engineers. ";
constexpr char kRightsSecondPiece[] = "All rights reserved.";
// At 39 cells the piece stays clear of column 40, so the line break is the only one.
static_assert(sizeof(kRightsFirstPiece) - 1 == 39, "first piece: 39");
static_assert(sizeof(kRightsSecondPiece) - 1 == 20, "second piece: 20");

constexpr char kSyntax[] = "Syntax:";
constexpr char kUsageLine[] = "    vume [d:][path][.ext] [/b] [/e]";
constexpr char kExtensionHelp[] = "    .ext - Default is .BAK";
constexpr char kBatchHelp[] = "    /b   - No confirmation (batch mode)";
constexpr char kDirectoryHelp[] =
    "    /e   - Include directory names with extensions";
constexpr char kScanningPrefix[] =
    "Scanning directories for all files with the extension \"";
// With a three-letter extension the header takes 55 + 3 + 2 = 60 cells, within an 80-column row.
static_assert(sizeof(kScanningPrefix) - 1 == 55, "header prefix: 55");
constexpr char kScanningSuffix[] = "\".";

// The header's text stands out less on a monochrome display.
void UseHeaderColour() {
  if (ColourScheme.MonochromeDisplay) {
    UseNormal();
  } else {
    UseBright();
  }
}
}  // namespace

void ShowBanner() {
  UseAttr(ColourScheme.BannerAttr);
  ConsoleClearToEndOfLine();
  EndLineAndClear();
  WriteLiteral(kTitle);
  EndLineAndClear();
  WriteLiteral(kRightsFirstPiece);
  if (IsFortyColumnMode()) EndLineAndClear();
  WriteLiteral(kRightsSecondPiece);
  EndLineAndClear();
  // A plain line end, because the next row must be cleared only after UseNormal, not in the
  // banner's colour.
  EndLine();
  UseNormal();
  ConsoleClearToEndOfLine();
}

void ShowUsage() {
  WriteLiteral(kSyntax);
  EndLineAndClear();
  UseHighlight();
  WriteLiteral(kUsageLine);
  EndLineAndClear();
  EndLineAndClear();
  UseNormal();
  WriteLiteral(kExtensionHelp);
  EndLineAndClear();
  WriteLiteral(kBatchHelp);
  EndLineAndClear();
  WriteLiteral(kDirectoryHelp);
  EndLineAndClear();
  EndLineAndClear();
}

void ShowScanHeader() {
  UseHeaderColour();
  WriteLiteral(kScanningPrefix);
  UseHighlight();
  WriteText(TargetExtension);
  UseHeaderColour();
  WriteLiteral(kScanningSuffix);
  EndLine();
  UseNormal();
  ConsoleClearToEndOfLine();
  EndLineAndClear();
  // The path is stored without its last separator, so a drive root held as "C:" needs one added.
  WritePathText(CurrentPath);
  WritePathSeparator();
  EndLineAndClear();
}
