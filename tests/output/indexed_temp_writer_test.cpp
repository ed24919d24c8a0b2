#include "output/indexed_temp_writer.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "output/cell_section.hpp"
#include "output/temp_writers.hpp"
#include "platform/line_reader.hpp"
#include "string_lines.hpp"
#include "test_support.hpp"

namespace traxgen {
namespace {

using testing::ScratchDir;
using testing::TempKind;

// The index kept while TEMP.TMP is written equals the one read back from
// the file, also where a record's block comment holds a section keyword: a
// comment naming a start line opens that cell's records too, and one
// holding "datamark" ends every open section there; on the scan's thread
// and queued to threads.
TEST(IndexedTempWriter, KeepsTheIndexThatReadingTheFileFinds) {
  struct Step {
    int column;  // >= 0: enter that cell; -1: write a record with the comment
    int row;
    const char* comment;
  };
  const std::vector<std::vector<Step>> cases = {
      {{24, 208, ""}, {-1, 0, "; record"}, {25, 208, ""}, {24, 208, ""}},
      {{3, 4, ""}, {-1, 0, "; the DataMark of the old map"}, {-1, 0, "; after it"}},
      {{3, 4, ""}, {-1, 0, "; VTPStartCellID 0, 5, 7"}, {6, 6, ""}, {5, 7, ""}},
      {{3, 4, ""}, {-1, 0, "; vtpstartcellid 0, 3, 4 datamark"}, {3, 5, ""}},
      {{3, 4, ""}, {-1, 0, "VTPStartCellID 0, x, 7"}, {-1, 0, ""}, {0, 0, ""}},
      {{3, 4, ""}, {-1, 0, "; two\rlines"}, {-1, 0, "; datamark\nVTPStartCellID 0, 3, 4"}},
      {},
  };
  const std::vector<CellPosition> points = {{1, 2}, {3, 4}};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    for (const TempKind kind : {TempKind::kIndexed, TempKind::kQueued}) {
      SCOPED_TRACE(std::to_string(i) + (kind == TempKind::kQueued ? " queued" : ""));
      testing::StringLineWriter file;
      testing::TempWriters writers(file, kind);
      TempWriter& temp = writers.writer();
      CellTable cells;
      std::optional<Cell> current;
      for (const Step& step : cases[i]) {
        if (step.column < 0) {
          temp.WriteRecord({step.comment, 1, 1, 1}, points.data(), points.size());
        } else if (current) {
          SwitchCellSection(temp, cells, current, {step.column, step.row});
        } else {
          StartCellSection(temp, cells, {step.column, step.row});
        }
        if (step.column >= 0) current = Cell{step.column, step.row};
      }
      EndCellSection(temp, cells, current);
      const CellSectionIndex kept = writers.Finish();

      ScratchDir dir;
      dir.Write("TEMP.TMP", file.text());
      platform::FileLineReader reader(dir.File("TEMP.TMP"));
      EXPECT_EQ(testing::Entries(kept), testing::Entries(IndexCellSections(reader)));
    }
  }
}

}  // namespace
}  // namespace traxgen
