// What the tests that run the executable and watch its folder share: the
// names in a folder, and on POSIX systems a large source, descriptors
// handed to a child, and bounded waits for what a running child does.
#pragma once

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace traxgen::testing {

// The names of the entries of a folder.
inline std::set<std::string> Names(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

#ifndef _WIN32
// A long road of steps of a few metres: a few hundred thousand lines, some
// 13 MB of TEMP.TMP and of terrain file.
inline std::string LargeSource() {
  std::string source = "RefPoint( rel :big 1 N47:30:00 E008:30:00 )\r\nRRStart( 4 5 0 0 0 )\r\n";
  for (int i = 1; i < 300'000; ++i) {
    source += "RoadCont( " + std::to_string(i % 7) + " 0 " + std::to_string(i % 5) + " )\r\n";
  }
  return source;
}

// Descriptors that are closed with this object.
struct Descriptors {
  std::vector<int> fds;
  int Open(const std::string& path, int flags) {
    fds.push_back(::open(path.c_str(), flags | O_CLOEXEC, 0644));
    return fds.back();
  }
  // A pipe whose ends the child does not keep but for the one it is given.
  std::pair<int, int> Pipe() {
    int ends[2] = {-1, -1};
    EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    fds.push_back(ends[0]);
    fds.push_back(ends[1]);
    return {ends[0], ends[1]};
  }
  void Close(int fd) {
    for (int& f : fds) {
      if (f == fd) {
        ::close(f);
        f = -1;
      }
    }
  }
  ~Descriptors() {
    for (const int fd : fds) {
      if (fd >= 0) ::close(fd);
    }
  }
};

// Waits until done() holds: a bounded wait, not a measure.
template <class Done>
bool WaitFor(Done done) {
  for (int i = 0; i < 60'000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// Waits until a partial file of path (NAME.XXXXXX.partial) holds bytes.
inline bool WaitForPartialBytes(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  const std::string name = path.filename().string() + ".";
  return WaitFor([&] {
    std::error_code error;
    for (fs::directory_iterator it(path.parent_path(), error), end; !error && it != end;
         it.increment(error)) {
      const std::string entry = it->path().filename().string();
      if (entry.rfind(name, 0) == 0 && entry.ends_with(".partial") &&
          fs::file_size(it->path(), error) > 0) {
        return true;
      }
    }
    return false;
  });
}

// Waits until the process pid has its handler of SIGINT in place and is
// asleep, waiting on something (Linux's /proc tells both).
inline bool WaitUntilWaiting(int pid) {
  const std::string status = "/proc/" + std::to_string(pid) + "/status";
  return WaitFor([&] {
    std::ifstream in(status);
    std::string line;
    bool caught = false, asleep = false;
    while (std::getline(in, line)) {
      if (line.rfind("SigCgt:", 0) == 0) {
        caught = (std::stoull(line.substr(7), nullptr, 16) & (1ull << (SIGINT - 1))) != 0;
      }
      if (line.rfind("State:", 0) == 0) asleep = line.find("\tS") != std::string::npos;
    }
    return caught && asleep;
  });
}
#endif

}  // namespace traxgen::testing
