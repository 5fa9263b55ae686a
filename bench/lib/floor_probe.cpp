// The floor of a batch clean: only the system calls one needs, with no
// other work around them, so the bench can show how much of a tool's time
// the calls themselves take. It deletes every plain file whose name ends
// in ".bak" in any letter case below the current directory and prints
// each path deleted, as `find . -iname '*.bak' -print -delete` does on
// the bench's trees (which hold no links, hidden or read-only files).
//
//   floor_probe bare     each directory opened from its parent's
//                        descriptor, each file unlinked by name: the least
//                        any tool does
//   floor_probe guarded  what vume keeps for every deletion: each
//                        directory opened from the start directory,
//                        never through a link or into another mount, and
//                        each file's identity (device, inode, birth time)
//                        taken when shown and checked again right before
//                        its unlink
//
// A measuring probe for trees the bench made, never a tool for real ones.
#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {
constexpr unsigned kStatusWanted = STATX_TYPE | STATX_MODE | STATX_INO |
                                   STATX_CTIME | STATX_MTIME | STATX_BTIME;
constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool guarded = false;
int startFd = -1;

// Standard output in blocks, as both tools write it when redirected.
class Output {
 public:
  ~Output() { Flush(); }
  void Line(const std::string& directory, const char* name) {
    const size_t length = directory.size() + strlen(name) + 2;
    if (used_ + length > sizeof buffer_) Flush();
    if (!directory.empty()) {
      Append(directory.data(), directory.size());
      Append("/", 1);
    }
    Append(name, strlen(name));
    Append("\n", 1);
  }
  void Flush() {
    if (used_ > 0 && write(STDOUT_FILENO, buffer_, used_) < 0) _exit(2);
    used_ = 0;
  }

 private:
  void Append(const char* bytes, size_t count) {
    if (count > sizeof buffer_ - used_) {
      Flush();
      if (count > sizeof buffer_ && write(STDOUT_FILENO, bytes, count) < 0) {
        _exit(2);
      }
      if (count > sizeof buffer_) return;
    }
    memcpy(buffer_ + used_, bytes, count);
    used_ += count;
  }
  char buffer_[1 << 16];
  size_t used_ = 0;
};

Output output;

bool EndsInBak(const char* name) {
  const size_t length = strlen(name);
  return length >= 4 && name[length - 4] == '.' &&
         (name[length - 3] | 0x20) == 'b' && (name[length - 2] | 0x20) == 'a' &&
         (name[length - 1] | 0x20) == 'k';
}

bool SameEntry(const struct statx& a, const struct statx& b) {
  return a.stx_dev_major == b.stx_dev_major &&
         a.stx_dev_minor == b.stx_dev_minor && a.stx_ino == b.stx_ino &&
         a.stx_btime.tv_sec == b.stx_btime.tv_sec &&
         a.stx_btime.tv_nsec == b.stx_btime.tv_nsec;
}

int StatusOf(int dirFd, const char* name, struct statx& status) {
  return statx(dirFd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
               kStatusWanted, &status);
}

int OpenDirectory(int parentFd, const std::string& path, const char* name) {
  if (!guarded) return openat(parentFd, name, kDirectoryFlags);
  struct open_how how = {};
  how.flags = kDirectoryFlags;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS |
                RESOLVE_NO_XDEV;
  return static_cast<int>(
      syscall(SYS_openat2, startFd, path.c_str(), &how, sizeof how));
}

void DeleteFile(int dirFd, const std::string& path, const char* name) {
  struct statx shown;
  if (guarded &&
      (StatusOf(dirFd, name, shown) != 0 || !S_ISREG(shown.stx_mode))) {
    return;
  }
  output.Line(path, name);
  struct statx now;
  if (guarded && (StatusOf(dirFd, name, now) != 0 || !SameEntry(shown, now))) {
    return;
  }
  unlinkat(dirFd, name, 0);
}

// The whole listing first, then its files, then its subdirectories.
void Clean(int dirFd, const std::string& path) {
  alignas(struct dirent64) char buffer[32 * 1024];
  std::vector<std::string> files;
  std::vector<std::string> directories;
  for (;;) {
    const long got = syscall(SYS_getdents64, dirFd, buffer, sizeof buffer);
    if (got <= 0) break;
    for (long at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
      at += entry->d_reclen;
      const char* name = entry->d_name;
      if (entry->d_type == DT_DIR) {
        if (strcmp(name, ".") != 0 && strcmp(name, "..") != 0) {
          directories.emplace_back(name);
        }
      } else if (entry->d_type == DT_REG && EndsInBak(name)) {
        files.emplace_back(name);
      }
    }
  }
  for (const std::string& file : files) DeleteFile(dirFd, path, file.c_str());
  for (const std::string& directory : directories) {
    const std::string below = path.empty() ? directory : path + "/" + directory;
    const int fd = OpenDirectory(dirFd, below, directory.c_str());
    if (fd < 0) continue;
    Clean(fd, below);
    close(fd);
  }
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 ||
      (strcmp(argv[1], "bare") != 0 && strcmp(argv[1], "guarded") != 0)) {
    fprintf(stderr, "usage: floor_probe bare|guarded\n");
    return 2;
  }
  guarded = strcmp(argv[1], "guarded") == 0;
  startFd = open(".", kDirectoryFlags);
  if (startFd < 0) return 1;
  Clean(startFd, "");
  output.Flush();
  return 0;
}
