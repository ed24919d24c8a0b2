// The manual page installed with the program and the --help text name the
// same options, so that neither falls behind when an option is added.
#include <regex>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "test_support.hpp"

namespace traxgen {
namespace {

// The options of the help's tables: "--temp", "-o", "--svg", ...
std::set<std::string> HelpOptions(const std::string& help) {
  std::set<std::string> options;
  const std::regex row(R"(^  (-[^ ].*?)(  |$))");
  const std::regex name(R"(--?[a-zA-Z][-a-zA-Z]*)");
  std::size_t begin = 0;
  while (begin < help.size()) {
    std::size_t end = help.find('\n', begin);
    if (end == std::string::npos) end = help.size();
    const std::string line = help.substr(begin, end - begin);
    std::smatch m;
    if (std::regex_search(line, m, row)) {
      const std::string names = m[1];
      for (std::sregex_iterator it(names.begin(), names.end(), name), last; it != last; ++it) {
        options.insert(it->str());
      }
    }
    begin = end + 1;
  }
  return options;
}

TEST(ManualPage, NamesEveryOptionOfTheHelp) {
  std::string page =
      testing::ReadWholeFile(std::string(TRAXGEN_FIXTURES) + "/../../docs/traxgen.1");
  // roff writes a minus as "\-".
  page = std::regex_replace(page, std::regex(R"(\\-)"), "-");
  testing::ScratchDir dir;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, {"inspect", "--help"}}) {
    const testing::ExeRun help = testing::RunTraxgen(dir.path(), args);
    ASSERT_EQ(help.status, 0);
    const std::set<std::string> options = HelpOptions(help.out);
    EXPECT_GE(options.size(), 7u);
    for (const std::string& option : options) {
      EXPECT_NE(page.find(option), std::string::npos) << option;
    }
  }
}

}  // namespace
}  // namespace traxgen
