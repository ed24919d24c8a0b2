#include "output/cell_section.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/text_file.hpp"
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
  if (s.road.currentCell) EndCellSection(*s.io.temp, s.cells, s.road.currentCell);
  StartCellSection(*s.io.temp, s.cells, {column, row});
  s.road.currentCell = Cell{column, row};
}

TEST(CellSections, CellMetAgainGetsANewSectionButNoNewTableEntry) {
  StateFixture f;
  EnterCell(f.s, 24, 208);
  f.s.io.temp->WriteLine("; record in A");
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
  EXPECT_EQ(f.s.cells.cells(), (std::vector<Cell>{{24, 208}, {25, 208}}));
}

TEST(CellSections, CellZeroZeroIsRecordedLikeAnyOther) {
  StateFixture f;
  EnterCell(f.s, 0, 0);
  EnterCell(f.s, 1, 0);
  EnterCell(f.s, 0, 0);
  EXPECT_EQ(f.s.cells.size(), 2u);
  EXPECT_EQ(f.TempLines()[1], "VTPStartCellID 0,  0,  0");
}

TEST(CellSections, RunWithoutRoadsClosesASectionThatWasNeverOpened) {
  StateFixture f;
  EndCellSection(*f.s.io.temp, f.s.cells, f.s.road.currentCell);
  EXPECT_EQ(f.temp.text(), CrLf({"    datamark_v0  label word", kSeparator,
                                 "Cellv_-1_-1    EQU  VTPCellID 0, -1, -1"}));
  EXPECT_EQ(f.s.cells.size(), 0u);
}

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
