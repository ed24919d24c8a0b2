#include "road/line_to.hpp"

#include <string>
#include <utility>
#include <vector>

#include "road/road_continue.hpp"
#include "run/statement_reader.hpp"
#include "text/text_pieces.hpp"

namespace traxgen {

namespace {

std::string CutComment(std::string line) {
  if (const long c = Position(line, ";"); c > 0) line.resize(static_cast<std::size_t>(c) - 1);
  return line;
}

// The east and north texts of each point, each with its ending blank. A
// group counts when its three fields end before the ")".
std::vector<std::pair<std::string, std::string>> ReadPoints(ConversionState& s) {
  const std::string text = s.StatementText;
  const long close = Position(text, ")");
  long b1 = Position(Position(text, "(") + 1, text, " ");
  std::vector<std::pair<std::string, std::string>> points;
  for (;;) {
    const long b2 = b1 > 0 ? Position(b1 + 1, text, " ") : 0;
    const long b3 = b2 > 0 ? Position(b2 + 1, text, " ") : 0;
    const long b4 = b3 > 0 ? Position(b3 + 1, text, " ") : 0;
    if (b4 == 0 || b4 >= close) {
      if (b2 > 0 && b2 < close) {
        WarnStatement(s, "an incomplete point at the end of the RoadLineTo list is ignored");
      }
      break;
    }
    points.emplace_back(Mid(text, b1 + 1, b2 - b1), Mid(text, b3 + 1, b4 - b3));
    b1 = b4;
  }
  if (points.empty()) {
    FailStatement(s, "a RoadLineTo statement needs at least one point of east, altitude and "
                     "north coordinates: " + WithoutLeadingBlanks(text));
  }
  return points;
}

}  // namespace

void ConvertLineTo(ConversionState& s) {
  if (Position(s.StatementText, ")") == 0) {
    for (;;) {
      const std::string line = CutComment(ReadSourceLine(s, "a point list that has no \")\""));
      s.StatementText += line;
      if (Position(line, ")") > 0) break;
    }
    ReadStatement(s);
    s.StatementText.resize(static_cast<std::size_t>(Position(s.StatementText, ")")) - 1);
    s.StatementText += s.ClosingCoords + " ) ";
    s.ClosingCoords.clear();
  }
  ReadStatement(s);
  if (s.RoadCount == 0) {
    WarnStatement(s, "a RoadLineTo before the first road start is skipped");
    s.InvertHint = 0;
    return;
  }
  const auto points = ReadPoints(s);
  const auto hand = [&](std::size_t k) {
    // Built in the statement's own storage, without a new string per point.
    s.StatementText.assign("RoadCont( ").append(points[k].first).append(" 0 ");
    s.StatementText.append(points[k].second).append(" ) ");
    if (s.InvertHint == 1) {
      s.io.console->Print(s.StatementText);
      Pause(s);
    }
    ReadStatement(s);
    ContinueRoad(s);
  };
  if (s.InvertHint == 1) {
    for (std::size_t k = points.size() - 1; k >= 1; --k) hand(k - 1);
    hand(points.size() - 1);
  } else {
    for (std::size_t k = 0; k < points.size(); ++k) hand(k);
  }
  s.InvertHint = 0;
}

}  // namespace traxgen
