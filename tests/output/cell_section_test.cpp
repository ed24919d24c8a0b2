#include "output/cell_section.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "output/polyline_record.hpp"
#include "platform/file_system.hpp"
#include "platform/line_writer.hpp"
#include "state_fixture.hpp"
#include "string_lines.hpp"
#include "test_support.hpp"
#include "vtp/line_templates.hpp"

namespace traxgen {
namespace {

using testing::CrLf;
using testing::ScratchDir;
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

// The index as sorted (key, begin, end) entries, to compare two of them.
std::vector<std::tuple<std::int32_t, std::uint64_t, std::uint64_t>> Entries(
    const CellSectionIndex& index) {
  std::vector<std::tuple<std::int32_t, std::uint64_t, std::uint64_t>> entries;
  index.ForEachEntry([&](std::int32_t key, const ByteRange& r) {
    entries.emplace_back(key, r.begin, r.end);
  });
  std::sort(entries.begin(), entries.end());
  return entries;
}

// The index kept while TEMP.TMP is written equals the one read back from
// the file, also where a block comment holds a section keyword: a comment
// naming a start line opens that cell's records too, and one holding
// "datamark" ends every open section there.
TEST(IndexedTempWriter, KeepsTheIndexThatReadingTheFileFinds) {
  struct Step {
    int column;  // >= 0: enter that cell; -1: write the comment
    int row;
    const char* comment;
  };
  const std::vector<std::vector<Step>> cases = {
      {{24, 208, ""}, {-1, 0, "; record"}, {25, 208, ""}, {24, 208, ""}},
      {{3, 4, ""}, {-1, 0, "; the DataMark of the old map"}, {-1, 0, "; after it"}},
      {{3, 4, ""}, {-1, 0, "; VTPStartCellID 0, 5, 7"}, {6, 6, ""}, {5, 7, ""}},
      {{3, 4, ""}, {-1, 0, "; vtpstartcellid 0, 3, 4 datamark"}, {3, 5, ""}},
      {{3, 4, ""}, {-1, 0, "VTPStartCellID 0, x, 7"}, {-1, 0, ""}, {0, 0, ""}},
      {},
  };
  for (std::size_t i = 0; i < 2 * cases.size(); ++i) {
    // Each case written on the scan's thread, then on a thread of its own.
    const bool onThread = i >= cases.size();
    SCOPED_TRACE(std::to_string(i % cases.size()) + (onThread ? " on a thread" : ""));
    StateFixture f;
    IndexedTempWriter temp(*f.s.io.temp);
    if (onThread) temp.WriteOnThreads(1);
    f.s.io.temp = &temp;
    for (const Step& step : cases[i % cases.size()]) {
      if (step.column < 0) {
        temp.WriteLine(step.comment);
        temp.WriteKnownLines(CrLf({"VTPWidePoint 1, 2", "VTPWidePoint 3, 4"}));
      } else {
        EnterCell(f.s, step.column, step.row);
      }
    }
    EndCellSection(temp, f.s.cells, f.s.road.currentCell);
    const CellSectionIndex kept = temp.Finish();

    ScratchDir dir;
    dir.Write("TEMP.TMP", f.temp.text());
    platform::FileLineReader reader(dir.File("TEMP.TMP"));
    EXPECT_EQ(Entries(kept), Entries(IndexCellSections(reader)));
  }
}

// Switching from a cell's section to the next one at once writes what
// closing the one and then opening the other writes, and gives the same
// cell table and index: to any writer, and to the indexed TEMP.TMP on the
// scan's thread and behind it, also after bytes that leave a line open and
// after a comment holding the section keywords.
TEST(CellSections, SwitchingWritesWhatClosingAndOpeningWrite) {
  struct Step {
    Cell cell;
    const char* before;  // written as it is before the cell is entered, or null
  };
  const std::vector<std::vector<Step>> cases = {
      {{{24, 208}, nullptr}, {{25, 208}, nullptr}, {{24, 208}, nullptr}},
      {{{3, 4}, "open; "}, {{5, 6}, nullptr}, {{3, 4}, "\r\n"}, {{7, 7}, "cr\r"}, {{0, 0}, "\n"}},
      {{{3, 4}, nullptr}, {{5, 6}, "; datamark VTPStartCellID 0, 5, 6\r\n"}, {{5, 6}, nullptr},
       {{3, 4}, "; VTPStartCellID 0, 3, 4\r\n"}},
  };
  enum class Writer { kPlain, kIndexed, kIndexedOnThread };
  struct Written {
    std::string bytes;
    std::vector<Cell> cells;
    std::vector<std::tuple<std::int32_t, std::uint64_t, std::uint64_t>> index;
  };
  const auto write = [](const std::vector<Step>& steps, Writer writer, bool switching) {
    testing::StringLineWriter file;
    IndexedTempWriter indexed(file);
    if (writer == Writer::kIndexedOnThread) indexed.WriteOnThreads(1);
    platform::LineWriter& temp = writer == Writer::kPlain ? static_cast<platform::LineWriter&>(file)
                                                         : indexed;
    CellTable cells;
    StartCellSection(temp, cells, steps.front().cell);
    for (std::size_t i = 1; i < steps.size(); ++i) {
      if (steps[i].before != nullptr) temp.WriteRaw(steps[i].before);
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
    if (writer != Writer::kPlain) w.index = Entries(indexed.Finish());
    w.bytes = file.text();
    w.cells = cells.cells();
    return w;
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    for (const Writer writer : {Writer::kPlain, Writer::kIndexed, Writer::kIndexedOnThread}) {
      SCOPED_TRACE(std::to_string(i) + ", writer " + std::to_string(static_cast<int>(writer)));
      const Written apart = write(cases[i], writer, false);
      const Written atOnce = write(cases[i], writer, true);
      EXPECT_EQ(atOnce.bytes, apart.bytes);
      EXPECT_EQ(atOnce.cells, apart.cells);
      EXPECT_EQ(atOnce.index, apart.index);
      if (writer != Writer::kPlain) {
        EXPECT_FALSE(apart.index.empty());
      }
    }
  }
}

// A mixed run of many blocks: records of 2 to 155 points with their block
// comments, some holding a section keyword, sections of many cells, lines,
// and raw bytes, some of which leave a line open across what follows.
void WriteMixedRun(IndexedTempWriter& temp) {
  const std::vector<std::string> comments = {
      "; road 7", "; the DataMark of the old map", "; VTPStartCellID 0, 5, 7",
      "; vtpstartcellid 0, 3, 4 datamark", "VTPStartCellID 0, x, 7", ""};
  const std::vector<std::string> raws = {"raw\r\nline\r\n", "open; ", "cr\r", "\n"};
  std::vector<CellPosition> points(kMaxRecordPoints);
  std::uint32_t random = 1;
  const auto next = [&random](std::uint32_t below) {
    random = random * 1103515245u + 12345u;
    return (random >> 8) % below;
  };
  std::size_t cells = 0;
  for (int i = 0; i < 3000; ++i) {
    const Cell cell{static_cast<int>(next(8)), static_cast<int>(next(8))};
    switch (next(16)) {
      case 0: temp.WriteSectionEnd(cells, cell); break;
      case 1: {
        temp.WriteSectionStart(cell);
        ++cells;
        break;
      }
      case 2: temp.WriteLine(comments[next(comments.size())]); break;
      case 3: temp.WriteRaw(raws[next(raws.size())]); break;
      default: {
        const std::size_t n = 2 + next(kMaxRecordPoints - 1);
        for (std::size_t k = 0; k < n; ++k) {
          points[k] = {static_cast<float>(next(20000)), static_cast<float>(next(20000))};
        }
        const std::string& comment = comments[next(comments.size())];
        temp.WriteRecord({&comment, static_cast<float>(next(40)), 1.5f, 12}, points.data(), n);
      }
    }
  }
  temp.WriteSectionEnd(cells, {-1, -1});
}

// Formatted on one thread or several, the run gives the bytes and the index
// of the plain path.
TEST(IndexedTempWriter, FormattingThreadsWriteThePlainPathsBytesAndIndex) {
  testing::StringLineWriter plainFile;
  IndexedTempWriter plain(plainFile);
  WriteMixedRun(plain);
  const auto plainIndex = Entries(plain.Finish());
  ASSERT_GT(plainFile.text().size(), 2u * 1024 * 1024);
  for (const unsigned formatters : {1u, 2u, 4u}) {
    SCOPED_TRACE(std::to_string(formatters) + " formatting threads");
    testing::StringLineWriter file;
    IndexedTempWriter temp(file);
    temp.WriteOnThreads(formatters);
    WriteMixedRun(temp);
    EXPECT_EQ(Entries(temp.Finish()), plainIndex);
    EXPECT_TRUE(file.text() == plainFile.text());
  }
  // The same with an index that sets its ranges aside in a scratch file,
  // on the writing thread.
  ScratchDir dir;
  testing::StringLineWriter file;
  IndexedTempWriter temp(file, CellSectionIndex(dir.File("TEMP.TMP"), 1000));
  temp.WriteOnThreads(2);
  WriteMixedRun(temp);
  const CellSectionIndex spilled = temp.Finish();
  EXPECT_TRUE(spilled.spilled());
  EXPECT_EQ(Entries(spilled), plainIndex);
}

// Many blocks through the thread: every byte arrives in order, and the
// end comes (the blocks the thread gives back never fill its queue).
TEST(IndexedTempWriter, WritesWhatIsWrittenInOrderOnAThread) {
  ScratchDir dir;
  std::string expected;
  {
    platform::FileLineWriter file(dir.File("TEMP.TMP"), platform::FileLineWriter::Mode::kReplace);
    IndexedTempWriter temp(file);
    temp.WriteOnThreads(1);
    for (int i = 0; expected.size() < 20 * 1024 * 1024; ++i) {
      const std::string line = "line " + std::to_string(i) + std::string(i % 300, 'x');
      if (i % 3 == 0) {
        temp.WriteRaw(line);
        expected += line;
      } else if (i % 3 == 1) {
        temp.WriteLine(line);
        expected += line + "\r\n";
      } else {
        temp.WriteKnownLines(line + "\r\n");
        expected += line + "\r\n";
      }
    }
    temp.Finish();
    file.Close();
  }
  EXPECT_TRUE(dir.Read("TEMP.TMP") == expected);
}

// A write error of the writing thread comes back to the scan, naming the
// file, also from behind several formatting threads.
TEST(IndexedTempWriter, AWriteErrorOfTheThreadComesBack) {
  if (!platform::PathExists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const std::string line(1000, 'x');
  const std::vector<CellPosition> points(kMaxRecordPoints, CellPosition{1, 2});
  for (const unsigned formatters : {1u, 4u}) {
    SCOPED_TRACE(std::to_string(formatters) + " formatting threads");
    platform::FileLineWriter file("/dev/full", platform::FileLineWriter::Mode::kReplace);
    IndexedTempWriter temp(file);
    temp.WriteOnThreads(formatters);
    try {
      for (int i = 0; i < 100000; ++i) {
        temp.WriteLine(line);
        temp.WriteRecord({&line, 1, 1, 1}, points.data(), points.size());
      }
      temp.Finish();
      FAIL() << "no error";
    } catch (const platform::FileError& e) {
      EXPECT_EQ(e.file(), "/dev/full");
      EXPECT_EQ(e.reason(), "No space left on device");
    }
  }
}

// Destroyed after an error elsewhere, the writer writes what it holds.
TEST(IndexedTempWriter, DestroyedUnfinishedItWritesWhatItHolds) {
  ScratchDir dir;
  platform::FileLineWriter file(dir.File("TEMP.TMP"), platform::FileLineWriter::Mode::kReplace);
  {
    IndexedTempWriter temp(file);
    temp.WriteOnThreads(1);
    temp.WriteLine("kept");
  }
  file.Close();
  EXPECT_EQ(dir.Read("TEMP.TMP"), "kept\r\n");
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
