#include "run/rewrite.hpp"

#include <string>
#include <vector>

#include "road/line_to.hpp"
#include "road/road_start.hpp"
#include "run/statement_reader.hpp"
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
  const long close = Position(s.StatementText, ")");
  const std::vector<std::string> t =
      Tokens(Mid(s.StatementText, kOutlinePrefix.size() + 1,
                 close - static_cast<long>(kOutlinePrefix.size()) - 1));
  if (t.size() < 3) {
    FailStatement(s, "a polygon point list needs at least one point of east, altitude and "
                     "north coordinates");
  }
  const std::string first = t[0] + " " + t[1] + " " + t[2];
  s.StatementText = std::string(kOutlinePrefix) + first + " )";
  ReadStatement(s);
  StartRoad(s);
  // Whole points only: an incomplete last group would shift the way back to
  // the first point out of its group.
  const std::size_t whole = t.size() - t.size() % 3;
  if (whole < t.size()) {
    WarnStatement(s, "an incomplete point at the end of the polygon point list is ignored");
  }
  std::string lineTo(kLineToPrefix);
  for (std::size_t i = 3; i < whole; ++i) lineTo += t[i] + " ";
  s.StatementText = lineTo + first + " )";
  ConvertLineTo(s);
}

}  // namespace

void ConvertRoadStatement(ConversionState& s) {
  ReadStatement(s);
  const long p = Position(s.StatementText, "(");
  if (p == 0) FailStatement(s, "a road statement needs \"(\": " + WithoutLeadingBlanks(s.StatementText));
  const bool river = ContainsKeyword(s.StatementText, "riverstart");
  s.StatementText = std::string(river ? kRiverPrefix : kRoadPrefix) + Mid(s.StatementText, p + 1);
  StartRoad(s);
}

void ConvertPointStatement(ConversionState& s) {
  s.StatementText += "  ";
  const long p = Position(s.StatementText, "(");
  if (p == 0) {
    FailStatement(s, "a polygon point list needs \"(\": " + WithoutLeadingBlanks(s.StatementText));
  }
  // b ends the list index, which is not used.
  const long b = Position(p + 2, s.StatementText, " ");
  if (static_cast<long>(s.StatementText.size()) - b < 6 && Position(s.StatementText, ")") == 0) {
    // The first point stands on the next line.
    std::string line = ReadSourceLine(s, "a polygon point list");
    s.CommentPos = static_cast<float>(Position(line, ";"));
    if (s.CommentPos > 0) line.resize(static_cast<std::size_t>(s.CommentPos) - 1);
    s.StatementText += line;
  }
  s.StatementText = std::string(kOutlinePrefix) + Mid(s.StatementText, b + 1);
  const long coordsStart = static_cast<long>(kOutlinePrefix.size()) + 1;
  if (Position(s.StatementText, ")") > 0) {
    ConvertCompleteList(s);
  } else {
    s.ClosingCoords = Mid(s.StatementText, coordsStart);
    s.StatementText += " )";
    ReadStatement(s);
    StartRoad(s);
    s.StatementText = std::string(kLineToPrefix);
    ConvertLineTo(s);
  }
  s.StatementText.clear();
  s.PolyHint = 0;
}

}  // namespace traxgen
