// How the tests wait: for a condition, never for a fixed time. The ceiling
// is generous enough for a machine whose every core is busy with other
// work, so only what never comes reaches it.
#pragma once

#include <algorithm>
#include <chrono>
#include <thread>

namespace test_support {

inline constexpr std::chrono::seconds kPatience{180};

// Looks at condition until it holds, first often, then every tenth of a
// second; false when it still does not hold after patience.
template <typename Condition>
bool WaitUntil(Condition condition,
               std::chrono::steady_clock::duration patience = kPatience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  auto pause = std::chrono::milliseconds(2);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(100));
  }
  return true;
}

}  // namespace test_support
