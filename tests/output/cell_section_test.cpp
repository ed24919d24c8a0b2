/*
 * Checks what opening, closing and switching a cell's section put into TEMP.TMP, and which cells
 * reach the cell table on the way. The tests share one order of calls: a section is opened for a
 * cell, records go into it, and it is closed with that same cell before the next is opened. The
 * number after datamark_v follows the size of the table when the section is closed, so it grows
 * with new cells and not with sections. SwitchCellSection is held against the separate close and
 * open, with the writer kinds compared byte for byte.
 */
#include "output/cell_section.hpp"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "output/temp_writers.hpp"
#include "platform/line_writer.hpp"
#include "state_fixture.hpp"
#include "string_lines.hpp"
#include "test_support.hpp"
#include "vtp/line_templates.hpp"

namespace traxgen {
namespace {

using testing::CrLf;
using testing::StateFixture;

const std::string kSeparator(vtp::kSeparatorLine);

// Moves the tracing into the cell (column, row) the way the road tracer does:
// the open section is closed unless it is the first, the new one opened.
void EnterCell(ConversionState& s, int column, int row) {
  // The closing lines name the cell passed in, so this must run while currentCell still holds the
  // cell being left. On the first call currentCell is empty and there is no section to close.
  if (s.road.currentCell) EndCellSection(*s.io.temp, s.cells, s.road.currentCell);
  StartCellSection(*s.io.temp, s.cells, {column, row});
  // Set last, since the next close takes its cell from here.
  s.road.currentCell = Cell{column, row};
}

// The second visit to (24, 208) closes with datamark_v2 again: the table holds two cells by then,
// and a cell met again adds none.
TEST(CellSections, CellMetAgainGetsANewSectionButNoNewTableEntry) {
  StateFixture f;
  EnterCell(f.s, 24, 208);
  f.temp.WriteLine("; record in A");
  EnterCell(f.s, 25, 208);
  EnterCell(f.s, 24, 208);
  EndCellSection(*f.s.io.temp, f.s.cells, f.s.road.currentCell);
  EXPECT_EQ(f.temp.text(), CrLf({
                               "",
                               "VTPStartCellID 0,  24,  208",
                               "; record in A",
                               "    datamark_v1  label word",
                               kSeparator,
                               "Cellv_24_208    EQU  VTPCellID 0,  24,  208",
                               "",
                               "VTPStartCellID 0,  25,  208",
                               "    datamark_v2  label word",
                               kSeparator,
                               "Cellv_25_208    EQU  VTPCellID 0,  25,  208",
                               "",
                               "VTPStartCellID 0,  24,  208",
                               "    datamark_v2  label word",
                               kSeparator,
                               "Cellv_24_208    EQU  VTPCellID 0,  24,  208",
                           }));
  // The table keeps the order in which the cells were first entered.
  EXPECT_EQ(f.s.cells.cells(), (std::vector<Cell>{{24, 208}, {25, 208}}));
}

// Column 0 and row 0 must not pass for "no cell": currentCell is an optional, so (0, 0) still
// counts as an open section. Three entries give two table cells, as (0, 0) comes twice.
TEST(CellSections, CellZeroZeroIsRecordedLikeAnyOther) {
  StateFixture f;
  EnterCell(f.s, 0, 0);
  EnterCell(f.s, 1, 0);
  EnterCell(f.s, 0, 0);
  EXPECT_EQ(f.s.cells.size(), 2u);
  EXPECT_EQ(f.TempLines()[1], "VTPStartCellID 0,  0,  0");
}

// With no current cell the closing lines name the cell (-1, -1), and the number is 0 because the
// table is empty. Closing adds nothing to the table.
TEST(CellSections, RunWithoutRoadsClosesASectionThatWasNeverOpened) {
  StateFixture f;
  EndCellSection(*f.s.io.temp, f.s.cells, f.s.road.currentCell);
  EXPECT_EQ(f.temp.text(), CrLf({"    datamark_v0  label word", kSeparator,
                                 "Cellv_-1_-1    EQU  VTPCellID 0, -1, -1"}));
  EXPECT_EQ(f.s.cells.size(), 0u);
}

// Switching from a cell's section to the next one at once writes what
// closing the one and then opening the other writes, and gives the same
// cell table and index, each writer the same bytes: straight to a file,
// indexed, and queued to threads, also after records whose comments hold
// the section keywords.
TEST(CellSections, SwitchingWritesWhatClosingAndOpeningWrite) {
  struct Step {
    Cell cell;
    const char* comment;  // of a record written before the cell is entered, or null
  };
  // A comment is written into the section of the step before it, so in the last case the record
  // naming (5, 6) lies in the section of (3, 4). That case also goes from (5, 6) to (5, 6), a
  // switch to the same cell. An empty comment still writes a record; null writes none.
  const std::vector<std::vector<Step>> cases = {
      {{{24, 208}, nullptr}, {{25, 208}, nullptr}, {{24, 208}, nullptr}},
      {{{3, 4}, "; road"}, {{5, 6}, nullptr}, {{3, 4}, "; road"}, {{7, 7}, ""}, {{0, 0}, "; b"}},
      {{{3, 4}, nullptr}, {{5, 6}, "; datamark VTPStartCellID 0, 5, 6"}, {{5, 6}, nullptr},
       {{3, 4}, "; VTPStartCellID 0, 3, 4"}},
  };
  struct Written {
    std::string bytes;
    std::vector<Cell> cells;
    testing::IndexEntries index;
  };
  const std::vector<CellPosition> points = {{10, 20}, {30, 40}};
  const auto write = [&](const std::vector<Step>& steps, testing::TempKind kind, bool switching) {
    testing::StringLineWriter file;
    testing::TempWriters writers(file, kind);
    TempWriter& temp = writers.writer();
    CellTable cells;
    StartCellSection(temp, cells, steps.front().cell);
    for (std::size_t i = 1; i < steps.size(); ++i) {
      if (steps[i].comment != nullptr) {
        temp.WriteRecord({steps[i].comment, 1, 1, 20}, points.data(), points.size());
      }
      const std::optional<Cell> current = steps[i - 1].cell;
      if (switching) {
        SwitchCellSection(temp, cells, current, steps[i].cell);
      } else {
        EndCellSection(temp, cells, current);
        StartCellSection(temp, cells, steps[i].cell);
      }
    }
    EndCellSection(temp, cells, steps.back().cell);
    Written w;
    // Finish comes before the text is read, as a queued writer may still have lines on their way
    // to the file.
    w.index = testing::Entries(writers.Finish());
    w.bytes = file.text();
    w.cells = cells.cells();
    return w;
  };
  using testing::TempKind;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // The bytes of the plain writer with separate calls are the measure for each writer kind
    // below.
    const std::string plainBytes = write(cases[i], TempKind::kPlain, false).bytes;
    for (const TempKind kind : {TempKind::kPlain, TempKind::kIndexed, TempKind::kQueued}) {
      SCOPED_TRACE(std::to_string(i) + ", writer " + std::to_string(static_cast<int>(kind)));
      const Written apart = write(cases[i], kind, false);
      const Written atOnce = write(cases[i], kind, true);
      EXPECT_EQ(apart.bytes, plainBytes);
      EXPECT_EQ(atOnce.bytes, apart.bytes);
      EXPECT_EQ(atOnce.cells, apart.cells);
      EXPECT_EQ(atOnce.index, apart.index);
      // Two empty indexes would compare equal and prove nothing, so the kinds that keep an index
      // must have found ranges.
      if (kind != TempKind::kPlain) {
        EXPECT_FALSE(apart.index.empty());
      }
    }
  }
}

// The opening takes mark number 0; the first section closed after it gets 1, as its cell is in the
// table by then.
TEST(CellSections, DataAreaOpening) {
  testing::StringLineWriter out;
  WriteDataAreaOpening(out);
  EXPECT_EQ(out.text(), CrLf({"VTPHeader   label   word",
                              "    VTPFileHeader 256, VTPIndexStart, TextureStart, VTPEnd", "",
                              "VTPStart        label   word", kSeparator,
                              "    datamark_v0 label   word", ""}));
}

}  // namespace
}  // namespace traxgen
