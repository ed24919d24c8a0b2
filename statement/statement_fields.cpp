#include "statement/statement_fields.hpp"

#include "text/text_pieces.hpp"

namespace traxgen {

std::vector<long> FieldBlanks(std::string_view text, long open, int count) {
  std::vector<long> blanks(static_cast<std::size_t>(count) + 1, 0);
  const long b = Position(open + 1, text, " ");
  blanks[0] = b > open + 1 ? open : b;
  for (std::size_t i = 1; i < blanks.size() && blanks[i - 1] > 0; ++i) {
    blanks[i] = Position(blanks[i - 1] + 1, text, " ");
  }
  return blanks;
}

long CloseAfter(std::string_view text, long from) {
  const long close = Position(text, ")");
  return from > 0 && close > from ? close : 0;
}

}  // namespace traxgen
