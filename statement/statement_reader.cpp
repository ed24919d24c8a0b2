#include "statement/statement_reader.hpp"

#include <bit>
#include <cstdint>
#include <cstring>

#include "state/source_diagnostics.hpp"
#include "statement/wrapped_line.hpp"
#include "text/text_pieces.hpp"

namespace traxgen {

namespace {

// NormalizeStatement for a text whose first ")" is at position close (0
// when it has none).
void Normalize(std::string& text, long close) {
  if (close < 1) return;
  if (close < 2 || text[close - 2] != ' ') text.insert(static_cast<std::size_t>(close - 1), 1, ' ');
  const long q = Position(text, "(");
  if (q == 0) {
    if (text.empty() || text[0] != ' ') text.insert(0, 1, ' ');
    return;
  }
  const auto after = static_cast<std::size_t>(q);  // index of the character after "("
  if (after >= text.size() || text[after] != ' ') text.insert(after, 1, ' ');
  // From the "(" on: tabs become blanks, runs of blanks become one. The text
  // only shrinks, so it is rewritten in place, from the first tab or second
  // blank in a row on; most statements have none.
  // The characters through a pointer of their own: a store through the
  // string's own would make the compiler read its pointer and size again.
  char* const p = text.data();
  const std::size_t n = text.size();
  std::size_t i = after + 1;
  // Eight characters at a time while none is a tab or a blank after a
  // blank; the loop after it finds the first such character.
  for (; i + 8 <= n; i += 8) {
    std::uint64_t here, before;
    std::memcpy(&here, p + i, 8);
    std::memcpy(&before, p + i - 1, 8);
    if (HasZeroByte(here ^ EveryByte('\t')) ||
        HasZeroByte((here ^ EveryByte(' ')) | (before ^ EveryByte(' ')))) {
      break;
    }
  }
  while (i < n && p[i] != '\t' && (p[i] != ' ' || p[i - 1] != ' ')) ++i;
  std::size_t kept = i;  // end of what is kept so far, after the "(" and its blank
  char last = p[kept - 1];  // the last character kept
  while (i < n) {
    if (std::endian::native == std::endian::little && i + 8 <= n) {
      // Eight characters moved at once where none is a tab or a blank after
      // a blank, the one before the first being the last one kept (the
      // lowest byte first); else those before the first such one.
      std::uint64_t here;
      std::memcpy(&here, p + i, 8);
      const std::uint64_t before = here << 8 | static_cast<unsigned char>(last);
      const std::uint64_t odd = ZeroBytes(here ^ EveryByte('\t')) |
                                ZeroBytes((here ^ EveryByte(' ')) | (before ^ EveryByte(' ')));
      if (odd == 0) {
        std::memcpy(p + kept, &here, 8);
        kept += 8;
        i += 8;
        last = static_cast<char>(here >> 56);
        continue;
      }
      // The lowest marked byte is the first such one; kept is at most i,
      // so each is moved before anything overwrites it.
      const auto good = static_cast<std::size_t>(std::countr_zero(odd)) / 8;
      for (std::size_t k = 0; k < good; ++k) p[kept++] = p[i++];
      if (good > 0) last = p[kept - 1];
      // A tab or a blank after a blank: one blank where the last one kept
      // is none, and the blanks and tabs after it dropped.
      if (last != ' ') p[kept++] = last = ' ';
      ++i;
      while (i < n && (p[i] == ' ' || p[i] == '\t')) ++i;
      continue;
    }
    const char c = p[i] == '\t' ? ' ' : p[i];
    ++i;
    if (c == ' ' && last == ' ') continue;
    p[kept++] = last = c;
  }
  text.resize(kept);
}

}  // namespace

void NormalizeStatement(std::string& text) { Normalize(text, Position(text, ")")); }

void ReadStatement(RunIo& io, std::string& statement) {
  long p = Position(statement, ")");
  std::string gluedNumbers;
  for (int joined = 0; p < 2 && joined < kMaxJoinedLines; ++joined) {
    AppendWrappedLine(io, statement, ReadSourceLineView(io, "a statement without \")\""),
                      gluedNumbers);
    p = Position(statement, ")");
  }
  if (p < 2) {
    platform::Console& console = *io.console;
    console.Print("Error in SCASM-Code! no \")\" found in line");
    console.Print(" Check your code and unwrap the lines!!");
    Pause(io);
    FailStatement(io, "no \")\" found in this statement or the five lines after it; "
                        "unwrap the lines of the statement");
  }
  if (!gluedNumbers.empty()) FailStatement(io, gluedNumbers);
  Normalize(statement, p);
}

}  // namespace traxgen
