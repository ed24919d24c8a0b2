// The index of the cell sections of TEMP.TMP: where the records of each
// cell lie, in the order they were found. Beyond a bound the ranges go to a
// scratch file in sorted runs, so that the room the index takes does not
// grow with the number of sections.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/line_reader.hpp"
#include "platform/scratch_file.hpp"

namespace traxgen {

// A stretch of TEMP.TMP holding records of one cell: bytes [begin, end).
struct ByteRange {
  std::uint64_t begin;
  std::uint64_t end;
};

// The ranges of each cell, by cell key (row * 65536 + column). Up to
// heldRanges of them are held in memory, in one array in the order found;
// when they reach it, they are sorted by cell (row, then column, as
// CellTable::SortByRowAndColumn sorts the cells), each cell's in the order
// found, and appended to the scratch file as one run, and the next ones are
// held again. A small index makes no file at all; the ranges it holds are
// sorted so once, when they are first asked for.
class CellSectionIndex {
 public:
  // Ranges held in memory at the most: 3 MiB, and as much again while they
  // are sorted.
  static constexpr std::size_t kHeldRanges = 128 * 1024;

  // The scratch file, when one is needed, lies beside TEMP.TMP at tempPath
  // (without it, in the current folder) where the file system allows
  // (platform::ScratchFile).
  CellSectionIndex() = default;
  explicit CellSectionIndex(std::string tempPath, std::size_t heldRanges = kHeldRanges);

  // The next range found of the cell key. Throws FileError when the scratch
  // file cannot be made or written.
  void Add(std::int32_t key, const ByteRange& range);
  // Hands each range of the cell key to take, in the order found. The runs
  // are read once from end to end while the keys come in the order of the
  // sorted cells, and from their start again where a key does not.
  void ForEachRange(std::int32_t key, const std::function<void(const ByteRange&)>& take);
  // Hands every range with its key to take, those of a key in the order
  // found; the keys come in no particular order.
  void ForEachEntry(const std::function<void(std::int32_t, const ByteRange&)>& take) const;
  // The bytes of all the ranges: most of the terrain file.
  std::uint64_t recordBytes() const { return recordBytes_; }
  // True once ranges have gone to the scratch file.
  bool spilled() const { return !runs_.empty(); }

 private:
  // A range as the scratch file holds it.
  struct Entry {
    std::uint64_t begin;
    std::uint64_t end;
    std::int32_t key;
    std::uint32_t unused;
  };
  // A run: count entries from entry first on.
  struct Run {
    std::uint64_t first;
    std::uint64_t count;
  };
  // Where a run is being read: its entries read ahead and the one of them
  // to take next, and those still to be read, from entry next up to end.
  struct Cursor {
    std::vector<Entry> ahead;
    std::size_t at = 0;
    std::uint64_t next = 0;
    std::uint64_t end = 0;
  };

  void SetAside();
  void SortHeld();
  // Cursors at the start of each run.
  std::vector<Cursor> RunStarts() const;
  const Entry* Peek(Cursor& cursor) const;

  std::string tempPath_;
  std::size_t heldRanges_ = kHeldRanges;
  // The ranges held, in the order found until SortHeld sorts them.
  std::vector<Entry> held_;
  bool heldSorted_ = true;
  std::size_t heldAt_ = 0;  // the held entry ForEachRange takes next, once sorted
  std::uint64_t recordBytes_ = 0;
  std::unique_ptr<platform::ScratchFile> scratch_;
  std::vector<Run> runs_;
  std::vector<Cursor> cursors_;
  std::optional<std::int32_t> lastKey_;  // the key ForEachRange read last
};

// Builds the index of where the records of each cell lie in TEMP.TMP from
// its lines in order, as they are written (or read). A section's records
// start after a line that contains "vtpstartcellid" (any case) naming the
// cell by the numbers after its first and second comma, and run up to the
// next line that contains "datamark" (any case). While a cell's records are
// being gathered, a further start line of the same cell is part of them.
class CellSectionIndexer : public platform::LineConsumer {
 public:
  // Fills index, which comes empty (with the place of its scratch file and
  // its bound).
  explicit CellSectionIndexer(CellSectionIndex index = {}) : index_(std::move(index)) {}
  void Line(std::string_view line, std::uint64_t begin, std::uint64_t next) override;
  // What Line does for a start line of cell that ends at next, and for a
  // data-mark line that begins at begin and holds no start keyword: for the
  // writer that knows it writes them.
  void SectionStarted(std::int32_t key, std::uint64_t next);
  void DataMarkAt(std::uint64_t begin);
  // The index, once the last line, which ends at end, has been taken.
  CellSectionIndex Finish(std::uint64_t end);

 private:
  void Examine(std::string_view line, std::uint64_t begin, std::uint64_t next);

  CellSectionIndex index_;
  // Cells whose records are being gathered, with where they began. All of
  // them end at the next data-mark line.
  std::vector<std::pair<std::int32_t, std::uint64_t>> open_;
  std::vector<std::int32_t> closedHere_;
  // The last line examined that holds neither keyword: the records of a
  // road repeat its block comment, which needs no second look.
  std::string plain_;
};

// The index of a closed TEMP.TMP, read from the file; a scratch file it
// needs lies beside it.
CellSectionIndex IndexCellSections(platform::FileLineReader& temp);

}  // namespace traxgen
