// Runs the program without a terminal, as cron or a script would: in a
// session of its own, in a given directory, with standard input from a
// file and standard output and error into one.
#pragma once

#include <string>
#include <vector>

// In a child process: becomes the program with these arguments.
[[noreturn]] void ExecProgram(const std::vector<std::string>& arguments);
// The exit status, or -1 when the program did not exit by itself.
int RunWithoutTerminal(const std::string& directory,
                       const std::vector<std::string>& arguments,
                       const std::string& inputPath,
                       const std::string& outputPath);
// The whole text of a file.
std::string ReadWholeFile(const std::string& path);
