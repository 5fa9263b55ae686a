// The host side of the drive: the start directory and the tree below it
// as Windows has it, knowing nothing of DOS. Every directory vume works in
// is opened level by level from the start without following a reparse
// point (symbolic link, junction, mount point), checked to be on the
// start's volume, and held open without sharing deletion, so no level can
// be renamed or replaced while vume lists or deletes in it. A file is
// deleted only through a handle opened on the entry itself, after its
// file ID and attributes were compared with those it had when shown.
#pragma once

#include <stdint.h>
#include <windows.h>

#include <string>
#include <vector>

namespace windows {

struct FileIdentity {
  DWORD volume = 0;
  uint64_t index = 0;
  DWORD attributes = 0;
};

// The names of a directory below the start, level by level.
using HostNames = std::vector<std::wstring>;

class HostTree {
 public:
  HostTree() = default;
  ~HostTree();
  HostTree(const HostTree&) = delete;
  HostTree& operator=(const HostTree&) = delete;

  // fullPath: the start directory as GetFullPathNameW gives it. 0, or the
  // error that kept it from being opened as a directory.
  DWORD Open(const std::wstring& fullPath);
  bool IsOpen() const { return !levels_.empty(); }
  // The start as Windows shows it, without a trailing backslash ("V:" for
  // a drive's root, "C:\Users\me").
  const std::wstring& Shown() const { return shown_; }
  // The volume serial number of the start's volume.
  DWORD Volume() const { return volume_; }

  // Holds every level from the start down to names; 0 or the error
  // (kReparsePoint, kOtherVolume, kNotAPlainFile, or the system's).
  DWORD Pin(const HostNames& names);
  // The \\?\ form of the path of names below the start, which reaches
  // past MAX_PATH.
  std::wstring LongPath(const HostNames& names) const;

  // The entry at longPath itself, never what a reparse point leads to.
  DWORD Identify(const std::wstring& longPath, FileIdentity& identity) const;
  // Deletes the entry at longPath when it is still the plain file shown
  // (same volume and file ID, not read-only, hidden, system, a directory
  // or a reparse point), through the handle it checked: POSIX semantics
  // where the system has them. rehearse: every check, no deletion. 0 or
  // the error.
  DWORD DeleteIfSame(const std::wstring& longPath, const FileIdentity& shown,
                     bool rehearse) const;
  // What makes a listed entry no plain file or directory of this tree.
  static bool LeadsElsewhere(DWORD attributes);

 private:
  struct Level {
    std::wstring name;
    HANDLE handle;
  };
  DWORD OpenLevel(const std::wstring& longPath, HANDLE& handle) const;
  void CloseFrom(size_t level);

  std::wstring longRoot_;
  std::wstring shown_;
  DWORD volume_ = 0;
  std::vector<Level> levels_;  // [0] is the start itself
};

// A directory's entries as FindFirstFileExW lists them (basic information,
// large fetches), "." and ".." left out.
class DirectoryListing {
 public:
  DirectoryListing() = default;
  ~DirectoryListing();
  DirectoryListing(const DirectoryListing&) = delete;
  DirectoryListing& operator=(const DirectoryListing&) = delete;
  // 0, ERROR_NO_MORE_FILES for an empty directory, or the error.
  DWORD Start(const std::wstring& longDirectory);
  // The next entry; false at the end (error() then tells whether it was
  // the end or a failure).
  bool Next(std::wstring& name, DWORD& attributes);
  DWORD error() const { return error_; }

 private:
  HANDLE find_ = INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAW data_{};
  bool pending_ = false;
  DWORD error_ = 0;
};

}  // namespace windows
