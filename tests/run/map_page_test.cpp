// The map page of the example town in a real browser: Debian's chromium,
// headless, opens it from file://, runs its script, and gives back the
// page as it then stands and a screenshot.
#include <gtest/gtest.h>
// The browser runs on the build machine only.
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support.hpp"

namespace traxgen {
namespace {

using testing::ScratchDir;

std::string FindBrowser() {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  for (std::size_t at = 0; at <= dirs.size();) {
    const std::size_t end = std::min(dirs.find(':', at), dirs.size());
    for (const char* name : {"chromium", "chromium-browser"}) {
      const std::filesystem::path candidate =
          std::filesystem::path(dirs.substr(at, end - at)) / name;
      if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    at = end + 1;
  }
  return {};
}

// Runs the browser headless on url with the extra arguments; gives what it
// printed on standard output.
std::string Browse(const std::string& browser, const ScratchDir& dir, const std::string& url,
                   const std::string& arguments) {
  const std::string profile = dir.File("profile-" + std::to_string(std::rand()));
  std::string command = "timeout 120 '" + browser +
                        "' --headless --disable-gpu --no-first-run "
                        "--disable-background-networking --disable-component-update "
                        "--disable-sync --user-data-dir='" +
                        profile + "' ";
  if (geteuid() == 0) command += "--no-sandbox ";
  command += arguments + " '" + url + "' 2>/dev/null";
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int status = pclose(pipe);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  return out;
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(MapPage, TheExampleTownInABrowser) {
  const std::string browser = FindBrowser();
  if (browser.empty()) {
    const char* ci = std::getenv("CI");
    if (ci != nullptr && std::string(ci) == "true") FAIL() << "no chromium to open the map page";
    GTEST_SKIP() << "no chromium to open the map page (scripts/install-deps chromium)";
  }
  ScratchDir dir;
  dir.Write("town.sca",
            testing::ReadWholeFile(std::string(TRAXGEN_FIXTURES) + "/../../examples/town.sca"));
  const testing::ExeRun run = testing::RunTraxgen(
      dir.path(), {"town.sca", "-q", "--join", "--html", "town.html", "--svg", "town.svg"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string page = "file://" + dir.File("town.html");
  const std::string html = dir.Read("town.html");
  // Self-contained: nothing is fetched from elsewhere.
  EXPECT_EQ(html.find("http://"), html.find("http://www.w3.org/2000/svg"));
  EXPECT_EQ(html.find("https://"), std::string::npos);
  EXPECT_EQ(html.find("<script src"), std::string::npos);
  EXPECT_EQ(html.find("<link"), std::string::npos);

  // The town: three roads, a river and the lake, in two cells.
  const std::string opened = Browse(browser, dir, page, "--dump-dom");
  EXPECT_EQ(Count(opened, "<polyline "), 5u);
  EXPECT_NE(opened.find("data-cell=\"402_121\""), std::string::npos);
  EXPECT_NE(opened.find("data-cell=\"402_122\""), std::string::npos);
  EXPECT_NE(opened.find("data-source-line=\"28\""), std::string::npos);
  for (const char* kind : {"road1", "road2", "river", "outline"}) {
    SCOPED_TRACE(kind);
    EXPECT_NE(opened.find("<g data-kind=\"" + std::string(kind) + "\">"), std::string::npos);
    // The script made a switch for each kind in the legend.
    EXPECT_NE(opened.find("type=\"checkbox\" data-kind=\"" + std::string(kind) + "\""),
              std::string::npos);
  }
  EXPECT_EQ(opened.find("<g data-kind=\"coast\">"), std::string::npos);
  EXPECT_NE(opened.find("data-shown=\"5\">5 of 5 roads shown"), std::string::npos);
  EXPECT_NE(opened.find("records: 7, with 75 road points"), std::string::npos);  // the summary

  // Switched off, the river is hidden; found by its source line, it is
  // described.
  const std::string hidden = Browse(browser, dir, page + "#hide=river&find=17", "--dump-dom");
  EXPECT_NE(hidden.find("data-shown=\"4\">4 of 5 roads shown"), std::string::npos);
  EXPECT_EQ(Count(hidden, "style=\"display: none;\""), 1u);
  EXPECT_NE(hidden.find("source line: town.sca:17"), std::string::npos);

  Browse(browser, dir, page, "--window-size=1400,900 --screenshot='" + dir.File("page.png") + "'");
  const std::string png = dir.Read("page.png");
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_GT(png.size(), 20000u);
}

}  // namespace
}  // namespace traxgen
#endif  // _WIN32
