/*
 * Answers find first, find next and delete over a host directory tree, giving the caller code page
 * 437 names and keeping the real ones. FindFirst puts a listing in a slot of searches_ and the
 * slot's number in the transfer record; FindNext reads the number back, and both leave it to
 * Advance to find the next match. Advance notes a plain file it returns in shown_, and DeleteFile
 * takes only that file. Mount and SetTransferAddress therefore come before a search, and a file is
 * deleted before the search moves on to another match.
 */
#include "platform/windows/dos_view/dos_drive.h"

#include <string.h>

#include <utility>

#include "platform/shared/found_entry.h"
#include "platform/windows/dos_view/extension_match.h"
#include "platform/windows/files/host_errors.h"

namespace windows {
namespace {
// An entry with one of these bits is returned only to a search that asked for that bit.
constexpr uint8_t kMatchedOnlyOnRequest =
    kAttrHidden | kAttrSystem | kAttrDirectory | kAttrVolumeLabel;
// An entry listed with one of these bits is not noted in shown_, so DeleteFile refuses it.
constexpr uint8_t kNeverShown = kMatchedOnlyOnRequest | kAttrReadOnly;
// Windows gives these attributes the same bit values as DOS, all within one byte, so masking is
// the whole conversion.
constexpr DWORD kCarriedAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
    FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_ARCHIVE;
constexpr char kMarker[4] = {'W', 'I', 'N', '\0'};

// The search state a record carries between find first and find next: a
// slot of the drive's table.
struct RecordState {
  char marker[4];
  uint32_t slot;
};
// The state is copied as raw bytes into the caller's record and must not run past its field.
static_assert(sizeof(RecordState) <= sizeof(FindRecord::searchState));

bool IsDriveC(const std::string& path) {
  return path.size() >= 2 && (path[0] == 'C' || path[0] == 'c') &&
         path[1] == ':';
}

// "C:\DOCS\A.BAK" gives "DOCS" and "A.BAK"; "C:" gives nothing, and doubled or trailing
// backslashes add no empty part.
std::vector<std::string> PartsOf(const std::string& dosPath) {
  std::vector<std::string> parts;
  size_t start = 2;  // after "C:"
  while (start < dosPath.size()) {
    size_t end = dosPath.find('\\', start);
    if (end == std::string::npos) end = dosPath.size();
    if (end > start) parts.push_back(dosPath.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The one character shown for one that would act on the console.
wchar_t Showable(wchar_t c) {
  return c < L' ' || (c >= 0x7F && c < 0xA0) ? L'\xFFFD' : c;
}
}  // namespace

// dosDirectory is the key under which forms_ keeps its aliases; directory holds the same path in
// real names, for the tree.
struct DosDrive::Search {
  std::string dosDirectory;
  HostNames directory;
  DirectoryListing listing;
  std::wstring extension;
  uint16_t attributes = 0;
};

// Defined here, where Search is complete, because searches_ owns its elements through unique_ptr.
DosDrive::DosDrive() = default;
DosDrive::~DosDrive() = default;

DWORD DosDrive::Mount(const std::wstring& fullStart) {
  shownStart_ = fullStart;
  // ShownPath puts a backslash before each part, so "D:\" is kept as "D:".
  while (shownStart_.size() > 1 && shownStart_.back() == L'\\')
    shownStart_.pop_back();
  return tree_.Open(fullStart);
}

std::string DosDrive::TakeFailureReason() {
  std::string reason;
  reason.swap(reason_);
  return reason;
}

uint16_t DosDrive::Fail(DWORD error) {
  reason_ = ReasonOf(error);
  return DosCodeOf(error);
}

bool DosDrive::Resolve(const std::string& dosDirectory,
                       HostNames& names) const {
  if (!IsDriveC(dosDirectory)) return false;
  std::string parent = dosDirectory.substr(0, 2);
  // An alias has a meaning only within its directory, so each part is looked up under the DOS path
  // of its parent, which grows from "C:" to "C:\DOCS" and so on.
  for (const std::string& part : PartsOf(dosDirectory)) {
    std::wstring name;
    if (!forms_.NameOf(parent, part, name)) return false;
    names.push_back(name);
    parent += "\\" + part;
  }
  return true;
}

std::wstring DosDrive::ShownPath(const std::string& dosPath) const {
  if (!IsDriveC(dosPath)) return WideFromCodePage437(dosPath);
  std::wstring shown = shownStart_;
  std::string parent = dosPath.substr(0, 2);
  for (const std::string& part : PartsOf(dosPath)) {
    std::wstring name;
    // Unlike Resolve, an alias never handed out does not fail here; it is shown as it stands.
    if (!forms_.NameOf(parent, part, name)) name = WideFromCodePage437(part);
    shown += L'\\';
    for (const wchar_t c : name) shown += Showable(c);
    parent += "\\" + part;
  }
  if (dosPath.back() == '\\') shown += L'\\';
  return shown;
}

uint8_t DosDrive::DosAttribute(const Search& search, const std::wstring& name,
                               DWORD attributes) {
  uint8_t dos = static_cast<uint8_t>(attributes & kCarriedAttributes);
  // A reparse point, a device: nothing vume enters or deletes.
  if (HostTree::LeadsElsewhere(attributes)) return dos | kAttrSystem;
  // A file the pass may show is looked at itself: what it is now, on
  // which volume, is what a deletion later compares with.
  if ((dos & kNeverShown) != 0 || (search.attributes & kAttrDirectory) != 0)
    return dos;
  // Only a search that did not ask for directories gets here, so a file met in a directory pass
  // cannot be deleted on the strength of it.
  HostNames path = search.directory;
  path.push_back(name);
  Shown shown;
  shown.longPath = tree_.LongPath(path);
  // A file that cannot be opened for a look counts as a system file, which hides it from searches
  // that do not ask for those.
  if (tree_.Identify(shown.longPath, shown.identity) != 0) return kAttrSystem;
  const DWORD now = shown.identity.attributes;
  if (HostTree::LeadsElsewhere(now) || (now & FILE_ATTRIBUTE_DIRECTORY) ||
      shown.identity.volume != tree_.Volume())
    return dos | kAttrSystem;
  shown.directory = search.directory;
  // dosPath is still empty, and DeleteFile refuses the entry until Advance fills it in for a file
  // really returned.
  shown_ = shown;
  return static_cast<uint8_t>(now & kCarriedAttributes);
}

uint16_t DosDrive::Advance(uint32_t slot) {
  Search& search = *searches_[slot];
  std::wstring name;
  DWORD attributes = 0;
  while (search.listing.Next(name, attributes)) {
    if (!ExtensionMatches(search.extension, name)) continue;
    // From here on the file returned before can no longer be deleted.
    shown_ = Shown{};
    const uint8_t dos = DosAttribute(search, name, attributes);
    if ((dos & kMatchedOnlyOnRequest & ~search.attributes) != 0) continue;
    const std::string form = forms_.FormOf(search.dosDirectory, name);
    DescribeFoundEntry(*transfer_, dos, form);
    if (!shown_.longPath.empty())
      shown_.dosPath = search.dosDirectory + "\\" + form;
    return kDosOk;
  }
  // The error lives in the search, so it is read before the slot is freed for a later FindFirst.
  const DWORD error = search.listing.error();
  searches_[slot].reset();
  return error == ERROR_NO_MORE_FILES ? kDosNoMoreFiles : Fail(error);
}

uint16_t DosDrive::FindFirst(const char* pattern, uint16_t attributes) {
  if (!tree_.IsOpen() || transfer_ == nullptr) return kDosPathNotFound;
  const std::string text = pattern;
  // "C:\DOCS\*.BAK" splits into the directory "C:\DOCS" and the extension "BAK".
  const size_t separator = text.rfind('\\');
  if (separator == std::string::npos) return kDosPathNotFound;
  const std::string last = text.substr(separator + 1);
  // The core asks for every name with one extension: "*.EXT".
  if (last.compare(0, 2, "*.") != 0) return kDosNoMoreFiles;
  auto search = std::make_unique<Search>();
  search->dosDirectory = text.substr(0, separator);
  search->extension = WideFromCodePage437(last.substr(2));
  search->attributes = attributes;
  if (!Resolve(search->dosDirectory, search->directory))
    return kDosPathNotFound;
  // The directories of the path are held open before the listing starts, so none can be renamed
  // under it.
  const DWORD pinned = tree_.Pin(search->directory);
  if (pinned != 0) return Fail(pinned);
  const DWORD listed = search->listing.Start(tree_.LongPath(search->directory));
  if (listed == ERROR_NO_MORE_FILES) return kDosNoMoreFiles;
  if (listed != 0) return Fail(listed);
  // The first free slot is used again. Each running search has its own, so one begun in a
  // subdirectory leaves the outer one intact.
  uint32_t slot = 0;
  while (slot < searches_.size() && searches_[slot]) ++slot;
  if (slot == searches_.size()) searches_.emplace_back();
  searches_[slot] = std::move(search);
  RecordState state;
  memcpy(state.marker, kMarker, sizeof kMarker);
  state.slot = slot;
  memcpy(transfer_->searchState, &state, sizeof state);
  return Advance(slot);
}

uint16_t DosDrive::FindNext() {
  if (transfer_ == nullptr) return kDosNoMoreFiles;
  RecordState state;
  memcpy(&state, transfer_->searchState, sizeof state);
  // A record FindFirst did not fill, or one whose search has ended, simply has no more files.
  if (memcmp(state.marker, kMarker, sizeof kMarker) != 0 ||
      state.slot >= searches_.size() || !searches_[state.slot])
    return kDosNoMoreFiles;
  // Another search may have moved the pinned path elsewhere in the meantime.
  const DWORD pinned = tree_.Pin(searches_[state.slot]->directory);
  if (pinned != 0) {
    searches_[state.slot].reset();
    return Fail(pinned);
  }
  return Advance(state.slot);
}

uint16_t DosDrive::DeleteFile(const char* path) {
  // A file shown is asked about, and deleted, once.
  Shown shown;
  // Taken out before the checks, so even a refused call uses the file up and a second one gets
  // kNotAmongShown.
  std::swap(shown, shown_);
  if (shown.dosPath.empty() || shown.dosPath != path)
    return Fail(kNotAmongShown);
  DWORD error = tree_.Pin(shown.directory);
  if (error == 0)
    error = tree_.DeleteIfSame(shown.longPath, shown.identity, rehearse_);
  if (error != 0) return Fail(error);
  return rehearse_ ? kDosDeletionRehearsed : kDosOk;
}

}  // namespace windows
