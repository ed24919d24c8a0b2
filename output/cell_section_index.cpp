#include "output/cell_section_index.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "geo/grid_geometry.hpp"
#include "text/number_text.hpp"
#include "text/text_pieces.hpp"

namespace traxgen {

namespace {

// A column or row that a cell key holds: a 16-bit value.
bool IsCellNumber(double v) {
  return v >= std::numeric_limits<std::int16_t>::min() &&
         v <= std::numeric_limits<std::int16_t>::max() && v == std::floor(v);
}

// The cell named by a start line: the number after its first comma and the
// number after the comma that follows.
bool ReadStartCell(std::string_view line, std::int32_t& key) {
  const long p1 = Position(line, ",");
  const long p2 = Position(p1 + 1, line, ",");
  const double column = ReadNumber(line.substr(std::min<std::size_t>(p1, line.size())));
  const double row = ReadNumber(line.substr(std::min<std::size_t>(p2, line.size())));
  if (!IsCellNumber(column) || !IsCellNumber(row)) return false;  // names no cell of the table
  key = CellKey({static_cast<int>(column), static_cast<int>(row)});
  return true;
}

// The room for what is read ahead of all the runs together.
constexpr std::size_t kReadAheadBytes = 1024 * 1024;

// The place of a key in the order of its cell by row, then column: for a
// column and row of 16 bits (every cell of the grid), the key plus half a
// row step holds the row in its upper half and the column plus half a row
// step in its lower half.
std::int32_t Order(std::int32_t key) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(key) + kCellKeyRow / 2);
}

}  // namespace

CellSectionIndex::CellSectionIndex(std::string tempPath, std::size_t heldRanges)
    : tempPath_(std::move(tempPath)), heldRanges_(heldRanges) {}

void CellSectionIndex::Add(std::int32_t key, const ByteRange& range) {
  // The room is taken at once and only filled as the ranges come.
  if (held_.capacity() == 0) held_.reserve(heldRanges_);
  held_.push_back({range.begin, range.end, key, 0});
  heldSorted_ = false;
  recordBytes_ += range.end - range.begin;
  if (held_.size() >= heldRanges_) SetAside();
}

// Sorts the ranges held by the order of their keys, those of a key in the
// order found: by a byte of the order at a time, from the lowest, each pass
// keeping the order of the one before; a byte that every key shares takes
// no pass.
void CellSectionIndex::SortHeld() {
  // The order as an unsigned number, its sign bit turned over, and a byte
  // of it.
  const auto byteOf = [](const Entry& e, int byte) {
    const std::uint32_t place = static_cast<std::uint32_t>(Order(e.key)) ^ 0x80000000u;
    return (place >> (8 * byte)) & 255u;
  };
  std::array<std::array<std::size_t, 256>, 4> counts{};
  for (const Entry& e : held_) {
    for (int byte = 0; byte < 4; ++byte) ++counts[byte][byteOf(e, byte)];
  }
  std::vector<Entry> sorted;
  for (int byte = 0; byte < 4; ++byte) {
    std::array<std::size_t, 256>& next = counts[byte];
    if (std::find(next.begin(), next.end(), held_.size()) != next.end()) continue;
    // Where the entries of each value of the byte go, from the counts.
    std::size_t at = 0;
    for (std::size_t& n : next) at += std::exchange(n, at);
    sorted.resize(held_.size());
    for (const Entry& e : held_) sorted[next[byteOf(e, byte)]++] = e;
    held_.swap(sorted);
  }
  heldSorted_ = true;
  heldAt_ = 0;
}

// Appends the ranges held, sorted, as a run to the scratch file.
void CellSectionIndex::SetAside() {
  if (!scratch_) scratch_ = std::make_unique<platform::ScratchFile>(tempPath_);
  SortHeld();
  runs_.push_back({scratch_->size() / sizeof(Entry), held_.size()});
  scratch_->Append({reinterpret_cast<const char*>(held_.data()), held_.size() * sizeof(Entry)});
  held_.clear();
}

// The room for reading ahead is shared out among the runs.
std::vector<CellSectionIndex::Cursor> CellSectionIndex::RunStarts() const {
  std::vector<Cursor> cursors(runs_.size());
  if (runs_.empty()) return cursors;
  const std::size_t ahead =
      std::max<std::size_t>(1, kReadAheadBytes / sizeof(Entry) / runs_.size());
  for (std::size_t i = 0; i < runs_.size(); ++i) {
    cursors[i].ahead.reserve(ahead);
    cursors[i].next = runs_[i].first;
    cursors[i].end = runs_[i].first + runs_[i].count;
  }
  return cursors;
}

// The next entry of a cursor's run, read ahead when needed; null at the end
// of the run.
const CellSectionIndex::Entry* CellSectionIndex::Peek(Cursor& c) const {
  if (c.at == c.ahead.size()) {
    if (c.next == c.end) return nullptr;
    const auto n =
        static_cast<std::size_t>(std::min<std::uint64_t>(c.ahead.capacity(), c.end - c.next));
    c.ahead.resize(n);
    scratch_->ReadAt(c.next * sizeof(Entry), reinterpret_cast<char*>(c.ahead.data()),
                     n * sizeof(Entry));
    c.next += n;
    c.at = 0;
  }
  return &c.ahead[c.at];
}

void CellSectionIndex::ForEachRange(std::int32_t key,
                                    const std::function<void(const ByteRange&)>& take) {
  // A key not after the one asked for before is looked for from the start.
  const bool again = lastKey_ && Order(key) <= Order(*lastKey_);
  lastKey_ = key;
  if (!runs_.empty()) {
    if (cursors_.empty() || again) cursors_ = RunStarts();
    // The runs in the order they were written, each past the keys before
    // this one.
    for (Cursor& c : cursors_) {
      const Entry* e = nullptr;
      while ((e = Peek(c)) != nullptr && Order(e->key) < Order(key)) ++c.at;
      for (; e != nullptr && e->key == key; e = Peek(c)) {
        take({e->begin, e->end});
        ++c.at;
      }
    }
  }
  // Then those held, sorted as a run.
  if (!heldSorted_) {
    SortHeld();
  } else if (again) {
    heldAt_ = 0;
  }
  const std::size_t n = held_.size();
  while (heldAt_ < n && Order(held_[heldAt_].key) < Order(key)) ++heldAt_;
  for (; heldAt_ < n && held_[heldAt_].key == key; ++heldAt_) {
    take({held_[heldAt_].begin, held_[heldAt_].end});
  }
}

void CellSectionIndex::ForEachEntry(
    const std::function<void(std::int32_t, const ByteRange&)>& take) const {
  for (Cursor& c : RunStarts()) {
    for (const Entry* e = Peek(c); e != nullptr; ++c.at, e = Peek(c)) {
      take(e->key, {e->begin, e->end});
    }
  }
  for (const Entry& e : held_) take(e.key, {e.begin, e.end});
}

void CellSectionIndexer::Line(std::string_view line, std::uint64_t begin, std::uint64_t next) {
  // Both words hold an "a": most lines (the wide points) have none and need
  // no further look.
  if (ContainsLetter(line, 'a') && line != plain_) Examine(line, begin, next);
}

void CellSectionIndexer::Examine(std::string_view line, std::uint64_t begin, std::uint64_t next) {
  closedHere_.clear();
  const bool mark = ContainsKeyword(line, "datamark");
  const bool start = ContainsKeyword(line, "vtpstartcellid");
  if (!mark && !start) {
    plain_.assign(line);
    return;
  }
  if (mark) DataMarkAt(begin);
  std::int32_t key = 0;
  if (start && ReadStartCell(line, key)) {
    // A data-mark line that ends a cell's records is not read as a start of
    // that cell.
    if (std::find(closedHere_.begin(), closedHere_.end(), key) == closedHere_.end()) {
      SectionStarted(key, next);
    }
  }
}

void CellSectionIndexer::DataMarkAt(std::uint64_t begin) {
  closedHere_.clear();
  for (const auto& [key, start] : open_) {
    index_.Add(key, {start, begin});
    closedHere_.push_back(key);
  }
  open_.clear();
}

void CellSectionIndexer::SectionStarted(std::int32_t key, std::uint64_t next) {
  // A start inside a cell's own records is copied with them.
  const auto same = [key](const auto& o) { return o.first == key; };
  if (std::find_if(open_.begin(), open_.end(), same) == open_.end()) open_.emplace_back(key, next);
}

CellSectionIndex CellSectionIndexer::Finish(std::uint64_t end) {
  for (const auto& [key, start] : open_) index_.Add(key, {start, end});
  open_.clear();
  return std::move(index_);
}

CellSectionIndex IndexCellSections(platform::FileLineReader& temp) {
  CellSectionIndexer indexer(CellSectionIndex(temp.path()));
  const std::uint64_t end = platform::FeedLines(temp, indexer);
  return indexer.Finish(end);
}

}  // namespace traxgen
