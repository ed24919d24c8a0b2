// Runs a program with its streams in files: the POSIX side.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "test_support.hpp"

namespace traxgen::testing {

// Forks a child that runs argv[0] in dir, waits for it, then collects both output files. A name
// without a slash is looked up in PATH, since execvp starts it.
ExeRun RunProcess(const std::filesystem::path& dir, std::vector<std::string> argv,
                  std::string_view input) {
  const ScratchDir streams;
  streams.Write("in", input);
  const std::string in = streams.File("in"), out = streams.File("out"), err = streams.File("err");
  // Built before the fork, because allocating memory in the child is not async-signal-safe. The
  // pointers reach into argv, which must not change until exec.
  std::vector<char*> pointers;
  for (std::string& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);

  const pid_t child = ::fork();
  if (child == 0) {
    // Only async-signal-safe calls until exec.
    const int fdIn = ::open(in.c_str(), O_RDONLY);
    const int fdOut = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int fdErr = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // A child that cannot be set up or started ends with 127, which looks the same as a program
    // that itself returns 127.
    if (fdIn < 0 || fdOut < 0 || fdErr < 0 || ::chdir(dir.c_str()) != 0) ::_exit(127);
    ::dup2(fdIn, STDIN_FILENO);
    ::dup2(fdOut, STDOUT_FILENO);
    ::dup2(fdErr, STDERR_FILENO);
    ::execvp(pointers[0], pointers.data());
    ::_exit(127);
  }
  ExeRun run;
  int status = 0;
  // After a failed fork or an end by a signal, run.status keeps its initial value.
  if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) {
    run.status = WEXITSTATUS(status);
  }
  run.out = streams.Read("out");
  run.err = streams.Read("err");
  return run;
}

// Returns without waiting: the result is the child's pid, or -1 if the fork failed, and goes to
// WaitForExit. The caller's own in, out and err stay open here.
int StartTraxgen(const std::filesystem::path& dir, const std::vector<std::string>& args,
                 int in, int out, int err) {
  std::vector<std::string> argv = {TRAXGEN_EXE};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> pointers;
  for (std::string& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    // Only async-signal-safe calls until exec.
    if (::chdir(dir.c_str()) != 0 || ::dup2(in, STDIN_FILENO) < 0 ||
        ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0) {
      ::_exit(127);
    }
    ::execv(pointers[0], pointers.data());
    ::_exit(127);
  }
  return child;
}

// Blocks until the child ends. A pid of -1 from a failed fork, or a child ended by a signal, gives
// -1.
int WaitForExit(int pid) {
  int status = 0;
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
    return WEXITSTATUS(status);
  }
  return -1;
}

FileSizeLimit::FileSizeLimit(std::uint64_t bytes) {
  // With the signal ignored, a write past the limit fails with EFBIG instead of ending the
  // process. Children started meanwhile inherit both this and the limit.
  oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit {};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  oldSoft_ = limit.rlim_cur;
  // Only the soft limit changes; the hard one stays, so the destructor may raise the soft limit
  // again.
  limit.rlim_cur = static_cast<rlim_t>(bytes);
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
  rlimit limit {};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = static_cast<rlim_t>(oldSoft_);
  ::setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, oldHandler_);
}

}  // namespace traxgen::testing
