// Directory listings read ahead of a batch walk on worker threads. The
// walk names each directory it lists; the subdirectories in that listing
// are read ahead in the order the walk will most likely search them (a
// directory's subdirectories right after it, depth first), and so are the
// subdirectories of each directory read ahead. Reading one ahead does what
// the walk would do itself: open it from the root (through no link, into
// no other mount, nowhere above the root), take its facts, then read its
// entries, and examine the files the walk will show. Nothing here deletes or
// decides anything: the walk takes a directory read ahead only where it is
// still the entry its name leads to, and its listing only while the directory's
// times are still those taken before the read.
//
// Bounded: at most kHeld directories are open here at once (read ahead and
// not yet taken, or being read), holding about kNamesHeld names at most;
// the walk's passing one by drops every one before it that it never took.
#pragma once

#include <pthread.h>
#include <stddef.h>
#include <stdint.h>

#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/posix/files/directory_listing.h"
#include "platform/posix/files/host_facts.h"
#include "platform/posix/files/host_tree.h"
#include "platform/posix/files/owned_fd.h"

namespace posix {
// One directory as the read-ahead left it.
struct DirectoryAhead {
  OwnedFd fd;
  Timestamp clock;  // read before facts were taken
  HostFacts facts;  // of fd, taken before its entries were read
  std::shared_ptr<DirectoryListing> listing;
};

class ListingsAhead {
 public:
  static constexpr size_t kHeld = 32;
  // Once kHeld are held, reading ahead waits until the walk has taken
  // enough that this many are left: the threads then meet once in a while
  // rather than at every directory.
  static constexpr size_t kResumeAt = kHeld / 2;
  // Names held in listings read ahead, at most about: a directory of more
  // is still read, alone, as the walk would read it anyway.
  static constexpr size_t kNamesHeld = 256 * 1024;

  explicit ListingsAhead(HostTree& tree) : tree_(tree) {}
  ListingsAhead(const ListingsAhead&) = delete;
  ListingsAhead& operator=(const ListingsAhead&) = delete;
  ~ListingsAhead() { Stop(); }

  // Starts count worker threads; false when none could be made (nothing
  // is then read ahead).
  bool Start(unsigned count);
  bool On() const { return !threads_.empty(); }
  // The walk read the directory at hostPath ("" for the root) itself: its
  // subdirectories are read ahead before any directory named earlier.
  void Expect(const std::string& hostPath, const DirectoryListing& listing);
  // The directory at hostPath, read ahead, into ahead (waiting while it is
  // being read); false when it was not read ahead, or could not be (the
  // walk then reads it itself). Every directory named before it that the
  // walk has not taken is dropped.
  bool Take(const std::string& hostPath, DirectoryAhead& ahead);
  // The files of each directory read ahead whose names pass matches (the
  // files the walk's searches for files will show) are examined there too,
  // as such a search would examine them.
  using NameTest = std::function<bool(std::string_view hostName)>;
  void ExamineFilesMatching(NameTest matches);
  // Every directory named is dropped, once reads under way have ended (the
  // tree is about to change).
  void Forget();
  // Nothing more is read ahead; reads under way are waited for.
  void Stop();
  // A worker thread's whole life.
  void WorkUntilStopped();

 private:
  enum class State { kWaiting, kReading, kRead, kFailed };
  struct Directory {
    std::string hostPath;
    State state = State::kWaiting;
    DirectoryAhead ahead;
    // Passed by while being read: its worker lets it go.
    bool dropped = false;
  };
  using Order = std::list<Directory>;

  bool Read(const std::string& hostPath, const NameTest* examines,
            DirectoryAhead& ahead);
  void InsertSubdirectories(Order::iterator before, const std::string& hostPath,
                            const DirectoryListing& listing);
  Order::iterator Drop(Order::iterator at);
  size_t NamesOf(const Directory& directory) const;
  void LetGo(size_t names);

  HostTree& tree_;
  std::vector<pthread_t> threads_;
  std::mutex mutex_;
  std::condition_variable workWaits_;  // for a directory to read, or room
  std::condition_variable readWaits_;  // for a read to end
  // Guarded by mutex_: the directories named, in the order the walk will
  // most likely search them, each once by its path.
  Order order_;
  std::unordered_map<std::string, Order::iterator> byPath_;
  size_t held_ = 0;   // directories being read, or read and not taken
  size_t names_ = 0;  // in the listings read and not taken
  // kHeld directories or kNamesHeld names were held, and no more than
  // kResumeAt and half the names since.
  bool full_ = false;
  std::shared_ptr<const NameTest>
      examines_;  // kHeld were held, and no more than kResumeAt since
  bool stopped_ = false;
};
}  // namespace posix
