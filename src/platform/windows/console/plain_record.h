// The record of a run for output that is no console (vume > log.txt, a
// pipe): every line the screen gets, as plain UTF-8 text without colours,
// one line each, ended by CR LF.
#pragma once

#include <stdint.h>
#include <windows.h>

#include <string>

namespace windows {

class PlainRecord {
 public:
  void Open(HANDLE output) { output_ = output; }
  bool IsOpen() const { return output_ != nullptr; }
  void AddCodes(const uint8_t* codes, size_t count);
  void AddHostText(const std::wstring& text);
  // The line begun, ended, as the run ends; false when the record could
  // not be written.
  bool Finish();
  bool failed() const { return failed_; }

 private:
  void EndLine();
  HANDLE output_ = nullptr;
  std::wstring line_;
  bool failed_ = false;
};

// UTF-16 as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf8FromWide(const std::wstring& text);

}  // namespace windows
