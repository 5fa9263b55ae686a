// A pseudo-terminal that plays the user's terminal emulator: the program
// side (the slave) is handed to the console, and this side records what
// the program writes, answers its colour queries as configured, and types
// keys.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

class PseudoTerminal {
 public:
  enum class Answer {
    kLight,  // black on white
    kDark,   // white on black
    kNone,   // answers nothing, not even the device attributes
    kLate,   // answers as kLight, but only when AnswerLate is called
  };

  explicit PseudoTerminal(Answer answer, const std::string& typedFirst = "");
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // The program's side, opened without becoming the controlling terminal.
  int Slave() const { return slave_; }
  // Everything the program has written so far.
  std::string Written() const;
  // Waits until the program has written text; false when it never does.
  bool WaitForWritten(const std::string& text) const;
  // For kLate: answers the colour queries now, once the program's wait for
  // an answer is over.
  void AnswerLate() const;
  void Type(const std::string& bytes) const;
  // Whether it reads what the program writes: a terminal that stops
  // reading fills, and then the program's writes wait, as under an
  // emulator that hangs.
  void SetReading(bool reading) { reading_ = reading; }

 private:
  void Serve();

  Answer answer_;
  std::string typedFirst_;
  int master_ = -1;
  int slave_ = -1;
  mutable std::mutex mutex_;
  std::string written_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> reading_{true};
  std::thread server_;
};
