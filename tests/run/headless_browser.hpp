// Debian's chromium, headless, driven through its DevTools protocol over a
// pair of pipes (--remote-debugging-pipe): opens a page, runs script in it,
// moves the pointer, takes screenshots. For the map page's tests and its
// benchmark; POSIX only.
#pragma once

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace traxgen::testing {

// The chromium (or chromium-browser) on PATH; empty when there is none.
std::string FindBrowser();

struct BrowserError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class HeadlessBrowser {
 public:
  // Starts the browser with a fresh profile in profileFolder, its page
  // width x height pixels. Throws BrowserError.
  HeadlessBrowser(const std::string& executable, const std::string& profileFolder, int width,
                  int height);
  // Closes the browser; kills it when it does not end.
  ~HeadlessBrowser();
  HeadlessBrowser(const HeadlessBrowser&) = delete;
  HeadlessBrowser& operator=(const HeadlessBrowser&) = delete;

  // Loads url (after about:blank, so that only a new document counts) and
  // waits until its load event has come.
  void Open(const std::string& url);
  // The value of a script expression (a promise is waited for); throws
  // BrowserError for an exception in the page.
  nlohmann::json Evaluate(const std::string& expression);
  // Evaluates condition until it is true; false after seconds.
  bool WaitFor(const std::string& condition, double seconds);
  void MoveMouse(double x, double y);
  // The page as it is shown: PNG bytes.
  std::string Screenshot();

 private:
  nlohmann::json Call(const std::string& method, const nlohmann::json& params = {},
                      bool onPage = true);
  std::string ReadMessage(double seconds);

  int pid_ = -1;
  int toBrowser_ = -1, fromBrowser_ = -1;
  long next_ = 0;
  std::string session_;
  std::string pending_;  // read but not yet taken
};

}  // namespace traxgen::testing
