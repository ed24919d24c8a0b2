#include "statement/wrapped_line.hpp"

#include "state/source_diagnostics.hpp"
#include "text/text_pieces.hpp"

namespace traxgen {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSign(char c) { return c == '+' || c == '-'; }
bool IsExponentLetter(char c) { return c == 'e' || c == 'E' || c == 'd' || c == 'D'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The last character of text belongs to a number: a digit, sign or decimal
// point, or an exponent letter right after a digit or point.
bool EndsInNumber(std::string_view text) {
  if (text.empty()) return false;
  const char c = text.back();
  if (IsDigit(c) || IsSign(c) || c == '.') return true;
  if (!IsExponentLetter(c) || text.size() < 2) return false;
  const char before = text[text.size() - 2];
  return IsDigit(before) || before == '.';
}

// The first character of text belongs to a number: a digit, sign or decimal
// point, or an exponent letter right before a digit or sign.
bool BeginsWithNumber(std::string_view text) {
  if (text.empty()) return false;
  const char c = text.front();
  if (IsDigit(c) || IsSign(c) || c == '.') return true;
  return IsExponentLetter(c) && text.size() > 1 && (IsDigit(text[1]) || IsSign(text[1]));
}

// The number that ends the text, and the one that begins it, as written.
std::string_view LastToken(std::string_view text) {
  std::size_t start = text.size();
  while (start > 0 && !IsBlank(text[start - 1]) && text[start - 1] != '(') --start;
  return text.substr(start);
}

std::string_view FirstToken(std::string_view text) {
  std::size_t end = 0;
  while (end < text.size() && !IsBlank(text[end]) && text[end] != ')' && text[end] != ';') ++end;
  return text.substr(0, end);
}

}  // namespace

std::string_view StatementKeywordIn(std::string_view line) {
  if (const long comment = Position(line, ";"); comment > 0) {
    line = line.substr(0, static_cast<std::size_t>(comment) - 1);
  }
  if (Position(line, "(") == 0) return {};
  const std::string lower = LowerCase(line);
  for (const std::string_view keyword : kStatementKeywords) {
    for (std::size_t at = lower.find(keyword); at != std::string::npos;
         at = lower.find(keyword, at + 1)) {
      std::size_t after = at + keyword.size();
      if (after < lower.size() && lower[after] == 's') ++after;  // "Points("
      while (after < lower.size() && IsBlank(lower[after])) ++after;
      if (after < lower.size() && lower[after] == '(') return keyword;
    }
  }
  return {};
}

void AppendWrappedLine(const RunIo& io, std::string& statement, std::string_view line,
                       std::string& gluedNumbers) {
  const long lineNumber = io.sourceLine;
  if (gluedNumbers.empty() && EndsInNumber(statement) && BeginsWithNumber(line)) {
    const std::string before = std::to_string(lineNumber - 1);
    gluedNumbers = "the line break after line " + before + " joins " +
                   std::string(LastToken(statement)) + " and " + std::string(FirstToken(line)) +
                   " into one number; put a blank at the end of line " + before +
                   " or unwrap the statement";
  }
  if (!StatementKeywordIn(line).empty()) {
    FailStatement(io, "the statement of line " + std::to_string(io.statementLine) +
                          " has no \")\" before the statement of line " +
                          std::to_string(lineNumber) + "; end it with \")\"");
  }
  statement += line;
}

}  // namespace traxgen
