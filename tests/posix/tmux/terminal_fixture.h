// Whole runs of the program in a real terminal: a temporary start
// directory (drive C:) and a place for what the pane's script records.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "patience.h"
#include "process_watch.h"
#include "tmux/tmux_session.h"

using test_support::BytesWaiting;

class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  void MakeFile(const std::string& relative, int mode = 0644) const;
  void MakeDirectory(const std::string& relative) const;
  bool Exists(const std::string& relative) const;
  // directories folders d0, d1, ... of filesEach BAK files each: a batch
  // run over them lasts long enough to press keys or send signals meanwhile.
  void MakeManyFiles(int directories, int filesEach) const;
  int FilesLeft() const;
  TmuxRun& Start(const std::vector<std::string>& arguments,
                 const std::string& redirect = "", int columns = 80);
  TmuxRun& Start(const TmuxRun::Options& options);
  // Waits for question number n (from 1) and returns its file name as the
  // screen shows it (C:\... without the question).
  std::string WaitForQuestion(int n) const;
  // The run has ended with status (as the shell shows it) and the terminal
  // as it was found.
  void ExpectCleanEnd(int status = 0) const;

  std::string base_;
  std::string drive_;
  std::string state_;
  std::unique_ptr<TmuxRun> run_;
};

// Number of times text stands in screen.
int CountOf(const std::string& screen, const std::string& text);
// "./sub/a.bak" -> "sub/a.bak": a path vume shows for a run started in the
// drive, as the tests name files.
std::string HostPathOf(const std::string& shownPath);
using test_support::ProcessState;

// Waits for condition to hold; false when it never does.
template <typename Condition>
bool Eventually(Condition condition) {
  return test_support::WaitUntil(condition);
}
