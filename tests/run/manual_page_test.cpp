// The manual page installed with the program and the --help texts describe
// the same options, command by command, so that neither falls behind when
// an option is added; and the page is clean for the manual page tools.
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support.hpp"

namespace traxgen {
namespace {

using Options = std::set<std::string>;

const std::string kPagePath = std::string(TRAXGEN_FIXTURES) + "/../../docs/traxgen.1";

// The option names in text: "--temp", "-o", "--s-srs", ...
void AddOptionNames(const std::string& text, Options& options) {
  const std::regex name(R"((^|[^-a-zA-Z])(--?[a-zA-Z][-a-zA-Z]*))");
  for (std::sregex_iterator it(text.begin(), text.end(), name), last; it != last; ++it) {
    options.insert((*it)[2].str());
  }
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
  return lines;
}

// The options of a help's tables: the rows that begin with an option.
Options HelpOptions(const std::string& help) {
  Options options;
  const std::regex row(R"(^  (-[^ ].*?)(  |$))");
  for (const std::string& line : Lines(help)) {
    std::smatch m;
    if (std::regex_search(line, m, row)) AddOptionNames(m[1], options);
  }
  return options;
}

// The options of each section of the page: the tags of its .TP items.
std::map<std::string, Options> PageOptions(std::string page) {
  // roff writes a minus as "\-".
  page = std::regex_replace(page, std::regex(R"(\\-)"), "-");
  std::map<std::string, Options> sections;
  std::string section;
  bool tag = false;
  for (const std::string& line : Lines(page)) {
    if (line.starts_with(".SH ")) {
      section = line.substr(4);
    } else if (tag) {
      AddOptionNames(line, sections[section]);
    }
    tag = line == ".TP";
  }
  return sections;
}

TEST(ManualPage, DescribesTheOptionsOfEachCommandsHelp) {
  const std::map<std::string, Options> page = PageOptions(testing::ReadWholeFile(kPagePath));
  struct Command {
    const char* section;
    std::vector<std::string> help;
  };
  std::vector<Command> commands = {{"OPTIONS", {"--help"}}, {"INSPECT", {"inspect", "--help"}}};
#ifdef TRAXGEN_IMPORT
  commands.push_back({"IMPORT", {"import", "--help"}});
#else
  // The page describes import also for a build without it.
  EXPECT_TRUE(page.contains("IMPORT"));
#endif
  testing::ScratchDir dir;
  for (const Command& command : commands) {
    SCOPED_TRACE(command.section);
    const testing::ExeRun help = testing::RunTraxgen(dir.path(), command.help);
    ASSERT_EQ(help.status, 0) << help.err;
    const Options inHelp = HelpOptions(help.out);
    ASSERT_TRUE(page.contains(command.section));
    const Options& inPage = page.at(command.section);
    EXPECT_GE(inHelp.size(), 7u);
    for (const std::string& option : inHelp) {
      EXPECT_TRUE(inPage.contains(option)) << option << " of the help is not on the page";
    }
    for (const std::string& option : inPage) {
      EXPECT_TRUE(inHelp.contains(option)) << option << " of the page is not in the help";
    }
  }
}

#ifndef _WIN32
// The manual page tools report nothing: mandoc's lint (status 0, no
// message) and groff with every warning on.
TEST(ManualPage, ToolsFindNothingToReport) {
  struct Tool {
    const char* name;
    std::vector<std::string> argv;
  };
  const Tool tools[] = {{"mandoc", {"mandoc", "-Tlint", kPagePath}},
                        {"groff", {"groff", "-man", "-ww", "-z", kPagePath}}};
  testing::ScratchDir dir;
  for (const Tool& tool : tools) {
    SCOPED_TRACE(tool.name);
    const testing::ExeRun run = testing::RunProcess(dir.path(), tool.argv);
    if (run.status == 127) {
      GTEST_SKIP() << tool.name << " is not installed (scripts/run-tests installs it)";
    }
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out + run.err, "");
  }
}
#endif

}  // namespace
}  // namespace traxgen
