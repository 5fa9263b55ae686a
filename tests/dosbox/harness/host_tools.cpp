#include "host_tools.h"

#include <stdlib.h>
#include <unistd.h>

#include <sstream>
#include <vector>

namespace dosbox {

namespace {
// Folders that hold system tools, searched after PATH: mkfs.fat is in one
// of them and not on a user's PATH outside root's login.
const char* const kSystemFolders[] = {"/usr/local/sbin", "/usr/sbin", "/sbin"};
const char* const kMtools[] = {"mcopy", "mmd", "mattrib", "mdir"};

std::vector<std::string> PathFolders() {
  std::vector<std::string> folders;
  const char* path = getenv("PATH");
  std::istringstream entries(path != nullptr ? path : "");
  std::string folder;
  while (std::getline(entries, folder, ':')) {
    if (!folder.empty()) folders.push_back(folder);
  }
  return folders;
}

// The full path of an executable named name; empty when there is none.
std::string Find(const std::string& name, bool alsoSystemFolders) {
  std::vector<std::string> folders = PathFolders();
  if (alsoSystemFolders)
    folders.insert(folders.end(), std::begin(kSystemFolders),
                   std::end(kSystemFolders));
  for (const std::string& folder : folders) {
    const std::string candidate = folder + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

std::string Missing(const std::string& name, const std::string& package) {
  return name + " not found (install " + package + ")";
}
}  // namespace

HostTools FindHostTools() {
  HostTools tools;
  tools.dosbox = Find("dosbox", false);
  tools.mkfsFat = Find("mkfs.fat", true);
  if (tools.dosbox.empty()) {
    tools.whyNot = Missing("dosbox", "dosbox");
  } else if (tools.mkfsFat.empty()) {
    tools.whyNot = Missing("mkfs.fat", "dosfstools");
  } else {
    for (const char* tool : kMtools) {
      if (Find(tool, false).empty()) {
        tools.whyNot = Missing(tool, "mtools");
        break;
      }
    }
  }
  return tools;
}

}  // namespace dosbox
