// Two versions of a text printed line by line, the lines that differ
// marked, for a harness's report of a comparison.
#pragma once

#include <string>
#include <vector>

namespace test_support {

// Each line of first once where both agree; where they differ, first's
// line then second's, both marked "*". "|" starts every line so that
// leading blanks show.
void PrintSideBySide(const std::vector<std::string>& first,
                     const std::vector<std::string>& second);

}  // namespace test_support
