// The statement reader: the first line of the input is the statement, the
// lines after it are the source it may be continued from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/line_reader.hpp"
#include "state/conversion_state.hpp"
#include "state/source_diagnostics.hpp"
#include "statement/statement_reader.hpp"
#include "tests/fuzz/fuzz_support.hpp"
#include "tests/string_lines.hpp"
#include "text/text_pieces.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace traxgen;
  using fuzz::Check;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  testing::StringLineReader source(input);
  fuzz::SilentConsole console;
  ConversionState s;
  s.io.console = &console;
  s.io.source = &source;
  s.io.options.interactive = false;
  s.io.sourceLabel = "fuzz.sca";
  if (source.AtEnd()) return 0;
  s.statement = source.ReadLine();
  s.io.sourceLine = s.io.statementLine = 1;
  try {
    ReadStatement(s.io, s.statement);
  } catch (const SourceError&) {
    Check(s.io.sourceLine <= 1 + kMaxJoinedLines);
    return 0;
  }
  // At most five lines were joined; the statement is closed, with a blank
  // before its ")" and, from its "(" on, single blanks and no tabs.
  Check(s.io.sourceLine <= 1 + kMaxJoinedLines);
  const std::string& text = s.statement;
  const long close = Position(text, ")");
  Check(close >= 2 && text[static_cast<std::size_t>(close) - 2] == ' ');
  const long open = Position(text, "(");
  if (open > 0) {
    const std::string_view tail = std::string_view(text).substr(static_cast<std::size_t>(open));
    Check(!tail.empty() && tail[0] == ' ');
    Check(tail.find('\t') == std::string_view::npos && tail.find("  ") == std::string_view::npos);
  }
  // Normalising again changes nothing.
  std::string again = text;
  NormalizeStatement(again);
  Check(again == text);
  return 0;
}
