/*
 * Gathers the output of a run in line_ as UTF-16 and writes it to the handle a whole line at a
 * time as UTF-8. AddCodes turns screen codes into characters and ends the line at a line feed,
 * while AddHostText appends its text as it is. After a failed write nothing more is written;
 * Finish ends a line still open and reports the outcome.
 */
#include "platform/windows/console/plain_record.h"

#include "platform/shared/code_page_437.h"

namespace windows {

std::string Utf8FromWide(const std::wstring& text) {
  std::string utf8;
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() &&
        text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; ++i takes the low half, so the
      // loop does not meet it again.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else if (c < 0x800) {
      utf8 += static_cast<char>(0xC0 | (c >> 6));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      utf8 += static_cast<char>(0xE0 | (c >> 12));
      utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      utf8 += static_cast<char>(0xF0 | (c >> 18));
      utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return utf8;
}

void PlainRecord::EndLine() {
  const std::string bytes = Utf8FromWide(line_) + "\r\n";
  line_.clear();
  DWORD written = 0;
  // failed_ is tested first, so that no later line follows a gap; a short write counts as a
  // failure too.
  if (failed_ ||
      !WriteFile(output_, bytes.data(), static_cast<DWORD>(bytes.size()),
                 &written, nullptr) ||
      written != bytes.size())
    failed_ = true;
}

void PlainRecord::AddCodes(const uint8_t* codes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    // Codes below 0x20 other than line feed and backspace leave no trace in the record.
    const uint8_t code = codes[i];
    if (code == '\n') {
      EndLine();
    } else if (code == '\b') {
      if (!line_.empty()) line_.pop_back();
    } else if (code >= 0x20) {
      char utf8[4];
      const int length = CodePage437ToUtf8(code, utf8);
      uint32_t codePoint = '?';
      DecodeUtf8(std::string_view(utf8, length), 0, codePoint);
      line_ += static_cast<wchar_t>(codePoint);
    }
  }
}

void PlainRecord::AddHostText(const std::wstring& text) { line_ += text; }

bool PlainRecord::Finish() {
  if (!line_.empty()) EndLine();
  return !failed_;
}

}  // namespace windows
