/*
 * Holds a start directory and the path below it open by handle, lists directories, and deletes a
 * file only if it is still the one seen before. Open sets the root as level 0 and its volume as
 * the one allowed; Pin then opens a path level by level, refusing links and other volumes. While
 * levels_ holds those handles, the directories cannot be renamed or removed, so the paths LongPath
 * builds keep their meaning for Identify, DeleteIfSame and a DirectoryListing.
 */
#include "platform/windows/files/host_tree.h"

#include "platform/windows/files/host_errors.h"

namespace windows {
namespace {
// Absent from older mingw-w64 headers: the disposition class that takes
// flags, and the flags (winbase.h in the Windows 10 SDK).
constexpr FILE_INFO_BY_HANDLE_CLASS kFileDispositionInfoEx =
    static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
struct DispositionEx {
  DWORD flags;
};
constexpr DWORD kDispositionDelete = 0x1;
constexpr DWORD kDispositionPosixSemantics = 0x2;

constexpr DWORD kShareAll =
    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Directory handles share everything but deletion: held, they keep the
// directory from being renamed or removed.
constexpr DWORD kShareButDeletion = FILE_SHARE_READ | FILE_SHARE_WRITE;
// The first flag opens a link itself and not its target; the second is needed to open a directory
// at all.
constexpr DWORD kEntryItself =
    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS;

// "C:\DOCS" becomes "\\?\C:\DOCS" and "\\host\share" becomes "\\?\UNC\host\share". The prefix
// lifts the usual length limit and makes Windows take names literally, so the path must be full
// already.
std::wstring LongForm(const std::wstring& full) {
  if (full.compare(0, 4, L"\\\\?\\") == 0) return full;
  if (full.compare(0, 2, L"\\\\") == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& info) {
  FileIdentity identity;
  identity.volume = info.dwVolumeSerialNumber;
  // Windows gives the file number in two halves: high 1 and low 2 make 0x100000002. Together with
  // the volume it tells whether two opens reached the same file.
  identity.index =
      (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  identity.attributes = info.dwFileAttributes;
  return identity;
}

DWORD ReadIdentity(HANDLE handle, FileIdentity& identity) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return GetLastError();
  identity = IdentityOf(info);
  return 0;
}

// Marks the open file for deletion: with POSIX semantics the name goes at
// once, even while another program holds the file open.
DWORD MarkForDeletion(HANDLE handle) {
  DispositionEx posix = {kDispositionDelete | kDispositionPosixSemantics};
  if (SetFileInformationByHandle(handle, kFileDispositionInfoEx, &posix,
                                 sizeof posix))
    return 0;
  const DWORD error = GetLastError();
  // These errors say that the system or the file system does not know the newer call. Any other is
  // a real refusal, which the older call must not be tried against.
  if (error != ERROR_INVALID_PARAMETER && error != ERROR_NOT_SUPPORTED &&
      error != ERROR_INVALID_FUNCTION)
    return error;
  // In this older way the name goes only when the last handle to the file is closed.
  FILE_DISPOSITION_INFO plain = {TRUE};
  if (SetFileInformationByHandle(handle, FileDispositionInfo, &plain,
                                 sizeof plain))
    return 0;
  return GetLastError();
}

// The entry as its directory lists it: some systems show a link only
// there (Wine shows a Linux symbolic link to a directory as a directory
// with the reparse-point attribute in a listing, as a plain directory
// once opened).
DWORD ListedAttributes(const std::wstring& longPath, DWORD& attributes) {
  WIN32_FIND_DATAW data;
  const HANDLE find = FindFirstFileExW(longPath.c_str(), FindExInfoBasic, &data,
                                       FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) return GetLastError();
  FindClose(find);
  attributes = data.dwFileAttributes;
  return 0;
}
}  // namespace

// True for a link, junction or other reparse point, and for a device.
bool HostTree::LeadsElsewhere(DWORD attributes) {
  return (attributes &
          (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) != 0;
}

HostTree::~HostTree() { CloseFrom(0); }

// Closes the levels from this index down, deepest first; levels_ owns its handles.
void HostTree::CloseFrom(size_t level) {
  while (levels_.size() > level) {
    CloseHandle(levels_.back().handle);
    levels_.pop_back();
  }
}

DWORD HostTree::OpenLevel(const std::wstring& longPath, HANDLE& handle) const {
  // With no level held this is the root, which a listing may not show (a drive's root has no
  // entry), so it is checked by its handle alone.
  if (!levels_.empty()) {
    DWORD listed = 0;
    const DWORD error = ListedAttributes(longPath, listed);
    if (error != 0) return error;
    if (LeadsElsewhere(listed)) return kReparsePoint;
  }
  handle = CreateFileW(
      longPath.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
      kShareButDeletion, nullptr, OPEN_EXISTING, kEntryItself, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return GetLastError();
  FileIdentity identity;
  // Checked again on the open handle, which stays with the same directory whatever happens to the
  // name after the listing was read.
  DWORD error = ReadIdentity(handle, identity);
  if (error == 0) {
    if (LeadsElsewhere(identity.attributes)) {
      error = kReparsePoint;
    } else if ((identity.attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      error = kNotAPlainFile;
    } else if (!levels_.empty() && identity.volume != volume_) {
      error = kOtherVolume;
    }
  }
  // The caller gets a handle only with error 0, and then has to close it or put it in levels_.
  if (error != 0) {
    CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
  }
  return error;
}

DWORD HostTree::Open(const std::wstring& fullPath) {
  CloseFrom(0);
  shown_ = fullPath;
  // A drive's root keeps its backslash in Windows's full form; shown
  // paths add their own.
  while (shown_.size() > 1 && shown_.back() == L'\\') shown_.pop_back();
  longRoot_ = LongForm(shown_);
  // "\\?\D:" would name the volume itself; with the backslash it is the root directory.
  if (longRoot_.back() == L':') longRoot_ += L'\\';
  HANDLE handle;
  const DWORD error = OpenLevel(longRoot_, handle);
  if (error != 0) return error;
  FileIdentity identity;
  ReadIdentity(handle, identity);
  volume_ = identity.volume;
  // Level 0 has no name, so names[i] in Pin belongs to levels_[i + 1].
  levels_.push_back({L"", handle});
  return 0;
}

// Adds a backslash only where none stands, since a drive's root already ends in one.
std::wstring HostTree::LongPath(const HostNames& names) const {
  std::wstring path = longRoot_;
  for (const std::wstring& name : names) {
    if (path.back() != L'\\') path += L'\\';
    path += name;
  }
  return path;
}

// Keeps the levels shared with the path held now and opens the rest. With A\B held, a call for A\C
// keeps the root and A, closes B and opens C.
DWORD HostTree::Pin(const HostNames& names) {
  if (levels_.empty()) return ERROR_PATH_NOT_FOUND;
  size_t same = 0;
  while (same < names.size() && same + 1 < levels_.size() &&
         levels_[same + 1].name == names[same])
    ++same;
  CloseFrom(same + 1);
  HostNames path(names.begin(), names.begin() + same);
  // Goes from the top down, so each parent is already held when its child is opened. After an
  // error the levels reached stay held, and the next call starts from them.
  for (size_t i = same; i < names.size(); ++i) {
    path.push_back(names[i]);
    HANDLE handle;
    const DWORD error = OpenLevel(LongPath(path), handle);
    if (error != 0) return error;
    levels_.push_back({names[i], handle});
  }
  return 0;
}

DWORD HostTree::Identify(const std::wstring& longPath,
                         FileIdentity& identity) const {
  // Asks for attributes only and shares everything, so a file in use by another program can
  // usually still be looked at.
  HANDLE handle = CreateFileW(longPath.c_str(), FILE_READ_ATTRIBUTES, kShareAll,
                              nullptr, OPEN_EXISTING, kEntryItself, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return GetLastError();
  const DWORD error = ReadIdentity(handle, identity);
  CloseHandle(handle);
  return error;
}

DWORD HostTree::DeleteIfSame(const std::wstring& longPath,
                             const FileIdentity& shown, bool rehearse) const {
  // The checks and the deletion use this one handle, so the file checked is the file deleted, even
  // if the name is given to another in between.
  HANDLE handle =
      CreateFileW(longPath.c_str(), DELETE | FILE_READ_ATTRIBUTES, kShareAll,
                  nullptr, OPEN_EXISTING, kEntryItself, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return GetLastError();
  FileIdentity now;
  DWORD error = ReadIdentity(handle, now);
  if (error == 0) {
    // Judged by the attributes of this moment: a file made read-only or hidden since it was shown
    // is kept.
    const DWORD a = now.attributes;
    if (now.volume != shown.volume || now.index != shown.index) {
      error = kChangedSinceShown;
    } else if (now.volume != volume_) {
      error = kOtherVolume;
    } else if (LeadsElsewhere(a)) {
      error = kReparsePoint;
    } else if (a & FILE_ATTRIBUTE_DIRECTORY) {
      error = kNotAPlainFile;
    } else if (a & FILE_ATTRIBUTE_READONLY) {
      error = kReadOnly;
    } else if (a & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) {
      error = kHiddenOrSystem;
    } else if (!rehearse) {
      // A rehearsal has gone through the same open, with the right to delete, and the same checks;
      // only this call is left out.
      error = MarkForDeletion(handle);
    }
  }
  CloseHandle(handle);
  return error;
}

DirectoryListing::~DirectoryListing() {
  if (find_ != INVALID_HANDLE_VALUE) FindClose(find_);
}

// Meant for one call per object, as the destructor closes only the handle in find_. The path must
// not be empty.
DWORD DirectoryListing::Start(const std::wstring& longDirectory) {
  std::wstring pattern = longDirectory;
  if (pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
  find_ = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data_,
                           FindExSearchNameMatch, nullptr,
                           FIND_FIRST_EX_LARGE_FETCH);
  if (find_ == INVALID_HANDLE_VALUE) {
    error_ = GetLastError();
    // A directory without a single entry has no "." either (a drive's
    // root): nothing in it, which is no failure.
    if (error_ == ERROR_FILE_NOT_FOUND) error_ = ERROR_NO_MORE_FILES;
    return error_;
  }
  // The call that opened the listing has already filled data_ with the first entry; Next gives
  // that out before it asks for another.
  pending_ = true;
  return 0;
}

bool DirectoryListing::Next(std::wstring& name, DWORD& attributes) {
  for (;;) {
    if (!pending_) {
      if (find_ == INVALID_HANDLE_VALUE) return false;
      if (!FindNextFileW(find_, &data_)) {
        // Read before FindClose, which may change the last error. At the normal end it is
        // ERROR_NO_MORE_FILES, by which the caller tells the end from a failure.
        error_ = GetLastError();
        FindClose(find_);
        find_ = INVALID_HANDLE_VALUE;
        return false;
      }
    }
    pending_ = false;
    const std::wstring found = data_.cFileName;
    // The directory itself and its parent are passed over, or a walk would never get past them.
    if (found == L"." || found == L"..") continue;
    name = found;
    attributes = data_.dwFileAttributes;
    return true;
  }
}

}  // namespace windows
