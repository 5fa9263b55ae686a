#include "floppy_image.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "platform/backend.h"
#include "shell_command.h"

namespace dosbox {

using test_support::Quoted;
using test_support::RunCommand;

namespace {
// mtools on an image file: no drive geometry checks, and 8.3 names only,
// as DOS itself writes them.
std::string Mtools(const std::string& tool, const std::string& image) {
  return "MTOOLS_SKIP_CHECK=1 MTOOLS_NO_VFAT=1 " + tool + " -i " +
         Quoted(image) + " ";
}

// mattrib's arguments that give an entry exactly the attribute bits it has
// on the virtual PC (mcopy sets the archive bit of every new file).
std::string AttributeArguments(uint8_t attribute, bool directory) {
  std::string arguments;
  const bool archive = attribute & kAttrArchive;
  if (!directory || archive) arguments += archive ? "+a " : "-a ";
  if (attribute & kAttrReadOnly) arguments += "+r ";
  if (attribute & kAttrHidden) arguments += "+h ";
  if (attribute & kAttrSystem) arguments += "+s ";
  return arguments;
}

void CopyDirectory(const sim::Drive& drive, int index,
                   const std::string& mtoolsPath, const std::string& image,
                   const std::string& emptyFile) {
  for (const sim::DirectoryEntry& entry : drive.directories[index].entries) {
    if (entry.deleted || entry.name == "." || entry.name == "..") continue;
    const std::string path = mtoolsPath + "/" + entry.name;
    const bool directory = entry.directory >= 0;
    if (directory) {
      RunCommand(Mtools("mmd", image) + Quoted(path));
    } else {
      RunCommand(Mtools("mcopy", image) + Quoted(emptyFile) + " " +
                 Quoted(path));
    }
    const std::string attributes =
        AttributeArguments(entry.attribute, directory);
    if (!attributes.empty())
      RunCommand(Mtools("mattrib", image) + attributes + Quoted(path));
    if (directory)
      CopyDirectory(drive, entry.directory, path, image, emptyFile);
  }
}

// In the virtual PC's order: read-only, hidden, system, archive.
std::string AttributeLetters(const std::string& mattribColumns) {
  std::string letters;
  for (const char letter : {'R', 'H', 'S', 'A'}) {
    if (mattribColumns.find(letter) != std::string::npos) letters += letter;
  }
  return letters;
}

std::set<std::string> DirectoriesOnImage(const std::string& image) {
  std::set<std::string> directories;
  // mtools fails on an empty disk: it finds nothing to list.
  std::istringstream lines(
      RunCommand(Mtools("mdir", image) + "-/ -b -a :: 2>/dev/null || true"));
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '/') {
      line.pop_back();
      directories.insert(line);
    }
  }
  return directories;
}
}  // namespace

void MakeFloppyImage(const sim::Drive& drive, const std::string& imagePath,
                     const std::string& mkfsFat) {
  // mkfs.fat -C will not write over an image that is there.
  std::filesystem::remove(imagePath);
  RunCommand(Quoted(mkfsFat) + " -C -F 12 -f 2 " + Quoted(imagePath) +
             " 1440 >/dev/null");
  const std::string emptyFile = imagePath + ".empty";
  if (!std::ofstream(emptyFile))
    throw std::runtime_error("cannot write " + emptyFile);
  CopyDirectory(drive, 0, "::", imagePath, emptyFile);
}

std::vector<std::string> ListFloppyImage(const std::string& imagePath,
                                         char driveLetter) {
  const std::set<std::string> directories = DirectoriesOnImage(imagePath);
  std::vector<std::string> entries;
  std::istringstream lines(
      RunCommand(Mtools("mattrib", imagePath) + "-/ :: 2>/dev/null || true"));
  std::string line;
  while (std::getline(lines, line)) {
    const size_t at = line.find("::/");
    if (at == std::string::npos || line.size() == at + 3) continue;  // root
    const std::string mtoolsPath = line.substr(at);
    std::string entry =
        std::string(1, driveLetter) + ":" + mtoolsPath.substr(2);
    for (char& c : entry) {
      if (c == '/') c = '\\';
    }
    if (directories.count(mtoolsPath) != 0) entry += "\\";
    const std::string letters = AttributeLetters(line.substr(0, at));
    if (!letters.empty()) entry += " " + letters;
    entries.push_back(entry);
  }
  return entries;
}

}  // namespace dosbox
