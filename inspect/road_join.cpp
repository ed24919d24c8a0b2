#include "inspect/road_join.hpp"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <unordered_map>

#include "geo/grid_geometry.hpp"
#include "vtp/texture_table.hpp"

namespace traxgen::inspect {

namespace {

// Points of two pieces that the conversion meant as one lie this close in
// each direction: a point past a border is placed in the old cell's frame
// of 8158 units, two units short of the grid's.
constexpr long kSameUnits = 3;
// The points at the end of a piece that the next one may begin with: up to
// two carried over, the point placed past the border, the point added
// beyond it.
constexpr long kOverlapReach = 4;
// A road is ended in its cell for its length with this many road points.
constexpr std::size_t kLongRecord = 151;
// A cell's own positions in its frame.
constexpr long kCellFirstUnit = 4081;
constexpr long kCellLastUnit = 12241;
// A point past the east or south border, placed in the old cell's frame of
// 8158 units, comes out up to two units short of it.
constexpr long kShortOfBorder = 2;

bool PastBorder(long p) { return p <= kCellFirstUnit || p >= kCellLastUnit - kShortOfBorder; }

bool Same(const GridUnit& a, const GridUnit& b) {
  return std::labs(a.x - b.x) <= kSameUnits && std::labs(a.y - b.y) <= kSameUnits;
}

std::vector<GridUnit> RoadUnits(const Record& record) {
  std::vector<GridUnit> units;
  for (const WidePoint& point : record.points) {
    if (!point.guide) units.push_back(GridUnitOf(record.cell, point));
  }
  return units;
}

// What LinkPieces keeps of each record.
struct Ends {
  Cell cell;
  int texture = 0;
  int width = 0;
  std::size_t comment = 0;  // hash
  std::size_t points = 0;   // road points
  bool runsPastBorder = false;
  std::vector<GridUnit> head, tail;  // the first and last kOverlapReach road points
  long next = -1, previous = -1;
};

class EndsCollector : public RecordSink {
 public:
  void OnRecord(const Record& record) override {
    Ends ends;
    ends.cell = record.cell;
    ends.texture = record.texture;
    ends.width = record.width;
    ends.comment = std::hash<std::string>()(record.comment);
    const std::vector<GridUnit> units =
        record.hasCell ? RoadUnits(record) : std::vector<GridUnit>{};
    ends.points = units.size();
    const auto reach = static_cast<std::size_t>(kOverlapReach);
    ends.head.assign(units.begin(),
                     units.begin() + static_cast<long>(std::min(reach, units.size())));
    ends.tail.assign(units.end() - static_cast<long>(std::min(reach, units.size())), units.end());
    if (!record.points.empty()) {
      for (auto it = record.points.rbegin(); it != record.points.rend(); ++it) {
        if (it->guide) continue;
        ends.runsPastBorder = PastBorder(it->x) || PastBorder(it->y);
        break;
      }
    }
    all.push_back(std::move(ends));
  }
  std::vector<Ends> all;
};

bool Neighbours(const Cell& a, const Cell& b) {
  return std::abs(a.column - b.column) <= 1 && std::abs(a.row - b.row) <= 1 && !(a == b);
}

// Whether b may continue a, and then at which point of a's tail.
long Continues(const Ends& a, const Ends& b) {
  if (a.texture != b.texture || a.width != b.width || a.comment != b.comment) return -1;
  if (a.points < 2 || b.points < 2) return -1;
  if (a.cell == b.cell) {
    // The next record of a long road begins at the last point written.
    if (a.points < kLongRecord) return -1;
    const GridUnit& last = a.tail.back();
    const GridUnit& first = b.head.front();
    return last.x == first.x && last.y == first.y ? static_cast<long>(a.tail.size()) - 1 : -1;
  }
  if (!Neighbours(a.cell, b.cell) || !a.runsPastBorder) return -1;
  return OverlapAt(a.tail, b.head);
}

// Buckets of positions, to find the records that begin near a point.
std::int64_t BucketKey(long x, long y) {
  constexpr long kBucket = 8;
  return (static_cast<std::int64_t>(x / kBucket) << 32) ^
         static_cast<std::int64_t>(static_cast<std::uint32_t>(y / kBucket));
}

}  // namespace

GridUnit GridUnitOf(const Cell& cell, const WidePoint& point) {
  return {static_cast<long>(cell.column) * kUnitsPerCell + point.x,
          static_cast<long>(cell.row) * kUnitsPerCell + point.y};
}

long OverlapAt(const std::vector<GridUnit>& tail, const std::vector<GridUnit>& head) {
  const long n = static_cast<long>(tail.size());
  if (n == 0 || head.empty()) return -1;
  for (long j = std::max(0L, n - kOverlapReach); j < n; ++j) {
    bool continues = true;
    for (long i = 0; continues && j + i < n && i < static_cast<long>(head.size()); ++i) {
      // Tail's last point may be the one added beyond the border, unless the
      // head begins there.
      if (j + i == n - 1 && i > 0) break;
      continues = Same(tail[static_cast<std::size_t>(j + i)], head[static_cast<std::size_t>(i)]);
    }
    if (continues) return j;
  }
  return -1;
}

std::vector<PiecePlace> LinkPieces(const std::string& path, FileForm form) {
  EndsCollector collector;
  ReadTerrainFile(path, form, collector);
  std::vector<Ends>& all = collector.all;
  std::unordered_multimap<std::int64_t, long> beginning;  // records by their first point
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].head.empty()) continue;
    beginning.emplace(BucketKey(all[i].head[0].x, all[i].head[0].y), static_cast<long>(i));
  }
  for (std::size_t a = 0; a < all.size(); ++a) {
    long best = -1, bestAt = 0;
    for (const GridUnit& end : all[a].tail) {
      for (long dx = -8; dx <= 8; dx += 8) {
        for (long dy = -8; dy <= 8; dy += 8) {
          const auto [from, to] = beginning.equal_range(BucketKey(end.x + dx, end.y + dy));
          for (auto it = from; it != to; ++it) {
            const long b = it->second;
            if (b == static_cast<long>(a) || all[static_cast<std::size_t>(b)].previous >= 0)
              continue;
            const long at = Continues(all[a], all[static_cast<std::size_t>(b)]);
            // The longest overlap, then the first record in the file.
            if (at >= 0 && (best < 0 || at < bestAt || (at == bestAt && b < best))) {
              best = b;
              bestAt = at;
            }
          }
        }
      }
    }
    if (best < 0) continue;
    all[a].next = best;
    all[static_cast<std::size_t>(best)].previous = static_cast<long>(a);
  }

  std::vector<PiecePlace> places(all.size());
  const auto placeChain = [&](std::size_t first) {
    std::vector<long> chain;
    for (long r = static_cast<long>(first); r >= 0 && places[static_cast<std::size_t>(r)].chain < 0;
         r = all[static_cast<std::size_t>(r)].next) {
      places[static_cast<std::size_t>(r)].chain = static_cast<long>(first);
      chain.push_back(r);
    }
    for (std::size_t k = 0; k < chain.size(); ++k) {
      places[static_cast<std::size_t>(chain[k])].position = static_cast<long>(k);
      places[static_cast<std::size_t>(chain[k])].size = static_cast<long>(chain.size());
    }
  };
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].previous < 0) placeChain(i);
  }
  // What is left lies on rings (an outline closing on its own first piece):
  // each ring begins at its first record in the file.
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (places[i].chain < 0) placeChain(i);
  }
  return places;
}

// ---------------------------------------------------------------------------

long SourceRoads::RoadOf(long traced) const {
  if (traced < 0) return -1;
  const auto after =
      std::upper_bound(roads.begin(), roads.end(), traced,
                       [](long index, const SourceRoad& road) { return index < road.firstRecord; });
  return after == roads.begin() ? -1 : static_cast<long>(after - roads.begin()) - 1;
}

long SourceRoads::RecordsOf(long road, long totalRecords) const {
  const auto r = static_cast<std::size_t>(road);
  const long end = r + 1 < roads.size() ? roads[r + 1].firstRecord : totalRecords;
  return end - roads[r].firstRecord;
}

long RoadAssembler::TracedIndex(const Record& record) {
  const long fileIndex = records_;
  if (sources_ == nullptr) return -1;
  if (!sources_->byCell) return fileIndex;
  const long ordinal = readInCell_[{record.cell.row, record.cell.column}]++;
  const auto found = sources_->tracedByCell.find({record.cell.row, record.cell.column});
  if (!record.hasCell || found == sources_->tracedByCell.end() ||
      ordinal >= static_cast<long>(found->second.size())) {
    return -1;
  }
  return found->second[static_cast<std::size_t>(ordinal)];
}

PiecePlace RoadAssembler::PlaceOf(long fileIndex, long traced) const {
  if (!join_) return {};
  if (sources_ != nullptr) {
    const long road = sources_->RoadOf(traced);
    if (road < 0) return {};
    return {road, traced - sources_->roads[static_cast<std::size_t>(road)].firstRecord,
            sources_->RecordsOf(road, sources_->tracedRecords)};
  }
  if (links_ != nullptr && fileIndex < static_cast<long>(links_->size()))
    return (*links_)[static_cast<std::size_t>(fileIndex)];
  return {};
}

void RoadAssembler::OnRecord(const Record& record) {
  const long traced = TracedIndex(record);
  const long fileIndex = records_++;
  if (!record.hasCell) return;
  const long road = sources_ != nullptr ? sources_->RoadOf(traced) : -1;
  const SourceRoad* source = road >= 0 ? &sources_->roads[static_cast<std::size_t>(road)] : nullptr;

  PiecePlace place = PlaceOf(fileIndex, traced);
  // A piece of its own is a chain of one, under a number no road has.
  if (place.chain < 0) place = {-1 - fileIndex, 0, 1};
  Pending& pending = pending_[place.chain];
  if (pending.pieces.empty()) {
    pending.size = place.size;
    DrawnRoad& drawn = pending.road;
    drawn.texture = record.texture;
    drawn.layer = record.layer;
    drawn.width = record.width;
    drawn.comment = record.comment;
    drawn.kind = KindOf(record.texture, record.comment);
    if (source != nullptr) {
      drawn.sourceLine = source->line;
      drawn.lastSourceLine = source->lastLine;
      drawn.sourceComment = source->comment;
      drawn.largestMetres = source->largestMetres;
      // The conversion knows its coastlines; the block comment may name
      // another hint.
      if (drawn.kind == RoadKind::kOutline || drawn.kind == RoadKind::kCoastline)
        drawn.kind = source->coastline ? RoadKind::kCoastline : RoadKind::kOutline;
    }
  }
  pending.pieces[place.position] =
      Piece{RoadUnits(record), RoadLine(record), record.cell, record.line};
  if (static_cast<long>(pending.pieces.size()) >= pending.size) {
    Emit(pending);
    pending_.erase(place.chain);
  }
}

void RoadAssembler::End() {
  for (auto& [chain, pending] : pending_) Emit(pending);
  pending_.clear();
}

void RoadAssembler::Emit(Pending& pending) {
  DrawnRoad& road = pending.road;
  std::vector<GridUnit> line;  // beside road.points
  for (auto& [position, piece] : pending.pieces) {
    if (!line.empty()) {
      // The points that both pieces hold are drawn once, as the later piece
      // has them.
      const long at = OverlapAt(line, piece.units);
      if (at >= 0) {
        line.resize(static_cast<std::size_t>(at));
        road.points.resize(static_cast<std::size_t>(at));
      }
    }
    line.insert(line.end(), piece.units.begin(), piece.units.end());
    road.points.insert(road.points.end(), piece.points.begin(), piece.points.end());
    if (road.cells.empty() || !(road.cells.back() == piece.cell)) road.cells.push_back(piece.cell);
    road.fileLines.push_back(piece.fileLine);
    road.recordCells.push_back(piece.cell);
  }
  if (road.points.size() >= 2) out_.OnRoad(road);  // a line has two points or more
}

}  // namespace traxgen::inspect
