// Roads joined again: the records that the conversion split at cell
// borders, and those it wrote one after the other for a long road in one
// cell, drawn as the one line the designer wrote.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "inspect/drawn_road.hpp"
#include "inspect/terrain_reader.hpp"

namespace traxgen::inspect {

// A position in units counted over the whole grid: a cell's frame moved by
// 8160 units per column and row.
struct GridUnit {
  long x = 0;
  long y = 0;
};
GridUnit GridUnitOf(const Cell& cell, const WidePoint& point);

// The index of the point of tail where head begins, when head continues
// tail the way the conversion writes the next piece of a road: head begins
// with the last few points of tail again (within a few units, since the
// piece past a border is placed in the old cell's frame), and only tail's
// very last point, the one added beyond the border, may differ. -1 when
// head does not continue tail.
long OverlapAt(const std::vector<GridUnit>& tail, const std::vector<GridUnit>& head);

// Where a record stands in a joined road: the road (chain), its place in
// it, and the road's number of records.
struct PiecePlace {
  long chain = -1;  // -1: a piece of its own
  long position = 0;
  long size = 1;
};

// The joins a file shows by the ends of its records alone, by the records'
// order in the file: a record continues another of the same texture, width
// and comment when the other runs past the border of its cell into this
// record's cell and this one begins with the other's last points, or when
// both stand in one cell and the other was ended for its length (151 road
// points or more) at the point where this one begins. A record that none
// continues begins a road.
std::vector<PiecePlace> LinkPieces(const std::string& path, FileForm form);

// Turns the records of a file, in file order, into the roads the pictures
// draw: one per record, or with join one per road, each handed over once
// all its records are read (the rest at End). The source's roads, when
// known, give the source line, the coastlines and the joins; without them
// links (from LinkPieces) give the joins.
class RoadAssembler : public RecordSink {
 public:
  // join false: one road per record. links: for join without sources.
  RoadAssembler(RoadSink& out, const SourceRoads* sources, bool join,
                const std::vector<PiecePlace>* links = nullptr)
      : out_(out), sources_(sources), join_(join), links_(links) {}
  void OnRecord(const Record& record) override;
  void End();

 private:
  struct Piece {
    std::vector<GridUnit> units;
    std::vector<GeoPoint> points;  // the same, in degrees
    Cell cell;
    long fileLine = 0;
  };
  struct Pending {
    long size = 0;
    DrawnRoad road;  // what the first piece read gives the whole road
    std::map<long, Piece> pieces;
  };
  long TracedIndex(const Record& record);
  PiecePlace PlaceOf(long fileIndex, long traced) const;
  void Emit(Pending& pending);

  RoadSink& out_;
  const SourceRoads* sources_;
  bool join_;
  const std::vector<PiecePlace>* links_;
  long records_ = 0;
  std::map<std::pair<int, int>, long> readInCell_;
  std::map<long, Pending> pending_;  // by chain
};

}  // namespace traxgen::inspect
