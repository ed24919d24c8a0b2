#include "vtp/cell_section.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/text_file.hpp"
#include "state_fixture.hpp"
#include "test_support.hpp"
#include "vtp/line_templates.hpp"

namespace traxgen {
namespace {

using testing::CrLf;
using testing::StateFixture;

const std::string kSeparator(vtp::kSeparatorLine);

// Moves the tracing into the cell (column, row) the way the road tracer does:
// the open section is closed unless it is the first, the new one opened.
void EnterCell(ConversionState& s, float column, float row, bool first) {
  s.XCell = column;
  s.YCell = row;
  if (!first) EndCellSection(s);
  StartCellSection(s);
  s.XCelOld = column;
  s.YCelOld = row;
}

TEST(CellSections, CellMetAgainGetsANewSectionButNoNewTableEntry) {
  StateFixture f;
  EnterCell(f.s, 24, 208, true);
  f.s.io.temp->WriteLine("; record in A");
  EnterCell(f.s, 25, 208, false);
  EnterCell(f.s, 24, 208, false);
  EndCellSection(f.s);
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
  ASSERT_EQ(f.s.CellCount, 2);
  EXPECT_EQ(f.s.CellX[1], 24);
  EXPECT_EQ(f.s.CellY[1], 208);
  EXPECT_EQ(f.s.CellX[2], 25);
  EXPECT_EQ(f.s.CellY[2], 208);
}

TEST(CellSections, CellZeroZeroIsRecordedLikeAnyOther) {
  StateFixture f;
  EnterCell(f.s, 0, 0, true);
  EnterCell(f.s, 1, 0, false);
  EnterCell(f.s, 0, 0, false);
  EXPECT_EQ(f.s.CellCount, 2);
  EXPECT_EQ(f.TempLines()[1], "VTPStartCellID 0,  0,  0");
}

TEST(CellSections, RunWithoutRoadsClosesASectionThatWasNeverOpened) {
  StateFixture f;
  EndCellSection(f.s);
  EXPECT_EQ(f.temp.text(), CrLf({"    datamark_v0  label word", kSeparator,
                                 "Cellv_-1_-1    EQU  VTPCellID 0, -1, -1"}));
  EXPECT_EQ(f.s.CellCount, 0);
}

TEST(CellSections, DataAreaOpening) {
  platform::StringLineWriter out;
  WriteDataAreaOpening(out);
  EXPECT_EQ(out.text(), CrLf({"VTPHeader   label   word",
                              "    VTPFileHeader 256, VTPIndexStart, TextureStart, VTPEnd", "",
                              "VTPStart        label   word", kSeparator,
                              "    datamark_v0 label   word", ""}));
}

}  // namespace
}  // namespace traxgen
