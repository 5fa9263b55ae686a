// Whole runs of the program in a real terminal: a temporary start
// directory (drive C:) and a place for what the pane's script records.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tmux_session.h"

class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  void MakeFile(const std::string& relative, int mode = 0644) const;
  void MakeDirectory(const std::string& relative) const;
  bool Exists(const std::string& relative) const;
  TmuxRun& Start(const std::vector<std::string>& arguments,
                 const std::string& redirect = "", int columns = 80);
  TmuxRun& Start(const TmuxRun::Options& options);
  // Waits for question number n (from 1) and returns its file name as the
  // screen shows it (C:\... without the question).
  std::string WaitForQuestion(int n) const;
  // The run has ended with status 0 and the terminal as it was found.
  void ExpectCleanEnd() const;

  std::string base_;
  std::string drive_;
  std::string state_;
  std::unique_ptr<TmuxRun> run_;
};

// Number of times text stands in screen.
int CountOf(const std::string& screen, const std::string& text);
