/*
 * Finds listed names that a screen shows with a trailing dot and closes the gap in place.
 * NamesWithoutExtension supplies the names; UndoTrailingDots tries each of them at every cell,
 * matching with one helper and shifting the row with the other.
 */
#include "known_differences.h"

namespace dosbox {

namespace {
// True when the row shows "\" + name + "." from column on, with no
// further name character after the dot.
bool ShowsNameWithDot(const sim::Screen& screen, int row, int column,
                      const std::string& name) {
  const int columns = screen.Columns();
  const int dot = column + 1 + static_cast<int>(name.size());
  // The bounds test comes first, so no later read passes the row's end. README after a backslash
  // in column 10 has its dot in column 17.
  if (dot >= columns || screen.CharAt(row, column) != '\\') return false;
  for (size_t i = 0; i < name.size(); ++i) {
    if (screen.CharAt(row, column + 1 + static_cast<int>(i)) !=
        static_cast<uint8_t>(name[i]))
      return false;
  }
  if (screen.CharAt(row, dot) != '.') return false;
  // A dot followed by more text, as in \README.TXT, is a real extension and stays.
  return dot + 1 == columns || screen.CharAt(row, dot + 1) == ' ' ||
         screen.CharAt(row, dot + 1) == '\\';
}

void TakeOutCell(sim::Screen& screen, int row, int column) {
  const int last = screen.Columns() - 1;
  // Going left to right reads each cell before it is overwritten; colours move with their
  // characters.
  for (int c = column; c < last; ++c)
    screen.Put(row, c, screen.CharAt(row, c + 1), screen.AttrAt(row, c + 1));
  screen.Put(row, last, ' ', screen.AttrAt(row, last));
}
}  // namespace

int UndoTrailingDots(sim::Screen& screen,
                     const std::vector<std::string>& names) {
  int undone = 0;
  for (int row = 0; row < screen.rows; ++row) {
    for (int column = 0; column < screen.Columns(); ++column) {
      for (const std::string& name : names) {
        if (!ShowsNameWithDot(screen, row, column, name)) continue;
        TakeOutCell(screen, row, column + 1 + static_cast<int>(name.size()));
        ++undone;
      }
    }
  }
  return undone;
}

std::vector<std::string> NamesWithoutExtension(
    const std::vector<std::string>& paths) {
  std::vector<std::string> names;
  for (const std::string& path : paths) {
    // Without a backslash rfind gives npos, and npos + 1 wraps to 0, keeping the whole path.
    const std::string name = path.substr(path.rfind('\\') + 1);
    if (name.find('.') == std::string::npos) names.push_back(name);
  }
  return names;
}

}  // namespace dosbox
