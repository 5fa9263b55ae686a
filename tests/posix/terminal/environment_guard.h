// Environment variables set (or, given nullptr, unset) for one scope; the
// earlier values come back at its end.
#pragma once

#include <stdlib.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

// Records a variable's value before changing it and replays the records backwards on destruction,
// so a name set twice ends with what it had before the first Set.
class EnvironmentGuard {
 public:
  EnvironmentGuard() = default;
  EnvironmentGuard(const EnvironmentGuard&) = delete;
  EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;
  ~EnvironmentGuard() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      Put(it->first.c_str(), it->second);
    }
  }

  void Set(const char* name, const char* value) {
    const char* was = getenv(name);
    // Copied before Put, since setenv may overwrite or free the storage getenv points into;
    // nullopt keeps an unset variable apart from an empty one.
    saved_.emplace_back(name,
                        was ? std::optional<std::string>(was) : std::nullopt);
    Put(name, value ? std::optional<std::string>(value) : std::nullopt);
  }

 private:
  static void Put(const char* name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }

  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};
