/*
 * Starts a Chromium child process and steers it with JSON commands over two pipes, one for each
 * direction. Call numbers a command, writes it and reads messages through ReadMessage until the
 * reply with that number comes; loading a page, evaluating script, moving the pointer and taking a
 * screenshot all go through it. The constructor attaches to a page first, because page commands
 * carry the session it stores. A browser that ends or stays silent surfaces as BrowserError, which
 * WaitFor takes as "not yet". The counter and the unread bytes are shared without a lock, so calls
 * must not overlap.
 */
#include "run/headless_browser.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

namespace traxgen::testing {

namespace {

// Bounds the wait for a single message, so an event that Call skips starts the 60 seconds anew.
constexpr double kCallSeconds = 60;

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Gathers six bits a character and gives out a byte once eight are there. For "TWFu", T is 19 and
// W is 22: twelve bits, of which the upper eight are 77, "M", and four wait for the next
// character. Padding and line breaks have no digit and are skipped.
std::string FromBase64(const std::string& text) {
  std::string bytes;
  unsigned value = 0;
  int bits = 0;
  for (const char c : text) {
    int digit = -1;
    if (c >= 'A' && c <= 'Z') digit = c - 'A';
    if (c >= 'a' && c <= 'z') digit = c - 'a' + 26;
    if (c >= '0' && c <= '9') digit = c - '0' + 52;
    if (c == '+') digit = 62;
    if (c == '/') digit = 63;
    if (digit < 0) continue;
    value = (value << 6) | static_cast<unsigned>(digit);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes += static_cast<char>((value >> bits) & 0xFF);
    }
  }
  return bytes;
}

}  // namespace

std::string FindBrowser() {
  const char* path = std::getenv("PATH");
  const std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  // at is the start of an entry: for "/usr/bin:/bin", 13 long, it is 0, then 9, then 14, which
  // ends the loop. An empty entry leaves the bare name, looked up in the current folder.
  for (std::size_t at = 0; at <= dirs.size();) {
    const std::size_t end = std::min(dirs.find(':', at), dirs.size());
    for (const char* name : {"chromium", "chromium-browser"}) {
      const std::filesystem::path candidate =
          std::filesystem::path(dirs.substr(at, end - at)) / name;
      if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    at = end + 1;
  }
  return {};
}

HeadlessBrowser::HeadlessBrowser(const std::string& executable, const std::string& profileFolder,
                                 int width, int height) {
  // A browser that ends early must not end the test with SIGPIPE.
  ::signal(SIGPIPE, SIG_IGN);
  int commands[2], replies[2];
  if (::pipe(commands) != 0 || ::pipe(replies) != 0) throw BrowserError("no pipes");
  std::vector<std::string> argv = {executable,
                                   "--headless",
                                   "--disable-gpu",
                                   "--disable-quic",
                                   "--no-first-run",
                                   "--disable-background-networking",
                                   "--disable-component-update",
                                   "--disable-sync",
                                   "--remote-debugging-pipe",
                                   "--user-data-dir=" + profileFolder,
                                   "--window-size=" + std::to_string(width) + "," +
                                       std::to_string(height)};
  if (::geteuid() == 0) argv.push_back("--no-sandbox");
  argv.push_back("about:blank");
  // These point into argv, which must not change from here on. They are gathered before the fork
  // because the child may not allocate memory.
  std::vector<char*> pointers;
  for (std::string& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  pid_ = ::fork();
  if (pid_ == 0) {
    // Only async-signal-safe calls until exec: the browser reads commands
    // on descriptor 3 and writes replies on 4.
    const int quiet = ::open("/dev/null", O_WRONLY);
    // The pipe ends may themselves be 3 or 4, so they are duplicated before dup2 replaces those
    // two numbers.
    const int in = ::dup(commands[0]), out = ::dup(replies[1]);
    if (quiet < 0 || in < 0 || out < 0 || ::dup2(in, 3) < 0 || ::dup2(out, 4) < 0 ||
        ::dup2(quiet, STDOUT_FILENO) < 0 || ::dup2(quiet, STDERR_FILENO) < 0) {
      ::_exit(127);
    }
    // The child has also inherited the parent's ends of the pipes. If it kept the writing end of
    // its own command pipe, it would never see that pipe end.
    for (int fd = 5; fd < 1024; ++fd) ::close(fd);
    ::execv(pointers[0], pointers.data());
    ::_exit(127);
  }
  ::close(commands[0]);
  ::close(replies[1]);
  // With the child's ends closed here, a read gives end of file once the browser is gone, instead
  // of waiting on.
  toBrowser_ = commands[1];
  fromBrowser_ = replies[0];
  if (pid_ < 0) throw BrowserError("cannot start " + executable);
  const nlohmann::json target = Call("Target.createTarget", {{"url", "about:blank"}}, false);
  // With flatten, a page command is an ordinary message that carries the session id. There is no
  // session before this reply, hence the false in both calls.
  session_ = Call("Target.attachToTarget",
                  {{"targetId", target.at("targetId")}, {"flatten", true}}, false)
                 .at("sessionId");
  Call("Emulation.setDeviceMetricsOverride",
       {{"width", width}, {"height", height}, {"deviceScaleFactor", 1}, {"mobile", false}});
  Call("Page.enable");
}

HeadlessBrowser::~HeadlessBrowser() {
  if (pid_ > 0) {
    try {
      Call("Browser.close", {}, false);
    } catch (const BrowserError&) {
      // It is killed below.
    }
    const double until = Now() + 10;
    int status = 0;
    // waitpid gives 0 only while the browser still runs; any other result ends the loop, normally
    // with the child reaped.
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (Now() > until) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  if (toBrowser_ >= 0) ::close(toBrowser_);
  if (fromBrowser_ >= 0) ::close(fromBrowser_);
}

// Messages end with a NUL. One read may bring part of a message or several at once, so what
// follows the first NUL stays in pending_ for the next call.
std::string HeadlessBrowser::ReadMessage(double seconds) {
  const double until = Now() + seconds;
  for (;;) {
    const std::size_t end = pending_.find('\0');
    if (end != std::string::npos) {
      std::string message = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return message;
    }
    const double left = until - Now();
    if (left <= 0) throw BrowserError("the browser did not answer in time");
    pollfd p{fromBrowser_, POLLIN, 0};
    // The cast rounds down, so 0.4 ms left would become 0 and the loop would spin; the added 1
    // makes it wait. A time-out and an interrupted poll both go back to the check of the time
    // left.
    if (::poll(&p, 1, static_cast<int>(left * 1000) + 1) <= 0) continue;
    char buffer[65536];
    const ssize_t n = ::read(fromBrowser_, buffer, sizeof buffer);
    if (n <= 0) throw BrowserError("the browser ended");
    pending_.append(buffer, static_cast<std::size_t>(n));
  }
}

nlohmann::json HeadlessBrowser::Call(const std::string& method, const nlohmann::json& params,
                                     bool onPage) {
  const long id = ++next_;
  nlohmann::json message = {{"id", id}, {"method", method}, {"params", params}};
  // Omitted parameters arrive as JSON null, but the protocol wants an object.
  if (params.is_null()) message["params"] = nlohmann::json::object();
  if (onPage) message["sessionId"] = session_;
  const std::string text = message.dump() + '\0';
  // A pipe may take only part of a long message.
  for (std::size_t at = 0; at < text.size();) {
    const ssize_t n = ::write(toBrowser_, text.data() + at, text.size() - at);
    if (n <= 0) throw BrowserError("the browser ended");
    at += static_cast<std::size_t>(n);
  }
  for (;;) {
    const nlohmann::json reply = nlohmann::json::parse(ReadMessage(kCallSeconds));
    // A call that ran out of time may still be answered later. Ids are not reused, so that late
    // reply is dropped here.
    if (!reply.contains("id") || reply.at("id") != id) continue;  // an event or another reply
    if (reply.contains("error")) throw BrowserError(method + ": " + reply.at("error").dump());
    return reply.at("result");
  }
}

// The old document is complete already and would satisfy the last wait at once, were the blank
// page not loaded in between. For the same reason url must not be about:blank itself: the last
// wait would run out and throw.
void HeadlessBrowser::Open(const std::string& url) {
  Call("Page.navigate", {{"url", "about:blank"}});
  WaitFor("location.href === 'about:blank' && document.readyState === 'complete'", 30);
  Call("Page.navigate", {{"url", url}});
  if (!WaitFor("location.href !== 'about:blank' && document.readyState === 'complete'", 60))
    throw BrowserError(url + " did not load");
}

nlohmann::json HeadlessBrowser::Evaluate(const std::string& expression) {
  const nlohmann::json result = Call(
      "Runtime.evaluate",
      {{"expression", expression}, {"awaitPromise", true}, {"returnByValue", true}});
  if (result.contains("exceptionDetails"))
    throw BrowserError(expression + ": " + result.at("exceptionDetails").dump());
  const nlohmann::json& value = result.at("result");
  // A result such as undefined comes without a value and is returned as JSON null.
  return value.contains("value") ? value.at("value") : nlohmann::json();
}

// Tries at least once, even with 0 seconds, and then about every 50 ms. An exception thrown by the
// condition counts as not yet true, so a misspelt condition shows only as false at the end.
bool HeadlessBrowser::WaitFor(const std::string& condition, double seconds) {
  const double until = Now() + seconds;
  for (;;) {
    try {
      // The !! turns what the condition gives into a boolean, as only true itself passes the
      // comparison. A promise would count as true at once, without being waited for.
      if (Evaluate("!!(" + condition + ")") == true) return true;
    } catch (const BrowserError&) {
      // The page may be between documents.
    }
    if (Now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

void HeadlessBrowser::MoveMouse(double x, double y) {
  Call("Input.dispatchMouseEvent", {{"type", "mouseMoved"}, {"x", x}, {"y", y}});
}

std::string HeadlessBrowser::Screenshot() {
  return FromBase64(Call("Page.captureScreenshot", {{"format", "png"}}).at("data"));
}

}  // namespace traxgen::testing
