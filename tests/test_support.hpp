// Helpers shared by the tests: a scripted console and a scratch folder.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/console.hpp"

namespace traxgen::testing {

// A console that answers prompts from a script and records what was shown.
// "\f" in the transcript marks a cleared screen.
class ScriptedConsole : public platform::Console {
 public:
  explicit ScriptedConsole(std::vector<std::string> answers = {})
      : answers_(answers.begin(), answers.end()) {}
  void ClearScreen() override { screen += "\f"; }
  void Print(std::string_view text, bool lineEnd = true) override {
    screen += text;
    if (lineEnd) screen += "\n";
  }
  bool ReadLine(std::string& line) override {
    if (answers_.empty()) return false;
    line = answers_.front();
    answers_.pop_front();
    screen += line + "\n";
    return true;
  }
  void Diagnostic(std::string_view message) override {
    diagnostics += message;
    diagnostics += "\n";
  }
  void DiagnosticText(std::string_view text) override { diagnostics += text; }

  std::string screen;
  std::string diagnostics;

 private:
  std::deque<std::string> answers_;
};

// A fresh folder under the system's temporary folder, removed at the end.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // Names are UTF-8 (platform/path_text.hpp).
  std::string File(std::string_view name) const;
  void Write(std::string_view name, std::string_view bytes) const;
  std::string Read(std::string_view name) const;

 private:
  std::filesystem::path path_;
};

// Makes a folder the current directory while it lives.
class CurrentDir {
 public:
  explicit CurrentDir(const std::filesystem::path& path) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(path);
  }
  ~CurrentDir() { std::filesystem::current_path(old_); }
  CurrentDir(const CurrentDir&) = delete;
  CurrentDir& operator=(const CurrentDir&) = delete;

 private:
  std::filesystem::path old_;
};

// What a run of the traxgen executable gave.
struct ExeRun {
  int status = -1;  // exit status; -1 when it did not exit normally
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs argv (the program and its arguments) in folder dir, input as its
// standard input, and its output and errors caught in files elsewhere.
ExeRun RunProcess(const std::filesystem::path& dir, std::vector<std::string> argv,
                  std::string_view input = {});

// Runs the traxgen executable in folder dir with args, input as its
// standard input, and its output and errors caught in files elsewhere.
ExeRun RunTraxgen(const std::filesystem::path& dir, const std::vector<std::string>& args,
                  std::string_view input = {});

#ifndef _WIN32
// Starts the traxgen executable in folder dir with args and the given
// descriptors as its standard input, output and error, and leaves it
// running; returns its process id (the POSIX build's signal tests).
int StartTraxgen(const std::filesystem::path& dir, const std::vector<std::string>& args,
                 int in, int out, int err);
// Waits for the process; its exit status, -1 when it did not exit normally.
int WaitForExit(int pid);

// While it lives, limits the size of the files that this process and the
// processes it starts write to bytes; a write past it fails with "File too
// large" (SIGXFSZ is ignored meanwhile).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::uint64_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  std::uint64_t oldSoft_ = 0;
  void (*oldHandler_)(int) = nullptr;
};
#endif

// The bytes of a file; throws std::runtime_error when it cannot be read.
std::string ReadWholeFile(const std::string& path);

// Success when actual is expected; otherwise a failure that names the
// first line where they differ, with both lines (a CR shown as \r), and
// the sizes, instead of the whole texts.
::testing::AssertionResult SameText(std::string_view actual, std::string_view expected);

// Joins lines with CR LF after each, the way the program writes files.
std::string CrLf(const std::vector<std::string>& lines);

}  // namespace traxgen::testing
