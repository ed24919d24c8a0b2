#include "road/line_to.hpp"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "road/road_continue.hpp"
#include "state/source_diagnostics.hpp"
#include "statement/continuation_text.hpp"
#include "statement/statement_fields.hpp"
#include "statement/statement_reader.hpp"
#include "statement/wrapped_line.hpp"
#include "text/number_text.hpp"
#include "text/text_pieces.hpp"

namespace traxgen {

namespace {

std::string_view CutComment(std::string_view line) {
  const long c = Position(line, ";");
  return c > 0 ? line.substr(0, static_cast<std::size_t>(c) - 1) : line;
}

// The east and north texts of each point, as views into text.
std::vector<std::pair<std::string_view, std::string_view>> ReadPoints(ConversionState& s,
                                                                      std::string_view text) {
  const std::vector<std::string_view> operands = Operands(text);
  RequireWholePoints(s.io, operands, text);
  std::vector<std::pair<std::string_view, std::string_view>> points;
  for (std::size_t i = 0; i + 2 < operands.size(); i += 3) {
    ReadOperand(s.io, operands[i], "the east coordinate", "a point", text);
    ReadOperand(s.io, operands[i + 2], "the north coordinate", "a point", text);
    points.emplace_back(operands[i], operands[i + 2]);
  }
  if (points.empty()) {
    FailStatement(s.io, "a RoadLineTo statement needs at least one point of east, altitude and "
                     "north coordinates: " + std::string(WithoutLeadingBlanks(text)));
  }
  return points;
}

// The east and north of each point of a list that holds, from "( " to
// " )", only points in the bare form (ReadBarePoint): read at once, as
// ReadPoints and ReadNumber would read them. False for any other list.
bool ReadBarePoints(std::string_view text, std::vector<std::pair<float, float>>& points) {
  const std::size_t open = text.find('(');
  if (open == std::string_view::npos || open + 1 >= text.size() || text[open + 1] != ' ') {
    return false;
  }
  for (std::size_t i = open + 2;;) {
    float east, north;
    if (!ReadBarePoint(text, i, east, north)) return false;
    points.emplace_back(east, north);
    if (i < text.size() && text[i] == ')') return true;
  }
}

}  // namespace

void ConvertLineTo(ConversionState& s) {
  std::string& statement = s.statement;
  if (Position(statement, ")") == 0) {
    std::string gluedNumbers;
    for (;;) {
      // A view of the source's storage, done with before the source is read
      // again.
      const std::string_view line =
          CutComment(ReadSourceLineView(s.io, "a point list that has no \")\""));
      AppendWrappedLine(s.io, statement, line, gluedNumbers);
      if (Position(line, ")") > 0) break;
    }
    if (!gluedNumbers.empty()) FailStatement(s.io, gluedNumbers);
    ReadStatement(s.io, statement);
    statement.resize(static_cast<std::size_t>(Position(statement, ")")) - 1);
    statement.append(s.hints.outlineClosingPoint).append(" ) ");
    s.hints.outlineClosingPoint.clear();
  }
  ReadStatement(s.io, statement);
  if (s.road.count == 0) {
    WarnStatement(s.io, "a RoadLineTo before the first road start is skipped");
    s.hints.invert = false;
    return;
  }
  const bool invert = s.hints.invert;
  // An inverted outline runs from its last but one point back to the first,
  // then to the last.
  const auto inOrder = [invert](std::size_t n, const auto& hand) {
    if (invert) {
      for (std::size_t k = n - 1; k >= 1; --k) hand(k - 1);
      hand(n - 1);
    } else {
      for (std::size_t k = 0; k < n; ++k) hand(k);
    }
  };
  const bool echo = invert && s.io.options.echoInvertedOutline;
  // The points in the run's room for them, which keeps its storage from one
  // list to the next.
  std::vector<std::pair<float, float>>& bare = s.lineToPoints;
  bare.clear();
  if (!echo && ReadBarePoints(statement, bare)) {
    inOrder(bare.size(), [&](std::size_t k) { ContinueRoadTo(s, bare[k].first, bare[k].second); });
    s.hints.invert = false;
    return;
  }
  // The points are read from a copy: each is handed on in the statement's
  // own storage.
  const std::string text = statement;
  const auto points = ReadPoints(s, text);
  const auto hand = [&](std::size_t k) {
    if (!echo) {
      // Each number is read as the continuation written of it would read
      // it: ReadPoints has found that it holds one.
      return ContinueRoadTo(s, NarrowToFloat(ReadNumber(points[k].first)),
                            NarrowToFloat(ReadNumber(points[k].second)));
    }
    // Built in the statement's own storage, without a new string per point,
    // in the form the console shows: two blanks after each coordinate.
    statement.assign("RoadCont( ").append(points[k].first).append("  0 ");
    statement.append(points[k].second).append("  ) ");
    s.io.console->Print(statement);
    Pause(s.io);
    ReadStatement(s.io, statement);
    ContinueRoad(s);
  };
  inOrder(points.size(), hand);
  s.hints.invert = false;
}

}  // namespace traxgen
