/*
 * Pairs lines by index and prints both lists to the longer one's end; an inserted line therefore
 * marks the lines after it too, unless they happen to match.
 */
#include "side_by_side.h"

#include <stdio.h>

namespace test_support {

void PrintSideBySide(const std::vector<std::string>& first,
                     const std::vector<std::string>& second) {
  for (size_t i = 0; i < first.size() || i < second.size(); ++i) {
    const std::string a = i < first.size() ? first[i] : "(none)";
    const std::string b = i < second.size() ? second[i] : "(none)";
    if (a == b) {
      printf("  |%s\n", a.c_str());
    } else {
      printf("* |%s\n* |%s\n", a.c_str(), b.c_str());
    }
  }
}

}  // namespace test_support
