/*
 * Measures how far the records of a terrain file or TEMP.TMP lie from those a fresh conversion of
 * the source writes. MeasureRoundTrip walks both files side by side, pairing records by cell, and
 * each pair is compared point by point or line against line. The distances gather in one set of
 * figures per road, found through the tracing numbers that the trace keeps for each cell. Once
 * both files are used up, the figures become messages and an exit status, which ReportRoundTrip
 * tells later. The trace must have run successfully beforehand, since its files and road table are
 * the yardstick.
 */
#include "run/round_trip_check.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "geo/earth.hpp"
#include "geo/grid_geometry.hpp"
#include "inspect/record_geometry.hpp"
#include "inspect/summary.hpp"
#include "inspect/terrain_reader.hpp"
#include "run/conversion.hpp"
#include "text/text_pieces.hpp"

namespace traxgen {

namespace {

using inspect::Record;

// How far a record lies from the one the conversion writes: in position
// units along the axis that differs most, and in metres.
struct Deviation {
  double units = 0;
  double metres = 0;
};

struct Point {
  double x, y;
};

// Guide points are left out, so two records that differ in their guide points alone compare as
// equal.
std::vector<Point> RoadPoints(const Record& record) {
  std::vector<Point> points;
  for (const inspect::WidePoint& p : record.points) {
    if (!p.guide) points.push_back({static_cast<double>(p.x), static_cast<double>(p.y)});
  }
  return points;
}

// Metres per position unit east and south in the cell.
Point MetresPerUnit(const Cell& cell) {
  const inspect::CellEdges edges = inspect::EdgesOf(cell);
  // One scale serves the whole cell, taken at its middle latitude. A degree of longitude shrinks
  // with the cosine of the latitude: at 60 degrees it is half as long as at the equator.
  const double latitude = (edges.north + edges.south) / 2;
  return {kCellWidthDegrees / kUnitsPerCell * kMetresPerDegreeLongitude *
              std::cos(latitude * kDegreesToRadians),
          kCellHeightDegrees / kUnitsPerCell * kMetresPerDegreeLatitude};
}

Deviation Between(const Point& a, const Point& b, const Point& scale) {
  const double dx = a.x - b.x, dy = a.y - b.y;
  // Units take the larger axis and metres the straight line: 3 units east and 4 south give 4
  // units, and 5 m if a unit were 1 m each way.
  return {std::max(std::fabs(dx), std::fabs(dy)), std::hypot(dx * scale.x, dy * scale.y)};
}

// The two maxima are kept apart, so units and metres may come from different points.
void Widen(Deviation& most, const Deviation& d) {
  most.units = std::max(most.units, d.units);
  most.metres = std::max(most.metres, d.metres);
}

// The nearest point of the line to p, measured in metres.
Point Nearest(const Point& p, const std::vector<Point>& line, const Point& scale) {
  Point best = line.front();
  double bestMetres = Between(p, best, scale).metres;
  for (std::size_t i = 1; i < line.size(); ++i) {
    const Point a{line[i - 1].x * scale.x, line[i - 1].y * scale.y};
    const Point b{line[i].x * scale.x, line[i].y * scale.y};
    const Point q{p.x * scale.x, p.y * scale.y};
    const double bx = b.x - a.x, by = b.y - a.y;
    const double length = bx * bx + by * by;
    // The share of the way from a to b where the perpendicular from q meets the segment, held to
    // its ends. With a (0,0), b (10,0) and q (4,3) it is 40 / 100 = 0.4, which gives the point
    // (4,0). Two equal points have no direction and would divide by zero, so a itself is taken.
    const double t =
        length > 0 ? std::clamp(((q.x - a.x) * bx + (q.y - a.y) * by) / length, 0.0, 1.0) : 0.0;
    // Turned back into position units, because Between applies the scale itself.
    const Point on{(a.x + t * bx) / scale.x, (a.y + t * by) / scale.y};
    const double metres = Between(p, on, scale).metres;
    if (metres < bestMetres) {
      best = on;
      bestMetres = metres;
    }
  }
  return best;
}

Deviation Compare(const Record& record, const Record& traced) {
  const std::vector<Point> mine = RoadPoints(record), theirs = RoadPoints(traced);
  const Point scale = MetresPerUnit(traced.cell);
  Deviation most;
  // Without road points there is nothing to measure, and Nearest needs a point; the huge figure is
  // sure to exceed the tolerance.
  if (mine.empty() || theirs.empty()) return {1e9, 1e9};
  // Points are paired by their index, so the same line drawn in the opposite direction counts as
  // deviating.
  if (mine.size() == theirs.size()) {
    for (std::size_t i = 0; i < mine.size(); ++i) Widen(most, Between(mine[i], theirs[i], scale));
    return most;
  }
  // Both directions are needed. If mine ends at (10,0) and theirs runs on to (20,0), each point of
  // mine lies on theirs, and only the second loop finds the 10 units.
  for (const Point& p : mine) Widen(most, Between(p, Nearest(p, theirs, scale), scale));
  for (const Point& p : theirs) Widen(most, Between(p, Nearest(p, mine, scale), scale));
  return most;
}

// Cells in the order of a terrain file: by row, then column.
int Order(const Cell& a, const Cell& b) {
  if (a.row != b.row) return a.row < b.row ? -1 : 1;
  if (a.column != b.column) return a.column < b.column ? -1 : 1;
  return 0;
}

struct RoadFigures {
  long records = 0;  // the conversion writes
  long missing = 0;
  Deviation most;
  int texture = -1;
};

std::string MetresText(double metres) { return inspect::DecimalText(metres, 1) + " m"; }

class RoundTrip {
 public:
  RoundTrip(RoundTripResult& result, const SourceTrace& trace, const std::string& file, bool temp)
      : result_(result),
        roads_(trace.roads()),
        file_(file),
        temp_(temp),
        figures_(roads_.roads.size()) {}

  // Merges the two files: a negative order means a stands alone, a positive one that b does, and 0
  // that they share a cell. A file that has ended leaves the rest of the other as extra or
  // missing.
  int Run(const std::string& path, const std::string& traced) {
    const auto form = temp_ ? inspect::FileForm::kTemp : inspect::FileForm::kTerrain;
    inspect::RecordStream mine(path, form), theirs(traced, form);
    Record a, b;
    bool hasA = mine.Next(a), hasB = theirs.Next(b);
    while (hasA || hasB) {
      // TEMP.TMP is in tracing order, a terrain file sorted by cell.
      int order = !hasA ? 1 : !hasB ? -1 : Order(a.cell, b.cell);
      // Without sorting, neither cell can be said to come first. Order 2 reports a as extra and b
      // as missing and steps both files on, so the records stay paired by position.
      if (temp_ && hasA && hasB && order != 0) order = 2;
      if (order == 0) Matched(a, b);
      if (order < 0 || order == 2) Extra(a);
      if (order > 0) Missing(b);
      if (order <= 0 || order == 2) hasA = mine.Next(a);
      if (order >= 0) hasB = theirs.Next(b);
    }
    return Report();
  }

 private:
  // The road of a record of the traced file, -1 for none.
  long RoadOf(const Record& traced) {
    // The count goes up with each call, so this must be called exactly once for each traced
    // record, in file order; a skipped or repeated call would shift the later records of the cell
    // to wrong numbers.
    const long ordinal = tracedRead_[{traced.cell.row, traced.cell.column}]++;
    const auto found = roads_.tracedByCell.find({traced.cell.row, traced.cell.column});
    if (found == roads_.tracedByCell.end() || ordinal >= static_cast<long>(found->second.size())) {
      return -1;
    }
    return roads_.RoadOf(found->second[static_cast<std::size_t>(ordinal)]);
  }

  // Counts the traced record for its road; nullptr for a record of no road.
  RoadFigures* FiguresOf(long road, const Record& traced) {
    if (road < 0) return nullptr;
    RoadFigures& figures = figures_[static_cast<std::size_t>(road)];
    figures.records += 1;
    figures.texture = traced.texture;
    return &figures;
  }

  void Matched(const Record& record, const Record& traced) {
    const long road = RoadOf(traced);
    RoadFigures* figures = FiguresOf(road, traced);
    const Deviation d = Compare(record, traced);
    // Done before the tolerance test, so that deviations within it still show in the road's
    // largest distance.
    if (figures != nullptr) Widen(figures->most, d);
    // The limit holds for each axis: a point one unit off both east and south still passes.
    if (d.units <= 1) return;
    Fault(file_, record.line,
          "the record lies up to " + MetresText(d.metres) + " (" +
              inspect::DecimalText(d.units, 0) + " position units) from " +
              (road >= 0 ? "the road of " + roads_.source + ":" +
                               std::to_string(roads_.roads[static_cast<std::size_t>(road)].line)
                         : std::string("the conversion of the source")));
  }

  // Only counts here; Report raises one fault for the road with the total.
  void Missing(const Record& traced) {
    RoadFigures* figures = FiguresOf(RoadOf(traced), traced);
    if (figures != nullptr) figures->missing += 1;
  }

  void Extra(const Record& record) {
    Fault(file_, record.line,
          "a record in cell " + inspect::CellName(record.cell) + " that the source does not give");
  }

  void Fault(const std::string& file, long line, const std::string& message) {
    ++faults_;
    result_.messages.push_back(
        {true, "traxgen: " + file + ":" + std::to_string(line) + ": " + message});
  }

  int Report() {
    Deviation most;
    long records = 0;
    // Roads skipped below keep the -1 that marks a road without records.
    result_.largestMetres.assign(figures_.size(), -1);
    for (std::size_t r = 0; r < figures_.size(); ++r) {
      RoadFigures& f = figures_[r];
      const inspect::SourceRoad& road = roads_.roads[r];
      // The records the conversion writes to TEMP.TMP for the road: those
      // its terrain file lacks are missing too.
      const long written = roads_.RecordsOf(static_cast<long>(r), roads_.tracedRecords);
      if (written == 0) continue;  // a road of one point writes nothing
      // If a road wrote 5 records to TEMP.TMP, the traced file gave 3 and 1 of those was missing,
      // this makes 3 missing of 5.
      if (f.records < written) {
        f.missing += written - f.records;
        f.records = written;
      }
      result_.largestMetres[r] = f.most.metres;
      records += f.records;
      Widen(most, f.most);
      const std::string place = roads_.source + ":" + std::to_string(road.line);
      inspect::RoadKind kind = inspect::KindOf(f.texture, "");
      // The texture leaves the kind at outline; the coastline flag noted from the source settles
      // it.
      if (kind == inspect::RoadKind::kOutline && road.coastline)
        kind = inspect::RoadKind::kCoastline;
      result_.messages.push_back({false, place + ": " + std::string(inspect::KindName(kind)) +
                                             ", " + Counted(f.records, "record", "records") +
                                             ", largest distance " + MetresText(f.most.metres)});
      if (f.missing > 0) {
        Fault(roads_.source, road.line,
              std::to_string(f.missing) + " of the road's " + std::to_string(f.records) +
                  " records are missing from " + file_);
      }
    }
    // Must follow the loop, which can still add faults.
    result_.messages.push_back(
        {false, "round trip: " + Counted(records, "record", "records") + " of " + roads_.source +
                    " against " + file_ + ", largest distance " + MetresText(most.metres) +
                    (faults_ == 0 ? ", sound" : "; ") +
                    (faults_ == 0 ? std::string() : Counted(faults_, "fault", "faults"))});
    return faults_ == 0 ? platform::kExitSuccess : platform::kExitBadInput;
  }

  RoundTripResult& result_;
  // Refers to the trace's own table, so the trace must outlive this object.
  const inspect::SourceRoads& roads_;
  std::string file_;
  bool temp_;
  // Indexed like roads_.roads. Members are initialised in the order they are declared, so this
  // must stay below roads_, whose size it takes.
  std::vector<RoadFigures> figures_;
  // How many traced records have been read so far in each cell, by row and column.
  std::map<std::pair<int, int>, long> tracedRead_;
  long faults_ = 0;
};

}  // namespace

RoundTripResult MeasureRoundTrip(const SourceTrace& trace, const std::string& path,
                                 const std::string& file, bool temp) {
  RoundTripResult result;
  try {
    RoundTrip check(result, trace, file, temp);
    result.status = check.Run(path, temp ? trace.tempPath() : trace.terrainPath());
  } catch (const platform::FileError& e) {
    // Replaces messages gathered before the failure, so a partial comparison is not told as a
    // result.
    result.messages = {{true, std::string("traxgen: ") + e.what()}};
    result.status = platform::kExitFileError;
  }
  return result;
}

int ReportRoundTrip(platform::Console& console, const RoundTripResult& result) {
  for (const RoundTripResult::Message& message : result.messages) {
    if (message.diagnostic) {
      console.Diagnostic(message.text);
    } else {
      console.Print(message.text);
    }
  }
  return result.status;
}

}  // namespace traxgen
