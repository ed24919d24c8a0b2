#include "road/rewrite.hpp"

#include <string>
#include <vector>

#include "road/line_to.hpp"
#include "road/road_start.hpp"
#include "state/source_diagnostics.hpp"
#include "statement/statement_reader.hpp"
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

// A point list complete on its own line(s): the outline starts at the first
// point and runs through the others and back to the first, and no further
// source line is taken as points.
void ConvertCompleteList(ConversionState& s) {
  const long close = Position(s.statement, ")");
  const std::vector<std::string> t =
      Tokens(Mid(s.statement, kOutlinePrefix.size() + 1,
                 close - static_cast<long>(kOutlinePrefix.size()) - 1));
  if (t.size() < 3) {
    FailStatement(s.io, "a polygon point list needs at least one point of east, altitude and "
                     "north coordinates");
  }
  const std::string first = t[0] + " " + t[1] + " " + t[2];
  s.statement = std::string(kOutlinePrefix) + first + " )";
  ReadStatement(s.io, s.statement);
  StartRoad(s);
  // Whole points only: an incomplete last group would shift the way back to
  // the first point out of its group.
  const std::size_t whole = t.size() - t.size() % 3;
  if (whole < t.size()) {
    WarnStatement(s.io, "an incomplete point at the end of the polygon point list is ignored");
  }
  std::string lineTo(kLineToPrefix);
  for (std::size_t i = 3; i < whole; ++i) lineTo += t[i] + " ";
  s.statement = lineTo + first + " )";
  ConvertLineTo(s);
}

}  // namespace

void ConvertRoadStatement(ConversionState& s) {
  ReadStatement(s.io, s.statement);
  const long p = Position(s.statement, "(");
  if (p == 0) FailStatement(s.io, "a road statement needs \"(\": " + WithoutLeadingBlanks(s.statement));
  const bool river = ContainsKeyword(s.statement, "riverstart");
  s.statement = std::string(river ? kRiverPrefix : kRoadPrefix) + Mid(s.statement, p + 1);
  StartRoad(s);
}

void ConvertPointStatement(ConversionState& s) {
  s.statement += "  ";
  const long p = Position(s.statement, "(");
  if (p == 0) {
    FailStatement(s.io, "a polygon point list needs \"(\": " + WithoutLeadingBlanks(s.statement));
  }
  // b ends the list index, which is not used.
  const long b = Position(p + 2, s.statement, " ");
  if (static_cast<long>(s.statement.size()) - b < 6 && Position(s.statement, ")") == 0) {
    // The first point stands on the next line.
    std::string line = ReadSourceLine(s.io, "a polygon point list");
    if (const long comment = Position(line, ";"); comment > 0) {
      line.resize(static_cast<std::size_t>(comment) - 1);
    }
    s.statement += line;
  }
  s.statement = std::string(kOutlinePrefix) + Mid(s.statement, b + 1);
  const long coordsStart = static_cast<long>(kOutlinePrefix.size()) + 1;
  if (Position(s.statement, ")") > 0) {
    ConvertCompleteList(s);
  } else {
    s.hints.outlineClosingPoint = Mid(s.statement, coordsStart);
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
