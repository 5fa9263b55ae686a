#include "platform/posix/files/listings_ahead.h"

#include <dirent.h>
#include <pthread.h>
#include <signal.h>

#include <iterator>
#include <utility>

#include "platform/posix/files/host_name.h"

namespace posix {
namespace {
void* RunWorker(void* listings) {
  static_cast<ListingsAhead*>(listings)->WorkUntilStopped();
  return nullptr;
}

// Whether the walk could search the entry at index of listing: a directory
// not hidden.
bool MayBeSearched(const DirectoryListing& listing, size_t index) {
  return listing.types[index] == DT_DIR && listing.names[index][0] != '.';
}
}  // namespace

bool ListingsAhead::Start(unsigned count) {
  // Every signal stays with the run's own threads: the workers are made
  // with all of them blocked.
  sigset_t all, saved;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &saved);
  for (unsigned made = 0; made < count; ++made) {
    pthread_t thread;
    if (pthread_create(&thread, nullptr, RunWorker, this) != 0) break;
    threads_.push_back(thread);
  }
  pthread_sigmask(SIG_SETMASK, &saved, nullptr);
  return On();
}

void ListingsAhead::Forget() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (Order::iterator at = order_.begin(); at != order_.end();) {
    at = Drop(at);
  }
  // A dropped read leaves the list when its worker lets it go.
  readWaits_.wait(lock, [&] { return order_.empty(); });
}

void ListingsAhead::Stop() {
  Forget();
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
  }
  workWaits_.notify_all();
  for (const pthread_t thread : threads_) pthread_join(thread, nullptr);
  threads_.clear();
  stopped_ = false;
}

void ListingsAhead::Expect(const std::string& hostPath,
                           const DirectoryListing& listing) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (stopped_) return;
    InsertSubdirectories(order_.begin(), hostPath, listing);
  }
  workWaits_.notify_all();
}

// Names the subdirectories of the directory at hostPath, in their
// listing's order, before the directory at before; each path once.
void ListingsAhead::InsertSubdirectories(Order::iterator before,
                                         const std::string& hostPath,
                                         const DirectoryListing& listing) {
  for (size_t index = 0; index < listing.names.size(); ++index) {
    if (!MayBeSearched(listing, index)) continue;
    std::string path = JoinedHostPath(hostPath, listing.names[index]);
    if (byPath_.count(path) != 0) continue;
    const Order::iterator named =
        order_.insert(before, Directory{path, State::kWaiting, {}, false});
    byPath_.emplace(std::move(path), named);
  }
}

void ListingsAhead::WorkUntilStopped() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    Order::iterator next = order_.end();
    workWaits_.wait(lock, [&] {
      if (stopped_) return true;
      if (full_) return false;
      next = order_.begin();
      while (next != order_.end() && next->state != State::kWaiting) ++next;
      return next != order_.end();
    });
    if (stopped_) return;
    next->state = State::kReading;
    if (++held_ == kHeld) full_ = true;
    const std::string hostPath = next->hostPath;
    const std::shared_ptr<const NameTest> examines = examines_;
    lock.unlock();
    DirectoryAhead ahead;
    const bool read = Read(hostPath, examines.get(), ahead);
    lock.lock();
    if (next->dropped) {
      order_.erase(next);
      LetGo(0);
      readWaits_.notify_all();
      continue;
    }
    next->ahead = std::move(ahead);
    next->state = read ? State::kRead : State::kFailed;
    if (read) {
      names_ += NamesOf(*next);
      if (names_ >= kNamesHeld) full_ = true;
      InsertSubdirectories(std::next(next), hostPath, *next->ahead.listing);
      // Other workers may be waiting for a directory to read.
      if (threads_.size() > 1) workWaits_.notify_all();
    } else {
      LetGo(0);
    }
    readWaits_.notify_all();
  }
}

void ListingsAhead::ExamineFilesMatching(NameTest matches) {
  const std::lock_guard<std::mutex> lock(mutex_);
  examines_ = std::make_shared<const NameTest>(std::move(matches));
}

// As the walk reads a directory: opened from the root, its facts taken
// after the clock was read, then its entries; then the files a search
// will show examined, as it examines them.
bool ListingsAhead::Read(const std::string& hostPath, const NameTest* examines,
                         DirectoryAhead& ahead) {
  ahead.fd = tree_.OpenDirectory(hostPath);
  if (!ahead.fd.IsOpen()) return false;
  ahead.clock = tree_.ClockNow();
  ahead.listing = std::make_shared<DirectoryListing>();
  if (!tree_.OpenFacts(ahead.fd.get(), ahead.facts) ||
      !tree_.ListDirectory(ahead.fd.get(), *ahead.listing)) {
    return false;
  }
  DirectoryListing& listing = *ahead.listing;
  NoteWhoseInodes(listing, ahead.facts);
  for (uint32_t index = 0; examines != nullptr && index < listing.names.size();
       ++index) {
    HostFacts facts;
    if (listing.types[index] == DT_REG && (*examines)(listing.names[index]) &&
        tree_.SettledEntryFacts(ahead.fd.get(), listing.names[index], facts)) {
      listing.examinedAhead.emplace_back(index, facts);
    }
  }
  return true;
}

bool ListingsAhead::Take(const std::string& hostPath, DirectoryAhead& ahead) {
  std::unique_lock<std::mutex> lock(mutex_);
  const auto found = byPath_.find(hostPath);
  if (found == byPath_.end()) return false;
  const Order::iterator taken = found->second;
  for (Order::iterator at = order_.begin(); at != taken;) {
    at = Drop(at);
  }
  readWaits_.wait(lock, [&] { return taken->state != State::kReading; });
  const bool read = taken->state == State::kRead;
  if (read) {
    LetGo(NamesOf(*taken));
    ahead = std::move(taken->ahead);
  }
  byPath_.erase(taken->hostPath);
  order_.erase(taken);
  return read;
}

size_t ListingsAhead::NamesOf(const Directory& directory) const {
  return directory.ahead.listing ? directory.ahead.listing->names.size() : 0;
}

// One directory held, with names in its listing, is let go; reading ahead
// resumes once few are left.
void ListingsAhead::LetGo(size_t names) {
  --held_;
  names_ -= names;
  if (full_ && held_ <= kResumeAt && names_ <= kNamesHeld / 2) {
    full_ = false;
    workWaits_.notify_all();
  }
}

// Drops the directory at at, which the walk passed by; the one after it.
ListingsAhead::Order::iterator ListingsAhead::Drop(Order::iterator at) {
  if (at->dropped) return std::next(at);
  byPath_.erase(at->hostPath);
  if (at->state == State::kReading) {
    // Its worker lets it go once the read ends.
    at->dropped = true;
    return std::next(at);
  }
  if (at->state == State::kRead) LetGo(NamesOf(*at));
  return order_.erase(at);
}
}  // namespace posix
