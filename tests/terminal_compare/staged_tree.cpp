/*
 * Maps a scenario's DOS paths onto a Linux tree and back. StageDrive must have filled root before
 * the two walks over it mean anything: one lists entries with the scenario's attributes, the other
 * reads the attributes from the host files themselves. Both walks strip a leading dot from a host
 * name, which undoes what HostPath adds for a hidden entry. The listings are plain text lines, so
 * both sides must agree on path form, letter order and sorting to compare equal.
 */
#include "staged_tree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "platform/backend.h"

namespace terminal {
namespace {
namespace fs = std::filesystem;
constexpr size_t kDriveRoot = 3;  // "C:\"

// Splits what follows the drive root and drops empty parts, so a doubled or trailing backslash
// does no harm: "C:\SUB\A.BAK" gives "SUB" and "A.BAK", "C:\" gives nothing.
std::vector<std::string> PartsOf(const std::string& dosPath) {
  std::vector<std::string> parts;
  size_t start = kDriveRoot;
  while (start < dosPath.size()) {
    size_t end = dosPath.find('\\', start);
    if (end == std::string::npos) end = dosPath.size();
    if (end > start) parts.push_back(dosPath.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// A path named twice keeps its last attribute. A parent the scenario only implies has no key, so
// lookups must handle a miss.
std::map<std::string, uint8_t> AttributesByPath(const sim::Scenario& scenario) {
  std::map<std::string, uint8_t> attributes;
  for (const sim::ScenarioEntry& entry : scenario.entries) {
    attributes[entry.path] = entry.attribute;
  }
  return attributes;
}

// The host path of a DOS path: every hidden entry on the way has a dot.
std::string HostPath(const std::string& dosPath, const std::string& root,
                     const std::map<std::string, uint8_t>& attributes) {
  std::string dos = dosPath.substr(0, 2);
  std::string host = root;
  for (const std::string& part : PartsOf(dosPath)) {
    dos += '\\';
    dos += part;
    // Looks up each prefix, not just the full path: with C:\SECRET hidden, "C:\SECRET\INSIDE.BAK"
    // becomes root + "/.SECRET/INSIDE.BAK", even if the file is listed before its directory.
    const auto found = attributes.find(dos);
    const bool hidden =
        found != attributes.end() && (found->second & kAttrHidden);
    host += hidden ? "/." : "/";
    host += part;
  }
  return host;
}

void MakeFile(const std::string& path, uint8_t attribute) {
  const mode_t mode = (attribute & kAttrReadOnly) ? 0444 : 0644;
  if (attribute & kAttrSystem) {
    if (mkfifo(path.c_str(), mode) != 0) {
      throw std::runtime_error("cannot make FIFO " + path);
    }
  } else {
    // O_EXCL turns a file staged twice into an error; mkfifo likewise fails on an existing path.
    const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_EXCL, mode);
    if (fd < 0) throw std::runtime_error("cannot make " + path);
    close(fd);
  }
  // The umask may have cleared bits of the mode at creation; chmod sets it exactly.
  chmod(path.c_str(), mode);
}

void ListInHostOrder(const std::string& hostDirectory,
                     const std::string& dosDirectory,
                     const std::map<std::string, uint8_t>& attributes,
                     std::vector<sim::ScenarioEntry>& entries) {
  for (const fs::directory_entry& found :
       fs::directory_iterator(hostDirectory)) {
    const std::string name = found.path().filename();
    const std::string dosPath =
        dosDirectory + "\\" + (name[0] == '.' ? name.substr(1) : name);
    const bool directory = found.is_directory();
    // Attributes come from the scenario rather than the host file, so bits Linux cannot hold, such
    // as archive, survive the reordering.
    const auto given = attributes.find(dosPath);
    // Parents the scenario did not name are plain directories.
    entries.push_back({directory, dosPath,
                       given == attributes.end() ? uint8_t{0} : given->second});
    if (directory) {
      // Each directory is entered right after it is listed, so it precedes its contents.
      ListInHostOrder(found.path(), dosPath, attributes, entries);
    }
  }
}

void ListLeft(const std::string& hostDirectory, const std::string& dosDirectory,
              std::vector<std::string>& lines) {
  for (const fs::directory_entry& found :
       fs::directory_iterator(hostDirectory)) {
    const std::string name = found.path().filename();
    const bool hidden = name[0] == '.';
    const std::string dosPath =
        dosDirectory + "\\" + (hidden ? name.substr(1) : name);
    // symlink_status does not follow links, so a link to a directory is listed as a file and not
    // descended into.
    const fs::file_status status = found.symlink_status();
    const bool directory = fs::is_directory(status);
    const bool writable =
        (status.permissions() & fs::perms::owner_write) != fs::perms::none;
    std::string letters;
    // Letters are added in the order R, H, S, as the lines are compared as text. A directory gets
    // no R, since its read-only bit is not staged.
    if (!directory && !writable) letters += 'R';
    if (hidden) letters += 'H';
    if (fs::is_fifo(status)) letters += 'S';
    const std::string line = directory ? dosPath + "\\" : dosPath;
    lines.push_back(letters.empty() ? line : line + " " + letters);
    if (directory) ListLeft(found.path(), dosPath, lines);
  }
}
}  // namespace

void StageDrive(const sim::Scenario& scenario, const std::string& root) {
  const std::map<std::string, uint8_t> attributes = AttributesByPath(scenario);
  for (const sim::ScenarioEntry& entry : scenario.entries) {
    const std::string path = HostPath(entry.path, root, attributes);
    // Makes parents the scenario does not name. For a directory that already exists
    // create_directories does nothing, so it may be listed after its files.
    fs::create_directories(fs::path(path).parent_path());
    if (entry.directory) {
      fs::create_directories(path);
    } else {
      MakeFile(path, entry.attribute);
    }
  }
}

sim::Scenario InHostOrder(const sim::Scenario& scenario,
                          const std::string& root) {
  // Copying first keeps the keys, drive and other settings; only the entries are replaced.
  sim::Scenario ordered = scenario;
  ordered.entries.clear();
  ListInHostOrder(root, "C:", AttributesByPath(scenario), ordered.entries);
  return ordered;
}

std::vector<std::string> HostFilesLeft(const std::string& root) {
  std::vector<std::string> lines;
  ListLeft(root, "C:", lines);
  std::sort(lines.begin(), lines.end());
  return lines;
}

std::vector<std::string> ComparableFiles(
    const std::vector<std::string>& lines) {
  std::vector<std::string> comparable;
  for (const std::string& line : lines) {
    const size_t blank = line.find(' ');
    const std::string path = line.substr(0, blank);
    const std::string letters =
        blank == std::string::npos ? "" : line.substr(blank + 1);
    // Directories keep only their hidden bit, files the bits Linux carries.
    const std::string kept = path.back() == '\\' ? "H" : "RHS";
    std::string carried;
    for (const char letter : letters) {
      if (kept.find(letter) != std::string::npos) carried += letter;
    }
    comparable.push_back(carried.empty() ? path : path + " " + carried);
  }
  std::sort(comparable.begin(), comparable.end());
  return comparable;
}

}  // namespace terminal
