/*
 * Builds help text as strings and leaves printing to the caller. HelpTable lays out options beside
 * their wrapped meanings, and InterruptStatusRows supplies rows to append to an exit status list.
 */
#include "run/help_text.hpp"

#include <sstream>

namespace traxgen {

namespace {

constexpr std::size_t kHelpColumn = 28;
constexpr std::size_t kHelpWidth = 79;

}  // namespace

std::string InterruptStatusRows() {
#ifdef _WIN32
  return R"(  129, 130  ended by closing the console window (129), or by Ctrl-C or
     Ctrl-Break (130). Windows has no SIGTERM: a program ended from outside
     (the Task Manager) stops at once
)";
#else
  return "  129, 130, 143  ended by SIGHUP, SIGINT (Ctrl-C) or SIGTERM\n";
#endif
}

std::string HelpTable(const char* heading, std::span<const HelpRow> rows) {
  std::string text = std::string(heading) + "\n";
  for (const HelpRow& row : rows) {
    std::string line = "  " + std::string(row.option);
    // At least two blanks must separate option and meaning, so an option of up to 24 characters
    // shares the line (2 + 24 + 2 = 28). A longer one gets a line of its own.
    if (line.size() + 2 > kHelpColumn) {
      text += line + "\n";
      line.clear();
    }
    line.resize(kHelpColumn, ' ');
    std::istringstream words(row.meaning);
    std::string word;
    bool first = true;
    while (words >> word) {
      // The first word on a line is placed without a width check, so a word longer than the 51
      // columns available overruns the margin instead of leaving a blank line before it.
      if (!first && line.size() + 1 + word.size() > kHelpWidth) {
        text += line + "\n";
        line.assign(kHelpColumn, ' ');
        first = true;
      }
      if (!first) line += ' ';
      line += word;
      first = false;
    }
    text += line + "\n";
  }
  return text;
}

}  // namespace traxgen
