// Drive C: as DOS services: find first, find next and delete over the DOS
// name space and the host tree. One object holds all the drive's state;
// main makes one and installs it, and the Dos* functions the core calls
// forward to it. A test makes a fresh one. The drive decides nothing of
// what a search shows or a deletion takes: the entry rules of files/ do,
// and the removal there takes the file.
#pragma once

#include <stdint.h>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/backend.h"
#include "platform/posix/dos_view/dos_name_space.h"
#include "platform/posix/dos_view/dos_path.h"
#include "platform/posix/dos_view/listing_cache.h"
#include "platform/posix/dos_view/search_table.h"
#include "platform/posix/files/entry_rules.h"
#include "platform/posix/files/host_tree.h"
#include "platform/posix/files/listings_ahead.h"
#include "platform/posix/files/removal.h"
#include "platform/posix/files/shown_files.h"
#include "platform/posix/files/trash_can.h"

namespace posix {
class DosDrive {
 public:
  // The longest name a find record carries.
  static constexpr size_t kNameCapacity = sizeof(FindRecord::name) - 1;

  // The one memo: listings and descriptors a search hands on to the next
  // search of the same directory, listings kept while their directory has
  // not changed, and the translations of the paths the program names next.
  // Off, every search lists its directory anew and every path is
  // translated name by name, as a test that wants each check to run asks.
  enum class Reuse { kOn, kOff };

  explicit DosDrive(Reuse reuse = Reuse::kOn)
      : names_(tree_, kNameCapacity, reuse == Reuse::kOn),
        searches_(tree_, reuse == Reuse::kOn),
        removal_(tree_),
        readAhead_(tree_),
        memo_(reuse == Reuse::kOn) {}
  DosDrive(const DosDrive&) = delete;
  DosDrive& operator=(const DosDrive&) = delete;

  // Makes hostDirectory drive C:; false (and no drive) when it cannot be.
  bool Mount(const char* hostDirectory);
  // Makes the directory at hostPath below the root drive C: instead; false
  // (and no drive) when it cannot be opened.
  bool MoveRootTo(const std::string& hostPath);
  void Unmount();

  HostTree& tree() { return tree_; }
  DosNameSpace& names() { return names_; }

  void SetTransferAddress(FindRecord* record) { transfer_ = record; }
  uint16_t FindFirst(const char* pattern, uint16_t attributes);
  uint16_t FindNext();
  uint16_t DeleteFile(const char* path);

  // Where deletions follow their listings (a batch run) and the memo is
  // on, directory listings are read ahead of the walk by this many worker
  // threads (listings_ahead.h); the walk takes one only where the name it
  // examined still leads to it. 0: none. False when no thread could be
  // made (nothing is then read ahead).
  bool ReadAheadWith(unsigned workers) {
    return workers == 0 || readAhead_.Start(workers);
  }
  // Where the drive's every request waits on a server (FUSE, a network
  // file system), many workers, as most of them wait at any time; none on
  // a local file system, where the walk's own thread does as much work as
  // a worker would spare it.
  unsigned DefaultReadAheadWorkers() const {
    return tree_.RequestsWait() ? kWorkersForWaitingRequests : 0;
  }
  static constexpr unsigned kWorkersForWaitingRequests = 8;
  // A dry run: every deletion runs every check and then, where the file
  // would go, leaves it and answers kDosDeletionRehearsed.
  void RehearseDeletions(bool on) { removal_.Rehearse(on); }
  bool RehearsesDeletions() const { return removal_.Rehearses(); }
  // Deletions follow the listing of their file at once (batch mode): each
  // goes through the descriptor of the search that showed the file, while
  // that search holds it, rather than through its directory opened anew.
  // What goes is still only a file shown, checked by its identity right
  // before the unlink; a directory moved elsewhere meanwhile takes the
  // files shown in it along.
  // The walk then takes each directory's listing from the deletion pass
  // that has just ended there.
  void DeleteThroughSearches(bool on) {
    deleteThroughSearches_ = on;
    searches_.HandOnListings(on);
    shown_.KeepOnlyTheLast(on);
  }
  // The extension the run looks for when the DOS side cannot hold it
  // whole (UTF-8, as typed, without its dot): a pattern whose extension
  // is kExtensionStandIn matches names by it.
  void LookForExtension(std::string hostExtension) {
    hostExtension_ = std::move(hostExtension);
    memo_.patternsRead.clear();
  }
  // Files go to the user's trash at place instead, each checked as a
  // deletion is: kDosMovedToTrash.
  void UseTrash(const TrashPlace& place) { removal_.UseTrash(place); }
  bool UsesTrash() const { return removal_.UsesTrash(); }

  // How paths are shown to the user: shownStart is the start directory as
  // the user knows it (".", "docs", "/home/me/docs"); its DOS path holds
  // startLevels names below C:\ and leads to startHostPath below the root.
  void ShowPathsFrom(std::string shownStart, size_t startLevels,
                     std::string startHostPath);
  // A DOS path as the core writes it (code page 437), as the user is shown
  // it: the shown start, then the real names of the levels below it, in
  // UTF-8. A name that leads to no entry any more shows as its DOS name.
  // Written into shown, whose room a caller that shows many paths keeps.
  void ShownPath(std::string_view dosPath, std::string& shown);

  // What the searches met that a run never takes, each entry once.
  struct LeftBehind {
    // Files a search for files matched that are never deleted: hidden,
    // read-only, links and anything else that is no plain file.
    uint32_t protectedFiles = 0;
    // Directories a search for directories without an extension ("*.")
    // passed over for their extension, which a search for all ("*.*")
    // would have found: the walk enters them with /e.
    uint32_t directoriesWithExtension = 0;
    // Mount points (and directories of other file systems) a search for
    // directories met: never walked.
    uint32_t mountPoints = 0;
  };
  const LeftBehind& leftBehind() const { return left_; }

  // Why the last call failed, once: the host's words ("Permission
  // denied") or the drive's own ("read-only"); empty when it did not fail.
  // A search that ends in a directory whose earlier search broke off gives
  // that search's reason: the program then tells of the directory.
  std::string TakeFailureReason();

 private:
  // What a search makes of one entry it looks at.
  enum class Verdict {
    kShow,
    kExclude,  // its attributes keep it out of this search
    kGone,     // removed since the listing was read
    kFail,
  };

  void ForgetTree();
  uint16_t BeginSearch(std::unique_ptr<Search> search);
  uint16_t OpenSearch(std::unique_ptr<Search> search, OwnedFd fd);
  uint16_t NextMatch(FindRecord& record);
  bool Matches(Search& search, uint32_t position, std::string& shown);
  const NameTable* TableOf(Search& search);
  void ReadPattern(Search& search);
  Verdict Examine(Search& search, uint32_t position, EntryClass& entry,
                  uint8_t& attributes, uint16_t& failure);
  bool IsTheTrash(const Search& search, const std::string& hostName);
  bool ExamineDirectory(const Search& search, int dirFd,
                        const std::string& hostName, HostFacts& facts);
  bool OpenToExamine(const Search& search, const std::string& hostName);
  void CompareSelfInode(const DirectoryListing& listing,
                        const HostFacts& facts);
  // A directory a search is about to list, open on fd.
  struct OpenedDirectory {
    OwnedFd fd;
    // Already read: left by a search that ended, or read ahead.
    bool parked = false;
    // facts were taken after clock, before any of its entries were read.
    bool factsTaken = false;
    // They were taken of its name, before it was opened.
    bool byName = false;
    // Opened from the root to examine it: no facts taken.
    bool openedToExamine = false;
    Timestamp clock;
    HostFacts facts;
  };
  bool ReadListing(const std::string& hostPath,
                   const OpenedDirectory& directory, HostFacts& facts,
                   SharedListing& listing);
  bool TakeReadAhead(const std::string& hostPath, OpenedDirectory& directory);
  void ExamineAheadFor(const Search& search);
  // The walk read the directory at hostPath itself: its subdirectories are
  // read ahead.
  void ExpectSubdirectories(const std::string& hostPath,
                            const DirectoryListing& listing) {
    if (readAhead_.On()) readAhead_.Expect(hostPath, listing);
  }
  void CountIfProtected(const Search& search, const EntryClass& entry);
  void CountIfMountPoint(const Search& search, const EntryClass& entry);
  void CountIfDirectoryWithExtension(Search& search, uint32_t position);
  uint16_t HostEntryOf(const char* path, std::string& hostPath,
                       std::string& hostName);
  void NoteRemoval(Search* search, const RemovalResult& result,
                   const std::string& hostName);
  // A call begins: no reason yet.
  void BeginCall() { failureReason_.clear(); }
  // The DOS error for a search that failed with error, noted with the path.
  uint16_t SearchFailure(int error, const std::string& hostPath);
  // The DOS code of a deletion's result, with its reason kept.
  uint16_t DeletionCode(RemovalResult& result);
  // Whether dosPath names the entry a search showed last.
  bool IsLastShown(std::string_view dosPath) const {
    return memo_.lastShown.known && dosPath == memo_.lastShown.dosPath;
  }
  bool NamesLastShown(std::string_view dosDirectory) const;
  // hostPath as the user is shown it, into shown: from the start
  // directory as the user knows it; false (shown unspecified) when it lies
  // outside the start directory or the start is not yet translated.
  bool ShownFromStart(std::string_view hostPath, std::string& shown) const;

  HostTree tree_;
  DosNameSpace names_;
  SearchTable searches_;
  ShownFiles shown_;
  Removal removal_;
  ListingsAhead readAhead_;
  std::string examinedAheadFor_;  // the pattern files are examined ahead for

  // The entry a search showed last, by the DOS path the program names it
  // with next (the search's directory as its pattern gave it, then the
  // name shown), with the host entry that path stood for then: the path
  // shown, the deletion and the search of the directory that follow need
  // no translation of it.
  struct LastShown {
    bool known = false;
    std::string dosPath;
    std::string hostPath;  // of its directory
    std::string hostName;
  };
  // The directory the last search began in, by the DOS path its pattern
  // gave and the host path that led to: the walk searches each directory
  // right after the deletion pass did, and needs no translation of it.
  struct LastSearched {
    bool known = false;
    std::string dosDirectory;
    std::string hostPath;
  };
  // The patterns searched for last, each read once: a walk uses the same
  // two throughout.
  struct PatternReading {
    std::string pattern;
    HostPattern host;
    bool dotMatches[2] = {false, false};  // whether "." and ".." match
  };
  static constexpr size_t kPatternsKept = 4;
  // The subdirectory a search examined last: the walk searches it next.
  struct ExaminedDirectory {
    bool known = false;
    std::string hostPath;
    // Opened to examine it (then no facts are taken), for the search of
    // it to take over; not open when examined by name.
    OwnedFd fd;
    Timestamp clock;  // read before facts were taken
    HostFacts facts;
  };
  // Whether this file system lists "." with the inode a status of the
  // directory gives, as far as the directories read so far tell.
  enum class SelfInode { kUnknown, kAsStatus, kOther };
  // The host path the start directory's DOS names lead to, as ShownPath
  // last translated them (a path may hold fewer levels than the start).
  struct StartTranslation {
    std::vector<std::string> names;
    std::string hostPath;
  };
  // What the drive remembers only to spare work: none of it ever answers
  // in place of a check a deletion makes. Off (Reuse::kOff), nothing is
  // kept here.
  struct Memo {
    explicit Memo(bool reuse) : on(reuse) {}
    const bool on;
    ListingCache listings;
    LastShown lastShown;
    LastSearched lastSearched;
    std::vector<PatternReading> patternsRead;
    ExaminedDirectory examined;
    SelfInode selfInode = SelfInode::kUnknown;
    std::optional<StartTranslation> startHost;
    void Forget();
    void ForgetExamined() {
      examined.fd.Reset();
      examined.known = false;
    }
  };
  Memo memo_;

  // Kept: every search parses its pattern, every line shown joins a path.
  DosPath parsedPattern_;
  std::string hostPathScratch_;
  // The directories whose search failed from its start, with the error:
  // every later search of one fails alike. The program takes a pass whose
  // first search fails for one that found nothing, and counts the
  // directory as passed over when the walk's search of it fails too, so
  // that search must not succeed where the pass's failed (a failure that
  // came and went). A rule, not a memo: it holds with Reuse::kOff too.
  struct Failure {
    uint16_t code;
    std::string reason;
  };
  std::unordered_map<std::string, Failure> failedSearches_;
  // Why a search of the directory at a host path broke off after its start.
  std::unordered_map<std::string, std::string> brokenSearches_;
  FindRecord* transfer_ = nullptr;
  std::string failureReason_;
  std::string shownStart_ = ".";
  size_t startLevels_ = 0;
  bool deleteThroughSearches_ = false;
  std::string hostExtension_;
  LeftBehind left_;
};

// The drive the Dos* functions use; null for none (every call fails).
void InstallDosDrive(DosDrive* drive);
DosDrive* InstalledDrive();
}  // namespace posix
