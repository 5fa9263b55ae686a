// No command line leads the program outside drive C:. The input is argv
// (words split on NUL), read against a small fixed tree mounted as the
// drive, beside a directory outside it that links inside the drive point
// to. Bytes 1, 2 and 3 in a word stand for the drive's physical path, a
// logical path to it through a symbolic link, and the directory holding
// both, so that paths from the host's root are reachable. Whatever the
// words, a run's new drive root (when the start directory becomes drive
// C:) and its start directory as the DOS side will read it from the tail
// lie beneath the drive's root once every link is resolved; nothing
// crashes.
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/posix/command_line/command_arguments.h"
#include "platform/posix/dos_view/dos_drive.h"
#include "platform/posix/dos_view/dos_path.h"
#include "platform/shared/letter_case.h"

namespace {
constexpr size_t kMostWords = 16;
constexpr char kPhysicalRoot = '\x01';
constexpr char kLogicalRoot = '\x02';
constexpr char kBase = '\x03';

void Require(bool ok) {
  if (!ok) abort();
}

// The fixed trees, made once per process under a fresh temporary folder.
struct Trees {
  std::string base;
  std::string root;  // the drive, with no link on its way
  std::string logical;

  Trees() {
    const char* folder = getenv("TMPDIR");
    std::string pattern =
        std::string(folder ? folder : "/tmp") + "/vume-fuzz-XXXXXX";
    Require(mkdtemp(pattern.data()) != nullptr);
    // The temporary folder itself may be reached through a link.
    char* real = realpath(pattern.c_str(), nullptr);
    Require(real != nullptr);
    base = real;
    free(real);
    root = base + "/drive";
    logical = base + "/logical";
    for (const char* directory :
         {"drive", "drive/docs", "drive/docs/sub", "drive/Case", "drive/CASE",
          "drive/back\\slash", "drive/FOO~1", "drive/projects_old",
          "drive/v1.2", "drive/v1.2/src", "drive/caf\xC3\xA9",
          "drive/a_rather_long_directory_name",
          "drive/a_rather_long_directory_name/another_long_directory",
          "drive/a_rather_long_directory_name/another_long_directory/third",
          "outside", "outside/sub"}) {
      Require(mkdir((base + "/" + directory).c_str(), 0755) == 0);
    }
    for (const char* file : {"drive/a.bak", "drive/docs/b.bak",
                             "drive/notes.txt", "outside/x.bak"}) {
      const int fd =
          open((base + "/" + file).c_str(), O_CREAT | O_WRONLY, 0644);
      Require(fd >= 0);
      close(fd);
    }
    Link("../outside", "drive/link");
    Link(base + "/outside", "drive/abs");
    Link("../../outside", "drive/docs/out");
    Link("..", "drive/docs/up");
    Link("drive", "logical");
  }
  ~Trees() { std::filesystem::remove_all(base); }

  void Link(const std::string& target, const std::string& at) const {
    Require(symlink(target.c_str(), (base + "/" + at).c_str()) == 0);
  }
};

const Trees& FixedTrees() {
  static const Trees trees;
  return trees;
}

std::string Expanded(const std::string& word, const Trees& trees) {
  std::string expanded;
  for (const char c : word) {
    if (c == kPhysicalRoot) {
      expanded += trees.root;
    } else if (c == kLogicalRoot) {
      expanded += trees.logical;
    } else if (c == kBase) {
      expanded += trees.base;
    } else {
      expanded.push_back(c);
    }
  }
  return expanded;
}

std::vector<std::string> Words(const uint8_t* data, size_t size,
                               const Trees& trees) {
  std::vector<std::string> words{"vume"};
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  while (start <= bytes.size() && words.size() <= kMostWords) {
    size_t end = bytes.find('\0', start);
    if (end == std::string::npos) end = bytes.size();
    words.push_back(Expanded(bytes.substr(start, end - start), trees));
    start = end + 1;
  }
  return words;
}

// Whether the host path below root leads beneath root, every link
// resolved. A path that leads nowhere leads nowhere outside either.
bool StaysBeneath(const std::string& root, const std::string& hostPath) {
  const std::string full = hostPath.empty() ? root : root + "/" + hostPath;
  char* resolved = realpath(full.c_str(), nullptr);
  if (resolved == nullptr) return true;
  const std::string real = resolved;
  free(resolved);
  return real == root || real.compare(0, root.size() + 1, root + "/") == 0;
}

// The start directory the DOS side takes from argument 1 of the tail, as
// directory names: the word up to its last "\" or ":", in upper case.
// False when argument 1 names none.
bool TailStartDirectory(const std::string& tail,
                        std::vector<std::string>& directories) {
  const std::string kept = tail.substr(0, kCommandTailCapacity);
  size_t begin = 0;
  while (begin < kept.size() && static_cast<uint8_t>(kept[begin]) <= ' ') {
    ++begin;
  }
  size_t end = begin;
  while (end < kept.size() && static_cast<uint8_t>(kept[end]) > ' ') ++end;
  std::string word = kept.substr(begin, end - begin);
  for (char& c : word) {
    c = static_cast<char>(UpCaseChar(static_cast<uint8_t>(c)));
  }
  const size_t separator = word.find_last_of("\\:");
  if (separator == std::string::npos || word[0] == '/') return false;
  const std::string directory = word[separator] == ':'
                                    ? word.substr(0, separator + 1)
                                    : word.substr(0, separator);
  const std::string pattern = directory + "\\*";
  posix::DosPath path;
  if (!posix::ParseDosPath(pattern.c_str(), path)) return false;
  directories.assign(path.directories.begin(), path.directories.end());
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Trees& trees = FixedTrees();
  const std::vector<std::string> words = Words(data, size, trees);
  std::vector<const char*> argv;
  for (const std::string& word : words) argv.push_back(word.c_str());
  argv.push_back(nullptr);

  posix::DosDrive drive;
  Require(drive.Mount(trees.root.c_str()));
  const posix::DriveLocation location{trees.root, trees.logical};
  const posix::CommandRequest request = posix::TranslateCommandLine(
      static_cast<int>(words.size()), argv.data(), location, drive);
  using Action = posix::CommandRequest::Action;
  using Drive = posix::CommandRequest::Drive;
  if (request.action != Action::kRun) return 0;
  // Where drive C:'s root now stands, below the first one.
  std::string driveRoot;
  if (request.drive == Drive::kMoveTo) {
    Require(StaysBeneath(trees.root, request.driveHostPath));
    Require(drive.MoveRootTo(request.driveHostPath));
    driveRoot = request.driveHostPath;
  }
  if (!request.startNames.empty()) {
    Require(StaysBeneath(trees.root, request.startHostPath));
    drive.names().KnowStartDirectory(request.startNames, request.startHostPath);
  }
  std::vector<std::string> directories;
  std::string hostPath;
  if (TailStartDirectory(request.tail, directories) &&
      drive.names().HostPathOf(
          std::vector<std::string_view>(directories.begin(), directories.end()),
          hostPath) == kDosOk) {
    const bool below = !driveRoot.empty() && !hostPath.empty();
    Require(
        StaysBeneath(trees.root, driveRoot + (below ? "/" : "") + hostPath));
  }
  return 0;
}
