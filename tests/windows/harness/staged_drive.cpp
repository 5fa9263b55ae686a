/*
 * Builds a scenario's drive as real files and directories below a host directory and reads that
 * tree back in the scenario's terms. StageDrive comes first; InHostOrder then relists the entries
 * in the order Windows returns them, which has to happen before a run deletes any. HostFilesLeft
 * gives what remains as sorted lines that can be compared. The files are made empty, as only names
 * and attributes matter here.
 */
#include "staged_drive.h"

#include <windows.h>

#include <algorithm>
#include <map>
#include <stdexcept>

#include "platform/backend.h"

namespace wintest {
namespace {
constexpr size_t kDriveRoot = 3;  // "C:\"
// DOS and Windows use the same values for these four bits, so an entry's attribute is masked and
// not translated.
constexpr DWORD kStagedAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
    FILE_ATTRIBUTE_ARCHIVE;

std::wstring Wide(const std::string& text) {
  return std::wstring(text.begin(), text.end());
}

std::string Narrow(const std::wstring& text) {
  std::string narrow;
  // A character outside ASCII becomes '?', so such a path no longer finds its entry in
  // AttributesByPath and is listed with attribute 0.
  for (const wchar_t c : text) narrow += c < 0x80 ? static_cast<char>(c) : '?';
  return narrow;
}

struct Found {
  std::wstring name;
  DWORD attributes;
};

std::vector<Found> List(const std::wstring& directory) {
  std::vector<Found> found;
  WIN32_FIND_DATAW data;
  const HANDLE find = FindFirstFileW((directory + L"\\*").c_str(), &data);
  // A directory that cannot be searched looks the same as an empty one.
  if (find == INVALID_HANDLE_VALUE) return found;
  do {
    const std::wstring name = data.cFileName;
    if (name != L"." && name != L"..")
      found.push_back({name, data.dwFileAttributes});
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return found;
}

std::map<std::string, uint8_t> AttributesByPath(const sim::Scenario& scenario) {
  std::map<std::string, uint8_t> attributes;
  for (const sim::ScenarioEntry& entry : scenario.entries)
    attributes[entry.path] = entry.attribute;
  return attributes;
}

std::wstring WithoutSlash(const std::wstring& root) {
  // The root must not be empty, as back() needs a character to look at.
  return root.back() == L'\\' ? root.substr(0, root.size() - 1) : root;
}

void ListInHostOrder(const std::wstring& hostDirectory,
                     const std::string& dosDirectory,
                     const std::map<std::string, uint8_t>& attributes,
                     std::vector<sim::ScenarioEntry>& entries) {
  for (const Found& found : List(hostDirectory)) {
    const std::string dosPath = dosDirectory + "\\" + Narrow(found.name);
    const bool directory = (found.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const auto given = attributes.find(dosPath);
    // The attribute comes from the scenario, not the disk, because StageDrive does not set all of
    // it. A parent made on the way has no entry and gets 0. Each directory is listed before what
    // it holds.
    entries.push_back({directory, dosPath,
                       given == attributes.end() ? uint8_t{0} : given->second});
    if (directory)
      ListInHostOrder(hostDirectory + L"\\" + found.name, dosPath, attributes,
                      entries);
  }
}

void ListLeft(const std::wstring& hostDirectory,
              const std::string& dosDirectory,
              std::vector<std::string>& lines) {
  for (const Found& found : List(hostDirectory)) {
    const std::string dosPath = dosDirectory + "\\" + Narrow(found.name);
    const bool directory = (found.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    std::string letters;
    if (found.attributes & FILE_ATTRIBUTE_READONLY) letters += 'R';
    if (found.attributes & FILE_ATTRIBUTE_HIDDEN) letters += 'H';
    if (found.attributes & FILE_ATTRIBUTE_SYSTEM) letters += 'S';
    // A directory is told from a file by its closing backslash: "C:\OLD\" against "C:\A.BAK RH".
    const std::string line = directory ? dosPath + "\\" : dosPath;
    lines.push_back(letters.empty() ? line : line + " " + letters);
    if (directory) ListLeft(hostDirectory + L"\\" + found.name, dosPath, lines);
  }
}
}  // namespace

void StageDrive(const sim::Scenario& scenario, const std::wstring& root) {
  const std::wstring base = WithoutSlash(root);
  std::vector<std::pair<std::wstring, DWORD>> attributes;
  // "C:\A\B.BAK" becomes "A\B.BAK" below the root, and A is made first. Making a directory that is
  // already there fails without harm, so those results are ignored.
  for (const sim::ScenarioEntry& entry : scenario.entries) {
    const std::wstring path =
        base + L"\\" + Wide(entry.path.substr(kDriveRoot));
    // Parents the scenario does not name are made on the way.
    for (size_t at = base.size() + 1;
         (at = path.find(L'\\', at)) != std::wstring::npos; ++at)
      CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
    if (entry.directory) {
      CreateDirectoryW(path.c_str(), nullptr);
    } else {
      // CREATE_NEW refuses a file that exists, so a path listed twice or a root still holding an
      // earlier tree stops the staging.
      const HANDLE file =
          CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                      FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot make " + entry.path);
      CloseHandle(file);
    }
    DWORD wanted = entry.attribute & kStagedAttributes;
    if (entry.directory) wanted &= ~FILE_ATTRIBUTE_READONLY;
    attributes.push_back({path, wanted});
  }
  // Attributes last: a read-only or system entry is made like any other.
  for (const auto& [path, wanted] : attributes) {
    // FILE_ATTRIBUTE_NORMAL is valid only alone and stands for no bits at all. Setting it also
    // clears the archive bit that Windows gives a new file.
    if (!SetFileAttributesW(path.c_str(),
                            wanted == 0 ? FILE_ATTRIBUTE_NORMAL : wanted))
      throw std::runtime_error("cannot set the attributes of " + Narrow(path));
  }
}

sim::Scenario InHostOrder(const sim::Scenario& scenario,
                          const std::wstring& root) {
  sim::Scenario ordered = scenario;
  ordered.entries.clear();
  ListInHostOrder(WithoutSlash(root), "C:", AttributesByPath(scenario),
                  ordered.entries);
  return ordered;
}

std::vector<std::string> HostFilesLeft(const std::wstring& root) {
  std::vector<std::string> lines;
  ListLeft(WithoutSlash(root), "C:", lines);
  std::sort(lines.begin(), lines.end());
  return lines;
}

}  // namespace wintest
