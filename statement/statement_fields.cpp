/*
 * Finds the fields of a statement and stops the run when they are too few, too many or not
 * numbers. There are two ways in: FieldBlanks and CloseAfter search step by step, while
 * FindPlainFields gets the same positions in one pass but accepts only the strict form. Positions
 * in the results count from 1, so that 0 can mean not found. The operand functions instead split
 * at any blanks or tabs, and the checks build their messages from them and throw through
 * FailStatement.
 */
#include "statement/statement_fields.hpp"

#include <algorithm>

#include "state/source_diagnostics.hpp"
#include "text/number_text.hpp"
#include "text/text_pieces.hpp"

namespace traxgen {

namespace {

constexpr std::size_t kShownLength = 60;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Hands each operand (see Operands) to take, in order.
template <typename Take>
void ForEachOperand(std::string_view text, Take take) {
  // The ")" is searched from the "(" on, so one standing earlier does not hide the operands.
  const std::size_t open = text.find('(');
  if (open == std::string_view::npos) return;
  const std::size_t close = text.find(')', open);
  if (close == std::string_view::npos) return;
  std::size_t i = open + 1;
  while (i < close) {
    while (i < close && IsBlank(text[i])) ++i;
    const std::size_t start = i;
    while (i < close && !IsBlank(text[i])) ++i;
    // Blanks before the ")" leave start at close, and no empty operand is handed on.
    if (i > start) take(text.substr(start, i - start));
  }
}

}  // namespace

// For «RoadCont( 1 0 2 )» with open 9 and count 2 the result is 10, 12, 14, then zeros.
FieldBlankList FieldBlanks(std::string_view text, long open, int count) {
  FieldBlankList blanks{};
  const long b = Position(open + 1, text, " ");
  // A first blank further on belongs to a later field, so open itself stands in as entry 0; with
  // no blank at all, entry 0 is 0.
  blanks[0] = b > open + 1 ? open : b;
  // The clamp keeps every index inside the array, whatever count is asked for.
  const auto used = static_cast<std::size_t>(std::clamp(count, 0, kMaxFieldBlanks)) + 1;
  // A search that finds nothing ends the loop, since going on from 0 would start again at the
  // front of the text.
  for (std::size_t i = 1; i < used && blanks[i - 1] > 0; ++i) {
    blanks[i] = Position(blanks[i - 1] + 1, text, " ");
  }
  return blanks;
}

bool FindPlainFields(std::string_view text, int count, PlainFields& fields) {
  // The "(" must come before any ")", as it does in the general functions' search.
  std::size_t open = 0;
  while (open < text.size() && text[open] != '(' && text[open] != ')') ++open;
  if (open + 1 >= text.size() || text[open] != '(' || text[open + 1] != ' ') return false;
  const auto wanted = static_cast<std::size_t>(std::clamp(count, 0, kMaxFieldBlanks)) + 1;
  // Open and close are filled in only on success, so after a false return the fields may be half
  // filled and must not be used.
  fields = {};
  std::size_t blanks = 0;
  // In «RoadCont( 1 0 2 )» with count 2 this stores the blanks 10, 12 and 14, passes the one at
  // 16, and ends at the ")" at 17 with three operands.
  for (std::size_t i = open + 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ')') {
      if (text[i - 1] != ' ' || blanks < wanted) return false;
      fields.open = static_cast<long>(open) + 1;
      fields.close = static_cast<long>(i) + 1;
      return true;
    }
    // A tab separates operands for OperandCount but is no blank to FieldBlanks, so such a text is
    // left to the general functions.
    if (c == '\t') return false;
    if (c != ' ') continue;
    if (text[i - 1] == ' ') return false;  // two blanks in a row
    // The blank before the ")" starts no operand and is not counted as one.
    if (i + 1 < text.size() && text[i + 1] != ')') ++fields.operands;  // before an operand
    if (blanks < wanted) fields.blanks[blanks] = static_cast<long>(i) + 1;
    ++blanks;
  }
  return false;  // no ")" after the "("
}

// A from of 0, left by a search that found nothing, gives 0 again, so one test of the result
// covers both failures.
long CloseAfter(std::string_view text, long from) {
  const long close = Position(text, ")");
  return from > 0 && close > from ? close : 0;
}

namespace {

// Room for the operands of every statement but a point list: a road start
// takes five, a RefPoint its type, label, scale and two coordinates.
constexpr std::size_t kMostStatementOperands = 8;

}  // namespace

// The views point into text, which must outlive the list and stay unchanged.
std::vector<std::string_view> Operands(std::string_view text) {
  std::vector<std::string_view> operands;
  operands.reserve(kMostStatementOperands);
  ForEachOperand(text, [&](std::string_view operand) { operands.push_back(operand); });
  return operands;
}

std::size_t OperandCount(std::string_view text) {
  std::size_t count = 0;
  ForEachOperand(text, [&](std::string_view) { ++count; });
  return count;
}

// With a "(", the last word before it is taken, so words in front of the name are passed over;
// without one, the first word of the text.
std::string_view StatementName(std::string_view text) {
  const std::size_t open = text.find('(');
  if (open == std::string_view::npos) {  // the first word
    text = Trimmed(text);
    return text.substr(0, std::min(text.find_first_of(" \t"), text.size()));
  }
  const std::string_view before = Trimmed(text.substr(0, open));
  const std::size_t blank = before.find_last_of(" \t");
  return blank == std::string_view::npos ? before : before.substr(blank + 1);
}

std::string Shown(std::string_view text) {
  text = Trimmed(text);
  if (text.size() <= kShownLength) return std::string(text);
  // A cut text is up to 64 characters long, as the mark comes on top of the 60.
  return std::string(text.substr(0, kShownLength)) + " ...";
}

void RequireOperands(const RunIo& io, std::string_view text, std::size_t count,
                     std::string_view meaning) {
  // Counted without building a list, so a statement that passes costs no allocation here.
  const std::size_t found = OperandCount(text);
  if (found >= count) return;
  FailStatement(io, std::string(StatementName(text)) + " needs " + std::to_string(count) +
                        " numbers (" + std::string(meaning) + ") but has " +
                        std::to_string(found) + ": " + Shown(text) +
                        "; write each of them, the altitude as 0 if it does not matter");
}

void RequireNoMoreOperands(const RunIo& io, std::string_view name,
                           const std::vector<std::string_view>& operands, std::size_t count,
                           std::string_view meaning, std::string_view shown) {
  if (operands.size() <= count) return;
  std::string extra;
  // With count 3 and the operands 1 0 2 7 8, extra becomes "7 8" and the message uses the plural.
  for (std::size_t i = count; i < operands.size(); ++i) {
    (extra += extra.empty() ? "" : " ") += operands[i];
  }
  const bool one = operands.size() == count + 1;
  FailStatement(io, std::string(name) + " takes " + std::to_string(count) + " numbers (" +
                        std::string(meaning) + ") but has " + std::to_string(operands.size()) +
                        ": \"" + extra + "\" " + (one ? "is one" : "are") + " too many in " +
                        Shown(shown) + "; remove " + (one ? "it" : "them") +
                        " or join " + (one ? "it" : "them") + " to the number " +
                        (one ? "it belongs" : "they belong") + " to");
}

double ReadOperand(const RunIo& io, std::string_view operand, std::string_view what,
                   std::string_view owner, std::string_view shown) {
  double value = 0;
  // Returns only when a number was read; FailStatement throws, so the initial 0 never reaches the
  // caller.
  if (!ReadHeldNumber(operand, value)) {
    FailStatement(io, std::string(what) + " \"" + std::string(Trimmed(operand)) + "\" of " +
                          std::string(owner) + " is not a number: " + Shown(shown) +
                          "; write it as a number such as 250 or -12.5");
  }
  return value;
}
void RequireWholePoints(const RunIo& io, const std::vector<std::string_view>& operands,
                        std::string_view shown) {
  // Seven operands leave a rest of 1, and the message quotes only the seventh; an empty list
  // leaves 0 and passes.
  const std::size_t rest = operands.size() % 3;
  if (rest == 0) return;
  std::string numbers;
  for (std::size_t i = operands.size() - rest; i < operands.size(); ++i) {
    (numbers += numbers.empty() ? "" : " ") += operands[i];
  }
  FailStatement(io, "the last point of the list has " + std::to_string(rest) +
                        " of its 3 numbers (east, altitude, north), \"" + numbers + "\": " +
                        Shown(shown) + "; complete the point or remove it");
}

}  // namespace traxgen
