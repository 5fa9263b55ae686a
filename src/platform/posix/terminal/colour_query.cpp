/*
 * Sends the colour queries, gathers the replies until the device attributes arrive or time runs
 * out, and turns them into RGB values. AskTerminalColours parses everything read since its own
 * start again after each read, as one reply may be split over several. ParseColourAnswers finds
 * the answers by their introducers and passes over other bytes between them. A colour that did not
 * come or could not be parsed stays empty.
 */
#include "platform/posix/terminal/colour_query.h"

#include <errno.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <vector>

#include "platform/posix/terminal/escape_sequences.h"

namespace posix {
namespace {
using Clock = std::chrono::steady_clock;

using escape::kBell;
using escape::kDeviceAttributesFinal;
using escape::kStringTerminator;
constexpr const char* kOsc = escape::kOscIntroducer;
// sizeof counts the literal's closing zero byte, which the - 1 takes off.
constexpr size_t kOscLength = sizeof escape::kOscIntroducer - 1;
constexpr const char* kAnswerCsi = escape::kPrivateCsiIntroducer;

// One component of one to four hexadecimal digits, scaled to 0-255.
std::optional<uint8_t> ParseComponent(const std::string& digits) {
  if (digits.empty() || digits.size() > 4) return std::nullopt;
  if (digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    return std::nullopt;
  const unsigned long value = strtoul(digits.c_str(), nullptr, 16);
  const unsigned long largest = (1ul << (4 * digits.size())) - 1;
  // Adding half of largest rounds to the nearest value: "8" gives (8 * 255 + 7) / 15 = 136, and
  // "ffff" gives 255.
  return static_cast<uint8_t>((value * 255 + largest / 2) / largest);
}

std::optional<Rgb> FromComponents(const std::string& red,
                                  const std::string& green,
                                  const std::string& blue) {
  const auto r = ParseComponent(red);
  const auto g = ParseComponent(green);
  const auto b = ParseComponent(blue);
  if (!r || !g || !b) return std::nullopt;
  return Rgb{*r, *g, *b};
}

// parts components separated by slashes; the first three are red, green
// and blue.
std::optional<Rgb> ParseSlashed(const std::string& body, size_t parts) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (size_t slash; (slash = body.find('/', start)) != std::string::npos;
       start = slash + 1) {
    pieces.push_back(body.substr(start, slash - start));
  }
  pieces.push_back(body.substr(start));
  // The count must match exactly; a fourth piece, the alpha, is counted but its digits are not
  // looked at.
  if (pieces.size() != parts) return std::nullopt;
  return FromComponents(pieces[0], pieces[1], pieces[2]);
}

std::optional<Rgb> ParseHash(const std::string& digits) {
  if (digits.empty() || digits.size() % 3 != 0 || digits.size() > 12)
    return std::nullopt;
  // "ff8000" has two digits a component and gives 255, 128, 0; twelve digits, four each, is the
  // longest form.
  const size_t each = digits.size() / 3;
  return FromComponents(digits.substr(0, each), digits.substr(each, each),
                        digits.substr(2 * each, each));
}

bool HasDeviceAttributes(const std::string& bytes) {
  for (size_t at = bytes.find(kAnswerCsi); at != std::string::npos;
       at = bytes.find(kAnswerCsi, at + 1)) {
    // Skips the parameters to the byte that ends the sequence. No such byte means the reply is
    // still arriving; a different one belongs to another sequence, and the search goes on.
    const size_t end = bytes.find_first_not_of("0123456789;", at + 3);
    if (end != std::string::npos && bytes[end] == kDeviceAttributesFinal)
      return true;
  }
  return false;
}

void WriteAll(int fd, const char* bytes, size_t count) {
  while (count > 0) {
    // write may take only part of the bytes; an error other than EINTR ends the sending quietly,
    // and the caller still waits for replies.
    const ssize_t written = write(fd, bytes, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes += written;
    count -= static_cast<size_t>(written);
  }
}
}  // namespace

std::optional<Rgb> ParseColourValue(const std::string& value) {
  if (value.rfind("rgb:", 0) == 0) return ParseSlashed(value.substr(4), 3);
  if (value.rfind("rgba:", 0) == 0) return ParseSlashed(value.substr(5), 4);
  if (value.rfind("#", 0) == 0) return ParseHash(value.substr(1));
  return std::nullopt;
}

ColourAnswers ParseColourAnswers(const std::string& bytes) {
  ColourAnswers answers;
  for (size_t at = bytes.find(kOsc); at != std::string::npos;
       at = bytes.find(kOsc, at + 1)) {
    const size_t body = at + kOscLength;
    const size_t end =
        bytes.find_first_of(std::string(1, kBell) + kStringTerminator[0], body);
    if (end == std::string::npos) break;  // not complete yet
    // An end byte that does not begin a whole terminator makes this no answer; the search resumes
    // just past the first byte of its introducer.
    if (bytes[end] != kBell && bytes.compare(end, sizeof kStringTerminator - 1,
                                             kStringTerminator) != 0)
      continue;
    const std::string text = bytes.substr(body, end - body);
    const size_t semicolon = text.find(';');
    if (semicolon == std::string::npos) continue;
    const std::string which = text.substr(0, semicolon);
    const auto colour = ParseColourValue(text.substr(semicolon + 1));
    if (which == "10") answers.foreground = colour;
    if (which == "11") answers.background = colour;
  }
  answers.complete = HasDeviceAttributes(bytes);
  return answers;
}

ColourAnswers AskTerminalColours(int fd, std::chrono::milliseconds wait,
                                 std::string& received) {
  WriteAll(fd, escape::kColourQueries, sizeof escape::kColourQueries - 1);
  const auto deadline = Clock::now() + wait;
  // Bytes already in received came before the queries and are not parsed.
  const size_t start = received.size();
  ColourAnswers answers;
  while (!answers.complete) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - Clock::now());
    // The cast cuts off fractions, so less than a millisecond left counts as none.
    if (left.count() <= 0) break;
    struct pollfd watched = {fd, POLLIN, 0};
    const int ready = poll(&watched, 1, static_cast<int>(left.count()));
    // The time left is worked out afresh, so interruptions do not stretch the wait.
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char chunk[256];
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) break;
    received.append(chunk, static_cast<size_t>(got));
    answers = ParseColourAnswers(received.substr(start));
  }
  return answers;
}
}  // namespace posix
