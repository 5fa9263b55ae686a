// Every name a directory shows in the DOS view stands for exactly the host
// entry it was shown for. The input is a directory's host names (any bytes
// but "/" and NUL: invalid UTF-8, backslashes, control codes, case twins,
// names that look like aliases), listed twice as a search lists them: once,
// then again after some entries went and others came. Each time every
// entry's shown name must be one the DOS side can hold and pass back (not
// empty, within the name capacity, no backslash, NUL or leading dot),
// unique in the directory, an alias never equal in any letter case to
// another shown name, and it must resolve back to its own host name. A name
// listed both times keeps its shown name.
#include <fuzzer/FuzzedDataProvider.h>
#include <stdint.h>
#include <stdlib.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/posix/dos_view/dos_name_space.h"
#include "platform/posix/dos_view/dos_names.h"
#include "platform/posix/dos_view/letter_case.h"
#include "platform/posix/files/host_tree.h"

namespace {
// The DOS program's name capacity, and the terminal build's.
constexpr size_t kCapacities[] = {12, 255};
// The directory's host path below the root; no file system is read.
const std::string kDirectory = "dir";

// Names as a directory can hold them: split on "/" and NUL, never empty,
// "." or "..", each once.
std::vector<std::string> HostNames(const std::string& bytes) {
  std::vector<std::string> names;
  std::set<std::string> seen;
  size_t start = 0;
  for (size_t i = 0; i <= bytes.size(); ++i) {
    if (i < bytes.size() && bytes[i] != '/' && bytes[i] != '\0') continue;
    std::string name = bytes.substr(start, i - start);
    start = i + 1;
    if (name.empty() || name == "." || name == "..") continue;
    if (seen.insert(name).second) names.push_back(std::move(name));
  }
  return names;
}

void Fail(const char* why) {
  (void)why;  // in the debugger's view of the stack
  abort();
}

// Lists the names as one search does and checks what each shows as.
void CheckListing(posix::DosNameSpace& space,
                  const std::vector<std::string>& listing,
                  std::map<std::string, std::string>& shownBefore) {
  const auto table = space.TableWith(kDirectory, listing);
  std::map<std::string, std::string> shownOf;  // shown name -> host name
  std::map<std::string, int> upperCount;
  std::vector<std::string> aliases;
  for (const std::string& hostName : listing) {
    bool alias = false;
    const std::string shown = space.ShownName(hostName, table.get(), alias);
    if (shown.empty()) Fail("an entry shows no name");
    if (shown.size() > space.nameCapacity()) Fail("longer than the capacity");
    if (shown.find('\\') != std::string::npos) Fail("holds a backslash");
    if (shown.find('\0') != std::string::npos) Fail("holds a NUL");
    if (shown[0] == '.') Fail("begins with a dot");
    if (!shownOf.emplace(shown, hostName).second) Fail("shown twice");
    ++upperCount[posix::UpperCase(shown)];
    if (alias) aliases.push_back(shown);
    const auto before = shownBefore.find(hostName);
    if (before != shownBefore.end() && before->second != shown) {
      Fail("a name changed between listings");
    }
    shownBefore[hostName] = shown;
  }
  for (const std::string& alias : aliases) {
    if (upperCount[posix::UpperCase(alias)] != 1) {
      Fail("an alias equals another name in letter case");
    }
  }
  for (const auto& [shown, hostName] : shownOf) {
    std::string found;
    if (!space.HostNameIn(kDirectory, shown, found)) Fail("resolves nowhere");
    if (found != hostName) Fail("resolves to another entry");
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const size_t capacity = input.PickValueInArray(kCapacities);
  // The second listing drops the first names and adds the later ones.
  const size_t firstCount = input.ConsumeIntegralInRange<size_t>(0, 64);
  const size_t gone = input.ConsumeIntegralInRange<size_t>(0, 64);
  const std::vector<std::string> names =
      HostNames(input.ConsumeRemainingBytesAsString());

  posix::HostTree tree;  // never mounted: only names are looked at
  posix::DosNameSpace space(tree, capacity, true);
  std::map<std::string, std::string> shownBefore;
  const size_t split = std::min(firstCount, names.size());
  CheckListing(space, {names.begin(), names.begin() + split}, shownBefore);
  const size_t from = std::min(gone, split);
  CheckListing(space, {names.begin() + from, names.end()}, shownBefore);
  return 0;
}
