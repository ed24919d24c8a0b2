// What the pictures draw: the road points of one record, or the records of
// one road joined back into the line the designer wrote; and what is known
// of the source the file was converted from.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "geo/earth.hpp"
#include "inspect/record_geometry.hpp"
#include "inspect/terrain_reader.hpp"

namespace traxgen::inspect {

// A road of the source as the conversion traced it.
struct SourceRoad {
  long firstRecord = 0;    // its first record, counted from 0 in tracing order
  long line = 0;           // the source line of the statement that started it
  long lastLine = 0;       // the last source line that gave it a point
  bool coastline = false;  // a coastline hint gave it its texture
  // The last whole-line comment after the start of the road before it and
  // before its own start: what the designer wrote above it. Empty for none.
  std::string comment;
  // The largest distance in metres of the file's records from the
  // conversion's, where the round trip check measured it; below 0 where not.
  double largestMetres = -1;
};

// The roads of the source a file was converted from.
struct SourceRoads {
  std::string source;             // the source file as given
  std::vector<SourceRoad> roads;  // in tracing order
  // For a file whose records are not in tracing order (a terrain file, sorted
  // by cell): the tracing index of each cell's records in the order they
  // stand in the file, by row and column. Empty: the file is read in tracing
  // order (TEMP.TMP at conversion time).
  bool byCell = false;
  std::map<std::pair<int, int>, std::vector<long>> tracedByCell;
  long tracedRecords = 0;  // all records of the conversion

  // The road of the record with this tracing index; -1 for none.
  long RoadOf(long traced) const;
  // The number of records of a road.
  long RecordsOf(long road, long totalRecords) const;
};

struct DrawnRoad {
  std::vector<GeoPoint> points;  // road points, guide points left out
  std::vector<Cell> cells;       // the cells it crosses, in order
  std::vector<long> fileLines;   // the VTPDataArea line of each record in the file read
  std::vector<Cell> recordCells;  // the cell of each record, beside fileLines
  int texture = 0;
  int layer = 0;
  int width = 0;  // metres
  std::string comment;
  RoadKind kind = RoadKind::kRoad;
  long sourceLine = 0;  // 0 when not known
  // Where the source is known: its last line, the comment above it and the
  // largest distance the round trip check measured (SourceRoad).
  long lastSourceLine = 0;
  std::string sourceComment;
  double largestMetres = -1;
};

class RoadSink {
 public:
  virtual ~RoadSink() = default;
  virtual void OnRoad(const DrawnRoad& road) = 0;
};

}  // namespace traxgen::inspect
