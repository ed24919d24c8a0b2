#include "road/rewrite.hpp"

#include <string>
#include <vector>

#include "road/line_to.hpp"
#include "road/road_start.hpp"
#include "road/tracing.hpp"
#include "state/source_diagnostics.hpp"
#include "statement/statement_fields.hpp"
#include "statement/statement_reader.hpp"
#include "statement/wrapped_line.hpp"
#include "text/text_pieces.hpp"

namespace traxgen {

namespace {

constexpr std::string_view kRoadPrefix = "     RRStart( 3";
constexpr std::string_view kRiverPrefix = "     RRStart( 5";
constexpr std::string_view kOutlinePrefix = "     RRStart( 6 32 ";
constexpr std::string_view kLineToPrefix = " RoadLineTo( ";

std::vector<std::string> Tokens(std::string_view text) {
  std::vector<std::string> tokens;
  std::string token;
  for (char c : text) {
    if (c == ' ' || c == '\t') {
      if (!token.empty()) tokens.push_back(std::move(token)), token.clear();
    } else {
      token += c;
    }
  }
  if (!token.empty()) tokens.push_back(std::move(token));
  return tokens;
}

// Stops the run unless the east and north coordinates of the points in t
// (east, altitude, north each) are numbers; shown is the list as written.
void RequireNumbers(const ConversionState& s, const std::vector<std::string>& t,
                    std::string_view shown) {
  for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
    ReadOperand(s.io, t[i], "the east coordinate", "a point", shown);
    ReadOperand(s.io, t[i + 2], "the north coordinate", "a point", shown);
  }
}

// A point list complete on its own line(s): the outline starts at the first
// point and runs through the others and back to the first, and no further
// source line is taken as points.
void ConvertCompleteList(ConversionState& s, std::string_view written) {
  const long close = Position(s.statement, ")");
  const std::vector<std::string> t =
      Tokens(Mid(s.statement, kOutlinePrefix.size() + 1,
                 close - static_cast<long>(kOutlinePrefix.size()) - 1));
  if (t.size() < 3) {
    FailStatement(s.io, "a polygon point list needs at least one point of east, altitude and "
                     "north coordinates: " + Shown(written));
  }
  // Whole points only: an incomplete last group would shift the way back to
  // the first point out of its group.
  RequireWholePoints(s.io, {t.begin(), t.end()}, written);
  RequireNumbers(s, t, written);
  const std::string first = t[0] + " " + t[1] + " " + t[2];
  s.statement = std::string(kOutlinePrefix) + first + " )";
  ReadStatement(s.io, s.statement);
  StartRoad(s);
  std::string lineTo(kLineToPrefix);
  for (std::size_t i = 3; i < t.size(); ++i) lineTo += t[i] + " ";
  s.statement = lineTo + first + " )";
  ConvertLineTo(s);
}

}  // namespace

void ConvertRoadStatement(ConversionState& s) {
  ReadStatement(s.io, s.statement);
  const long p = Position(s.statement, "(");
  if (p == 0) {
    FailStatement(s.io,
                  "a road statement needs \"(\": " + std::string(WithoutLeadingBlanks(s.statement)));
  }
  const std::string_view name = StatementName(s.statement);  // used before the rewrite below
  RequireReferenceBlock(s, name);
  // The width, east and north coordinates as the road start reads them; a
  // missing north coordinate reads as 0.
  const std::vector<std::string_view> operands = Operands(s.statement);
  RequireNoMoreOperands(s.io, name, operands, 4, "width, and east, altitude and north",
                        s.statement);
  const char* what[] = {"the width", "the east coordinate", nullptr, "the north coordinate"};
  for (std::size_t i = 0; i < operands.size() && i < std::size(what); ++i) {
    if (what[i]) ReadOperand(s.io, operands[i], what[i], name, s.statement);
  }
  const bool river = ContainsKeyword(s.statement, "riverstart");
  // The prefix takes the place of everything up to the "(", in the statement's own storage.
  s.statement.replace(0, static_cast<std::size_t>(p), river ? kRiverPrefix : kRoadPrefix);
  StartRoad(s);
}

void ConvertPointStatement(ConversionState& s) {
  RequireReferenceBlock(s, StatementName(s.statement));
  s.statement += "  ";
  const long p = Position(s.statement, "(");
  if (p == 0) {
    FailStatement(s.io, "a polygon point list needs \"(\": " +
                            std::string(WithoutLeadingBlanks(s.statement)));
  }
  // b ends the list index, which is not used.
  const long b = Position(p + 2, s.statement, " ");
  if (static_cast<long>(s.statement.size()) - b < 6 && Position(s.statement, ")") == 0) {
    // The first point stands on the next line.
    std::string line = ReadSourceLine(s.io, "a polygon point list");
    if (const long comment = Position(line, ";"); comment > 0) {
      line.resize(static_cast<std::size_t>(comment) - 1);
    }
    // The statement ends in the blanks appended above: no number is glued.
    std::string gluedNumbers;
    AppendWrappedLine(s.io, s.statement, line, gluedNumbers);
  }
  const std::string written = s.statement;
  s.statement.replace(0, static_cast<std::size_t>(b), kOutlinePrefix);
  const long coordsStart = static_cast<long>(kOutlinePrefix.size()) + 1;
  if (Position(s.statement, ")") > 0) {
    ConvertCompleteList(s, written);
  } else {
    s.hints.outlineClosingPoint = Mid(s.statement, coordsStart);
    const std::vector<std::string> first = Tokens(s.hints.outlineClosingPoint);
    if (first.size() != 3) {
      FailStatement(s.io, "the first point of the polygon point list needs three numbers, east, "
                          "altitude and north, and has " + std::to_string(first.size()) + ": " +
                          Shown(written) + "; write it on one line after the list index");
    }
    RequireNumbers(s, first, written);
    s.statement += " )";
    ReadStatement(s.io, s.statement);
    StartRoad(s);
    s.statement = std::string(kLineToPrefix);
    ConvertLineTo(s);
  }
  s.statement.clear();
  s.hints.polygon = false;
}

}  // namespace traxgen
