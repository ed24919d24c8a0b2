/*
 * Reads a continuation's east and north by cutting the text at the blanks FindPlainFields reports.
 */
#include "statement/continuation_text.hpp"

#include "statement/statement_fields.hpp"
#include "text/text_pieces.hpp"

namespace traxgen {

bool ReadPlainContinuation(std::string_view statement, float& east, float& north) {
  PlainFields f;
  if (!FindPlainFields(statement, 2, f) || f.operands != 3) return false;
  const std::string_view eastText = Mid(statement, f.blanks[0], f.blanks[1] - f.blanks[0]);
  const std::string_view northText = Mid(statement, f.blanks[2], f.close - f.blanks[2]);
  double e, n;
  // Both are read before either is stored, so a false return leaves east and north untouched.
  if (!ReadHeldNumber(eastText, e) || !ReadHeldNumber(northText, n)) return false;
  east = NarrowToFloat(e);
  north = NarrowToFloat(n);
  return true;
}

}  // namespace traxgen
