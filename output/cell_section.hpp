// Cell sections of TEMP.TMP: each cell's records between a start line and
// a data mark, with the cell table recording every cell once.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <typeinfo>

#include "geo/grid_geometry.hpp"
#include "output/cell_section_index.hpp"
#include "output/polyline_record.hpp"
#include "platform/line_writer.hpp"
#include "state/cell_table.hpp"

namespace traxgen {

// TEMP.TMP as the scan writes it, with the index of its cell sections kept
// from the structure written: StartCellSection and EndCellSection tell it
// where a section's records begin and where its data mark stands. Every
// other line written with WriteLine (a record's block comment, the one text
// that may hold any words) is read as IndexCellSections reads the lines of
// the file, so that a comment holding a section keyword counts as it does
// there. The index equals the one read back from the file.
//
// With WriteOnThreads, the scan only queues what it writes, in blocks of
// steps; formatting threads turn each block into its bytes, and one more
// thread takes them in order, keeps the index and writes them. The bytes and
// the index are the same either way. A write error comes back from a later
// call or from Finish.
class IndexedTempWriter final : public platform::LineWriter {
 public:
  // The sections go to index, which comes empty (with the place of its
  // scratch file and its bound).
  explicit IndexedTempWriter(platform::LineWriter& file, CellSectionIndex index = {});
  ~IndexedTempWriter() override;
  IndexedTempWriter(const IndexedTempWriter&) = delete;
  IndexedTempWriter& operator=(const IndexedTempWriter&) = delete;

  // Formats on up to formatters threads (at least one, at most eight) and
  // writes on one more.
  void WriteOnThreads(unsigned formatters);

  void WriteLine(std::string_view text) override;
  void WriteRaw(std::string_view bytes) override;
  void WriteKnownLines(std::string_view lines) override;
  // Writes the lines that open the section of cell, ending with its start
  // line, and the lines that close the section of current, beginning with
  // its data mark, which carries the number of cells known.
  void WriteSectionStart(const Cell& cell);
  void WriteSectionEnd(std::size_t cellsKnown, const Cell& current);
  // The lines that close the section of current and then those that open
  // the section of next, written at once.
  void WriteSectionSwitch(std::size_t cellsKnown, const Cell& current, const Cell& next);
  // Writes one record of n points (see WritePolylineRecord).
  void WriteRecord(const RecordStyle& style, const CellPosition* points, std::size_t n);
  // The index, once everything has been written.
  CellSectionIndex Finish();

 private:
  enum class Step : char { kLine, kRaw, kKnownLines, kSectionStart, kSectionEnd, kRecord };
  struct Job;
  // Queues a step of the bytes given, in pieces.
  void Queue(Step step, std::string_view bytes, std::string_view more = {},
             std::string_view last = {});
  bool Hand();
  void Stop();
  void WriteJobs();
  // Writes the lines that open the section of cell key, or those that close
  // a section, and tells the index.
  void StartSection(std::int32_t key, std::string_view lines);
  void EndSection(std::string_view lines);

  CellSectionIndexer indexer_;
  platform::TappedLineWriter tap_;
  // The threads, when there are any.
  struct Queued;
  std::unique_ptr<Queued> queued_;
};

// out as the indexed TEMP.TMP, or null for any other writer. The class is
// final, so the type compared says what a dynamic_cast would find, without
// its walk of the class tree on every section and record.
inline IndexedTempWriter* AsIndexedTemp(platform::LineWriter& out) {
  if (typeid(out) != typeid(IndexedTempWriter)) return nullptr;
  return static_cast<IndexedTempWriter*>(&out);
}

// Opens a section for the cell in TEMP.TMP and records the cell in the
// table when it is new.
void StartCellSection(platform::LineWriter& temp, CellTable& cells, const Cell& cell);
// Closes the open section of the current cell, which is none (written as
// column and row -1) when no road has been traced. Its data mark carries the
// number of cells known so far.
void EndCellSection(platform::LineWriter& temp, const CellTable& cells,
                    const std::optional<Cell>& current);
// Closes the open section of the current cell and opens one for next, as
// EndCellSection and then StartCellSection do, in one write.
void SwitchCellSection(platform::LineWriter& temp, CellTable& cells,
                       const std::optional<Cell>& current, const Cell& next);
// Writes the opening of the data area of the terrain file.
void WriteDataAreaOpening(platform::LineWriter& out);

}  // namespace traxgen
