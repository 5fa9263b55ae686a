// The start directory seen as drive C: by the core: find first and find
// next over the host's listings with the search state kept in the
// caller's record, deletion of the very file shown, and the Windows path
// every DOS path stands for.
#pragma once

#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/windows/dos_view/name_forms.h"
#include "platform/windows/files/host_tree.h"

namespace windows {

class DosDrive {
 public:
  DosDrive();
  ~DosDrive();
  DosDrive(const DosDrive&) = delete;
  DosDrive& operator=(const DosDrive&) = delete;

  // fullStart: the start directory, as GetFullPathNameW makes it. 0, or
  // the error that leaves the drive without a tree: every search then
  // fails, as for a directory that does not exist.
  DWORD Mount(const std::wstring& fullStart);
  // A dry run: every deletion checked as if it were made, none made.
  void RehearseDeletions(bool rehearse) { rehearse_ = rehearse; }

  void SetTransferAddress(FindRecord* record) { transfer_ = record; }
  uint16_t FindFirst(const char* pattern, uint16_t attributes);
  uint16_t FindNext();
  uint16_t DeleteFile(const char* path);
  // The host's words for the last call that failed, once.
  std::string TakeFailureReason();

  // The path a DOS path of this drive ("C:\DOCS\A.BAK") stands for, as
  // Windows shows it, with the real names.
  std::wstring ShownPath(const std::string& dosPath) const;

 private:
  struct Search;
  struct Shown {
    std::string dosPath;  // empty: nothing shown that may go
    HostNames directory;
    std::wstring longPath;
    FileIdentity identity;
  };
  bool Resolve(const std::string& dosDirectory, HostNames& names) const;
  uint16_t Advance(uint32_t slot);
  uint16_t Fail(DWORD error);
  uint8_t DosAttribute(const Search& search, const std::wstring& name,
                       DWORD attributes);

  HostTree tree_;
  std::wstring shownStart_;
  NameForms forms_;
  bool rehearse_ = false;
  FindRecord* transfer_ = nullptr;
  std::vector<std::unique_ptr<Search>> searches_;
  Shown shown_;
  std::string reason_;
};

}  // namespace windows
