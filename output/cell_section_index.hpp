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
#include <vector>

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

}  // namespace traxgen
