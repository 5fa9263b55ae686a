/*
 * Sorts argv in one pass from left to right, testing each word against the switch spellings in a
 * fixed order; what matches none of them becomes an operand. Problems are recorded, not reported:
 * the first bad job count and the first unknown option each have a field of their own, and the
 * caller decides what to refuse. Empty words are dropped first, so later tests may look at a
 * word's first character.
 */
#include "platform/posix/command_line/command_words.h"

#include <algorithm>
#include <string_view>

#include "platform/posix/dos_view/letter_case.h"

namespace posix {
namespace {
bool IsOneOf(const std::string& upper,
             std::initializer_list<std::string_view> words) {
  return std::find(words.begin(), words.end(), upper) != words.end();
}

// "8" as 8; 0 for anything but a count from 1 to kMostJobs.
unsigned JobCount(std::string_view text) {
  unsigned count = 0;
  for (const char digit : text) {
    if (digit < '0' || digit > '9') return 0;
    count = count * 10 + static_cast<unsigned>(digit - '0');
    // Checked after each digit, so the count cannot overflow: "640" passes 6 and 64 and gives 0 at
    // 640.
    if (count > kMostJobs) return 0;
  }
  return count;
}

void TakeJobs(const std::string& word, std::string_view count,
              CommandWords& words) {
  // A later --jobs replaces an earlier count, even with 0, while badJobs keeps the first bad word.
  words.jobs = JobCount(count);
  if (words.jobs == 0 && words.badJobs.empty()) words.badJobs = word;
}

void TakeSwitch(const std::string& word, CommandWords& words) {
  if (std::find(words.switches.begin(), words.switches.end(), word) ==
      words.switches.end()) {
    words.switches.push_back(word);
  }
}
}  // namespace

CommandWords ReadCommandWords(int argc, const char* const* argv) {
  CommandWords words;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string word(argv[i]);
    const std::string upper = UpperCase(word);
    if (word.empty()) {
      continue;  // an empty argument is no DOS word either
    } else if (optionsEnded) {
      words.operands.push_back(word);
    } else if (word == "--") {
      optionsEnded = true;
    } else if (IsOneOf(upper, {"/B", "-B", "/E", "-E"})) {
      TakeSwitch(word, words);
    } else if (IsOneOf(upper, {"-H", "--HELP", "/?", "?", "/H"})) {
      words.help = true;
    } else if (word == "--version") {
      words.version = true;
    } else if (word == "-n" || word == "--dry-run") {
      // Runs as batch mode would, with its refusals.
      words.dryRun = true;
      TakeSwitch("/b", words);
    } else if (word == "--trash") {
      words.trash = true;
    } else if (word == "--jobs") {
      // The count is the next word, whatever it looks like.
      const bool counted = i + 1 < argc;
      // "--jobs -n" takes -n as its count and so asks for no dry run.
      TakeJobs(counted ? word + " " + argv[i + 1] : word,
               counted ? argv[i + 1] : "", words);
      if (counted) ++i;
    } else if (word.rfind("--jobs=", 0) == 0) {
      TakeJobs(word, std::string_view(word).substr(7), words);
    } else if (word[0] == '-') {
      // "/x" is not caught here, since a slash also starts an absolute path; it becomes an
      // operand.
      if (words.unknownOption.empty()) words.unknownOption = word;
    } else {
      words.operands.push_back(word);
    }
  }
  return words;
}

bool AsksForBatchMode(const CommandWords& words) {
  for (const std::string& word : words.switches) {
    if (UpperCase(word) == "/B" || UpperCase(word) == "-B") return true;
  }
  return false;
}
}  // namespace posix
