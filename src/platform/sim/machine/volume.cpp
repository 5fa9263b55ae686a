// Building the virtual PC's drives and listing what is left on them.
#include <stdexcept>

#include "platform/backend.h"
#include "platform/shared/ascii_case.h"
#include "platform/sim/machine/virtual_pc.h"

namespace sim {

namespace {
// "C:\DOCS\A.BAK" -> drive 'C' and the parts "DOCS", "A.BAK".
std::vector<std::string> PartsOf(const std::string& path, char& drive) {
  // Only the form of the path is tested here, not whether the first character is a letter.
  if (path.size() < 3 || path[1] != ':' || path[2] != '\\')
    throw std::invalid_argument("not a full DOS path: " + path);
  drive = UpperAscii(path[0]);
  std::vector<std::string> parts;
  std::string part;
  // Runs one step past the last character, so that the end of the path closes the last part just
  // as a backslash does. A doubled or trailing backslash leaves an empty part and throws.
  for (size_t i = 3; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '\\') {
      if (part.empty()) throw std::invalid_argument("empty name in " + path);
      parts.push_back(part);
      part.clear();
    } else {
      part += UpperAscii(path[i]);
    }
  }
  return parts;
}

// Directories refer to each other by index, which stays valid while the vector grows; a reference
// to an element may not. A root is made with parent -1 and gets no dot entries.
int NewDirectory(Drive& drive, int parent, const std::string& path) {
  const int index = static_cast<int>(drive.directories.size());
  drive.directories.push_back(Directory{{}, path});
  if (parent >= 0) {
    drive.directories[index].entries.push_back(
        {".", kAttrDirectory, false, index});
    drive.directories[index].entries.push_back(
        {"..", kAttrDirectory, false, parent});
  }
  return index;
}

// Finds the subdirectory by name or makes it. One that exists is returned as it stands, and
// attribute is then not used.
int ChildDirectory(Drive& drive, int parent, const std::string& name,
                   uint8_t attribute) {
  for (const DirectoryEntry& entry : drive.directories[parent].entries) {
    if (entry.name == name && entry.directory >= 0) return entry.directory;
  }
  // NewDirectory may move the vector's elements, so the parent is looked up again afterwards to
  // receive its entry.
  const int child =
      NewDirectory(drive, parent, drive.directories[parent].path + "\\" + name);
  drive.directories[parent].entries.push_back(
      {name, static_cast<uint8_t>(attribute | kAttrDirectory), false, child});
  return child;
}

// The directory that holds the last part, made on the way when missing.
int ParentDirectory(VirtualPc& pc, const std::vector<std::string>& parts,
                    char letter) {
  // Makes sure that the root exists at index 0, where the walk starts.
  AddDrive(pc, letter);
  Drive& drive = pc.dos.drives[letter];
  int directory = 0;
  // Leaves out the last part: for C:\DOCS\SUB\A.BAK it finds or makes DOCS and SUB and returns the
  // index of SUB.
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    directory = ChildDirectory(drive, directory, parts[i], 0);
  }
  return directory;
}

// The directory bit has no letter; ListDirectory marks a directory with a trailing backslash
// instead.
std::string AttributeLetters(uint8_t attribute) {
  std::string letters;
  const std::pair<uint8_t, char> kLetters[] = {
      {kAttrReadOnly, 'R'}, {kAttrHidden, 'H'},      {kAttrSystem, 'S'},
      {kAttrArchive, 'A'},  {kAttrVolumeLabel, 'V'},
  };
  for (const auto& [bit, letter] : kLetters) {
    if (attribute & bit) letters += letter;
  }
  return letters;
}

void ListDirectory(const Drive& drive, int index,
                   std::vector<std::string>& lines) {
  const Directory& directory = drive.directories[index];
  for (const DirectoryEntry& entry : directory.entries) {
    // The dot entries carry directory indexes too, so following "." would recurse without end. A
    // deleted directory is left out together with its contents.
    if (entry.deleted || entry.name == "." || entry.name == "..") continue;
    std::string line = directory.path + "\\" + entry.name;
    if (entry.directory >= 0) line += "\\";
    const std::string letters = AttributeLetters(entry.attribute);
    if (!letters.empty()) line += " " + letters;
    lines.push_back(line);
    if (entry.directory >= 0) ListDirectory(drive, entry.directory, lines);
  }
}
}  // namespace

void AddDrive(VirtualPc& pc, char letter) {
  Drive& drive = pc.dos.drives[letter];
  if (drive.directories.empty()) {
    // The root's path is "C:" without a backslash, so that joining a name with "\\" gives C:\DOCS.
    // A drive that already has its root is left alone.
    NewDirectory(drive, -1, std::string(1, letter) + ":");
  }
}

void AddDirectory(VirtualPc& pc, const std::string& path, uint8_t attribute) {
  char letter = 0;
  const std::vector<std::string> parts = PartsOf(path, letter);
  if (parts.empty()) {
    AddDrive(pc, letter);
    return;
  }
  const int parent = ParentDirectory(pc, parts, letter);
  ChildDirectory(pc.dos.drives[letter], parent, parts.back(), attribute);
}

void AddFile(VirtualPc& pc, const std::string& path, uint8_t attribute) {
  char letter = 0;
  const std::vector<std::string> parts = PartsOf(path, letter);
  if (parts.empty()) throw std::invalid_argument("a file needs a name");
  const int parent = ParentDirectory(pc, parts, letter);
  // A file entry must not carry the directory bit; its directory index of -1 says the same.
  const uint8_t plain = attribute & ~kAttrDirectory;
  pc.dos.drives[letter].directories[parent].entries.push_back(
      {parts.back(), plain, false, -1});
}

std::vector<std::string> ListFiles(const VirtualPc& pc) {
  std::vector<std::string> lines;
  // The map yields the drives in order of their letters.
  for (const auto& [letter, drive] : pc.dos.drives) {
    if (!drive.directories.empty()) ListDirectory(drive, 0, lines);
  }
  return lines;
}

}  // namespace sim
