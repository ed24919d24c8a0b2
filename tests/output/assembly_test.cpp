/*
 * Checks that the cell sections of TEMP.TMP, where one cell may have several, become a terrain
 * file with one block per cell, sorted by row and then column. Small inputs are compared with
 * texts written out here, larger and odder ones with a reference that reads TEMP.TMP once per
 * cell. Assemble runs the steps in the order the file needs: index the sections, write the head
 * and records, then the cell index and the texture list. CellRecordsOf cuts the records out for
 * the comparison. The last tests take whole conversions, and also write the records in pieces and
 * on threads.
 */
#include "output/assembly.hpp"

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/line_writer.hpp"
#include "reference/per_cell_assembly.hpp"
#include "run/conversion.hpp"
#include "string_lines.hpp"
#include "test_support.hpp"
#include "vtp/line_forms.hpp"
#include "vtp/line_templates.hpp"

namespace traxgen {
namespace {

using testing::CrLf;
using testing::CurrentDir;
using testing::ScratchDir;
using testing::ScriptedConsole;

using Cells = std::vector<std::pair<int, int>>;
const std::string kSeparator(vtp::kSeparatorLine);
// Lines of the file head and the data-area opening before the first record.
constexpr std::size_t kHeadLines = 15;

CellTable Table(const Cells& cells) {
  CellTable table;
  for (const auto& [column, row] : cells) table.Add({column, row});
  return table;
}

// A cell section of TEMP.TMP as the tracer writes it.
std::string Section(int column, int row, const std::vector<std::string>& records, int mark) {
  // mark is the number on the section's data mark line. In these tests a later section of a cell
  // repeats the number reached so far, and the assembly has to number the marks afresh.
  std::vector<std::string> lines = {"", vtp::CellStartLine({column, row})};
  lines.insert(lines.end(), records.begin(), records.end());
  lines.push_back(vtp::DataMarkLine(static_cast<std::size_t>(mark)));
  lines.push_back(kSeparator);
  lines.push_back(vtp::CellEquLine({column, row}));
  return CrLf(lines);
}

// The whole terrain file assembled from temp for the cell table.
std::string Assemble(const Cells& cells, const std::string& temp) {
  ScratchDir dir;
  dir.Write("TEMP.TMP", temp);
  CellTable table = Table(cells);
  testing::StringLineWriter out;
  platform::FileLineReader reader(dir.File("TEMP.TMP"));
  platform::FileRangeCopier ranges(dir.File("TEMP.TMP"));
  // These calls append to one output, so their order is the order of the parts in the terrain
  // file, and the cell index must name the cells in the same order as the records before it.
  AssembleOutputFile(table, IndexCellSections(reader), ranges, out);
  WriteCellIndex(table, out);
  WriteTextureList(out);
  return out.text();
}

std::vector<std::string> Lines(const std::string& text) { return testing::SplitLines(text); }

// The cell records as the reading of TEMP.TMP once per cell gives them.
std::string ReferenceCellRecords(const std::string& temp, const Cells& cells) {
  // The reference is given its table already in the order of the terrain file. The pairs hold the
  // column first, so they are compared with row and column exchanged: {30, 210}, {29, 208}, {31,
  // 208} become 29_208, 31_208, 30_210.
  Cells sorted = cells;
  std::sort(sorted.begin(), sorted.end(),
            [](const auto& a, const auto& b) { return std::pair(a.second, a.first) < std::pair(b.second, b.first); });
  ScratchDir dir;
  dir.Write("TEMP.TMP", temp);
  testing::StringLineWriter out;
  reference::WriteCellRecordsPerCell(Table(sorted).cells(), dir.File("TEMP.TMP"), out);
  return out.text();
}

// The cell records of an assembled file: what follows the head, up to the
// cell index.
std::string CellRecordsOf(const std::string& assembled) {
  // Each turn moves begin past one more line end, up to the first line after the head. The end is
  // sought by separator and VTPIndexStart together, because a separator alone also stands before
  // each cell's equate; the line end just before it stays out of the result.
  std::size_t begin = 0;
  for (std::size_t i = 0; i < kHeadLines; ++i) begin = assembled.find("\r\n", begin) + 2;
  const std::size_t end = assembled.find("\r\n" + kSeparator + "\r\n    VTPIndexStart", begin);
  return assembled.substr(begin, end - begin);
}

TEST(AssembleOutputFile, CellsAreSortedByRowThenColumn) {
  // The data marks are numbered anew in sorted order: 29_208 has mark 2 in TEMP.TMP and
  // datamark_v1 in the result. An index entry names the mark before a cell's records and the one
  // after them, so the first entry runs from datamark_v0 to datamark_v1.
  const std::string temp = Section(30, 210, {"; rec 30 210"}, 1) +
                           Section(29, 208, {"; rec 29 208"}, 2) +
                           Section(31, 208, {"; rec 31 208"}, 3);
  const std::string out = Assemble({{30, 210}, {29, 208}, {31, 208}}, temp);
  EXPECT_EQ(CellRecordsOf(out),
            CrLf({"; rec 29 208", "    datamark_v1  label word", kSeparator,
                  "Cellv_29_208    EQU  VTPCellID 0,  29,  208", "; rec 31 208",
                  "    datamark_v2  label word", kSeparator,
                  "Cellv_31_208    EQU  VTPCellID 0,  31,  208", "; rec 30 210",
                  "    datamark_v3  label word", kSeparator,
                  "Cellv_30_210    EQU  VTPCellID 0,  30,  210"}));
  const std::string index = CrLf({
      "  VTPIndexHeader  3, VTPIndexData, VTPStart",
      "    VTPIndexData    label   word",
      "    VTPIndexEntry Cellv_29_208, VTPStart, datamark_v0, datamark_v1",
      "    VTPIndexEntry Cellv_31_208, VTPStart, datamark_v1, datamark_v2",
      "    VTPIndexEntry Cellv_30_210, VTPStart, datamark_v2, datamark_v3",
      "",
  });
  EXPECT_NE(out.find(index), std::string::npos);
}

TEST(AssembleOutputFile, TitleAndBoundsFromTheCellTable) {
  struct Case {
    Cells cells;
    const char* title;
    const char* header;
  };
  // The title holds the north and west edges of a cell: row 208 gives 90 - 208 * 0.3515625 =
  // 16.875 and column 24 gives -180 + 24 * 0.46875 = -168.75. With row 200 added, whose north edge
  // is 19.6875, the first bound rises from 18 to 21, while the title stays with row 208 in
  // whichever order the two were added. Without cells the title is the corner 90, -180, and the
  // first bound expected lies below the second.
  const Case cases[] = {
      {{{24, 208}}, ";  VTP Method2 Roads   16.875  -168.75",
       "BGLHeader  18,  15, -168, -170, TerrainHeaderStart, VTPHeader"},
      {{{24, 200}, {24, 208}}, ";  VTP Method2 Roads   16.875  -168.75",
       "BGLHeader  21,  15, -168, -170, TerrainHeaderStart, VTPHeader"},
      {{{24, 208}, {24, 200}}, ";  VTP Method2 Roads   16.875  -168.75",
       "BGLHeader  21,  15, -168, -170, TerrainHeaderStart, VTPHeader"},
      {{}, ";  VTP Method2 Roads   90  -180",
       "BGLHeader -92,  89, -179,  194, TerrainHeaderStart, VTPHeader"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    const auto lines = Lines(Assemble(c.cells, ""));
    ASSERT_GT(lines.size(), 7u);
    EXPECT_EQ(lines[4], c.title);
    EXPECT_EQ(lines[5], " ");
    EXPECT_EQ(lines[6], c.header);
  }
}

TEST(AssembleOutputFile, RunWithoutCellsGivesTheEmptyTerrainFile) {
  const std::string expected =
      testing::ReadWholeFile(std::string(TRAXGEN_FIXTURES) + "/no_cells.OUTPUT.ASM");
  const std::string temp =
      testing::ReadWholeFile(std::string(TRAXGEN_FIXTURES) + "/no_cells.TEMP.TMP");
  EXPECT_EQ(Assemble({}, temp), expected);
}

TEST(AssembleOutputFile, SectionsOfOneCellAreGatheredInFileOrder) {
  // The sections' own data mark and equate lines are not copied: the three parts of 5_7 run on
  // into each other, and one mark and one equate follow them. The section of 6_7 without records
  // adds nothing.
  const std::string temp = Section(5, 7, {"; A first"}, 1) + Section(6, 7, {"; B"}, 2) +
                           Section(5, 7, {"; A second", "; A second, more"}, 2) +
                           Section(6, 7, {}, 2) + Section(5, 7, {"; A third"}, 2);
  EXPECT_EQ(CellRecordsOf(Assemble({{5, 7}, {6, 7}}, temp)),
            CrLf({"; A first", "; A second", "; A second, more", "; A third",
                  "    datamark_v1  label word", kSeparator,
                  "Cellv_5_7    EQU  VTPCellID 0,  5,  7", "; B", "    datamark_v2  label word",
                  kSeparator, "Cellv_6_7    EQU  VTPCellID 0,  6,  7"}));
}

TEST(AssembleOutputFile, DataMarkInABlockCommentEndsTheCopyOfItsSection) {
  // The word counts anywhere in a line and in any case, so the comment ends the copy: it and the
  // line after it are left out. The next start line of 5_7 opens the copy again, and its record
  // follows on directly.
  const std::string temp =
      Section(5, 7, {"", "        VTPDataArea 1, 1, 0, 0", "; the DataMark hill road", "rest"}, 1) +
      Section(6, 7, {"; B"}, 2) + Section(5, 7, {"; A again"}, 2);
  EXPECT_EQ(CellRecordsOf(Assemble({{5, 7}, {6, 7}}, temp)),
            CrLf({"", "        VTPDataArea 1, 1, 0, 0", "; A again", "    datamark_v1  label word",
                  kSeparator, "Cellv_5_7    EQU  VTPCellID 0,  5,  7", "; B",
                  "    datamark_v2  label word", kSeparator,
                  "Cellv_6_7    EQU  VTPCellID 0,  6,  7"}));
}

// The one-pass gathering gives what reading TEMP.TMP once per cell gives,
// also where block comments hold start lines or data marks.
TEST(AssembleOutputFile, OnePassGivesWhatReadingOncePerCellGives) {
  struct Case {
    const char* name;
    Cells cells;
    std::string temp;
  };
  // A case holds no expected text, since the reference supplies it; the words in the records hint
  // at the outcome, as "; lost" after a data mark and "; kept" in the next section. Reading per
  // cell goes through the file anew for each one, so a start line inside another cell's section
  // can open a copy that overlaps the first, and a line such as "; a and b" then belongs to both.
  const std::vector<Case> cases = {
      {"A, B, A", {{1, 1}, {2, 1}},
       Section(1, 1, {"; a1"}, 1) + Section(2, 1, {"; b"}, 2) + Section(1, 1, {"; a2"}, 2)},
      {"start line of the open cell inside its records",
       {{1, 1}},
       Section(1, 1, {"; a", "; road VTPStartCellID 0,  1,  1", "; a more"}, 1)},
      {"start line of another cell inside a record",
       {{1, 1}, {2, 1}},
       Section(1, 1, {"; a", "; road vtpstartcellid 0, 2, 1", "; a and b"}, 1) +
           Section(2, 1, {"; b"}, 2)},
      {"start lines in any case, numbers with blanks",
       {{1, 1}, {2, 1}},
       CrLf({"", "vtpstartcellid 0,2,1", "; b1", "    datamark_v1  label word", "",
             "  VtPsTaRtCeLlId 0,   1 ,  1 , 9", "; a", "    DATAMARK", ""})},
      {"data mark in any case in a comment",
       {{1, 1}},
       Section(1, 1, {"; a", "; road DaTaMaRk", "; lost"}, 1) + Section(1, 1, {"; kept"}, 1)},
      {"a line with both words naming the open cell",
       {{1, 1}},
       Section(1, 1, {"; a", "; datamark VTPStartCellID 0,  1,  1", "; lost"}, 1) +
           Section(1, 1, {"; kept"}, 1)},
      {"a line with both words naming another cell",
       {{1, 1}, {2, 1}},
       Section(1, 1, {"; a", "; datamark VTPStartCellID 0,  2,  1", "; b from here"}, 1) +
           Section(2, 1, {"; b"}, 2)},
      {"a line with both words outside any copy",
       {{1, 1}},
       CrLf({"", "VTPStartCellID 0, 1, 1 datamark", "; a", "    datamark_v1  label word"})},
      {"a section that runs to the end of the file",
       {{1, 1}, {2, 1}},
       Section(2, 1, {"; b"}, 1) + CrLf({"", "VTPStartCellID 0,  1,  1", "; a", "; a to the end"})},
      {"start lines with too few commas or fractions",
       {{0, 0}, {1, 0}, {1, 1}},
       CrLf({"", "VTPStartCellID 0 1 1", "; no comma: 0, 0", "    datamark_v1  label word",
             "VTPStartCellID 0,  1", "; one comma: 1, 0", "    datamark_v1  label word",
             "VTPStartCellID 0,  1.5,  1", "; not a cell", "    datamark_v1  label word"})},
      {"cells without records and records without a table entry",
       {{3, 3}, {1, 1}},
       Section(1, 1, {"; a"}, 1) + Section(9, 9, {"; not in the table"}, 2)},
      {"a comment repeated in the records of one cell and another",
       {{1, 1}, {2, 1}},
       Section(1, 1, {"; a road", "; a road", "; a road"}, 1) +
           Section(2, 1, {"; a road", "; a road"}, 2) + Section(1, 1, {"; a road"}, 2)},
      {"a comment with both words repeated at once and after a line",
       {{1, 1}, {2, 1}},
       Section(1, 1, {"; road", "; datamark VTPStartCellID 0, 2, 1",
                      "; datamark VTPStartCellID 0, 2, 1", "; b1",
                      "; datamark VTPStartCellID 0, 2, 1", "; b2"}, 1) +
           Section(2, 1, {"; b3"}, 2)},
      {"start lines naming cells far outside the grid",
       {{1, 1}},
       Section(1, 1, {"; road VTPStartCellID 0, -5, -32768", "; road VTPStartCellID 0, 32767, 32767",
                      "; road VTPStartCellID 0, 70000, 1e9"}, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CellRecordsOf(Assemble(c.cells, c.temp)), ReferenceCellRecords(c.temp, c.cells));
  }
}

TEST(AssembleOutputFile, OnePassGivesWhatReadingOncePerCellGivesOnMixedFiles) {
  // Start lines, data marks, lines with both words and plain lines, in several spellings, so that
  // random picks open, end and overlap copies in many orders.
  const std::vector<std::string> alphabet = {
      "",
      "        VTPDataArea 1, 1, 0, 0",
      "      VTPWidePoint  5000, 0,  6000, 0",
      "; road",
      "; road DataMark",
      "VTPStartCellID 0,  1,  1",
      "VTPStartCellID 0,  2,  1",
      "vtpstartcellid 0,1,0",
      "  VtpStartCellId 0, 0 ,0 ,x",
      "VTPStartCellID 0,  1",
      "VTPStartCellID 0,  2,  1 datamark",
      "; VTPStartCellID 0,  1,  1 ; DATAMARK",
      "    datamark_v1  label word",
      "    DataMark_v3  label word",
      kSeparator,
      "Cellv_1_1    EQU  VTPCellID 0,  1,  1",
  };
  // The start lines above name the first four cells; 5_5 is in the table without a section of its
  // own.
  const Cells cells = {{1, 1}, {2, 1}, {1, 0}, {0, 0}, {5, 5}};
  // The fixed seed makes a failing round come back on the next run. How the distributions use it
  // is left to the standard library, so another library may give other files.
  std::mt19937 random(20041020);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length(0, 40);
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> lines(static_cast<std::size_t>(length(random)));
    for (auto& line : lines) line = alphabet[pick(random)];
    const std::string temp = CrLf(lines);
    SCOPED_TRACE(temp);
    ASSERT_EQ(CellRecordsOf(Assemble(cells, temp)), ReferenceCellRecords(temp, cells));
  }
  // A file far larger than one read of the file, so that lines straddle the
  // reads.
  std::vector<std::string> lines(30000);
  for (auto& line : lines) line = alphabet[pick(random)];
  const std::string temp = CrLf(lines);
  EXPECT_EQ(CellRecordsOf(Assemble(cells, temp)), ReferenceCellRecords(temp, cells));
}

// A source of a few blocks near 47 N 8.5 E whose roads wander across cell
// borders, with hint comments that the records repeat and that come close
// to the words the assembly looks for (a comment that holds them stops the
// conversion; the test above gives the assembly such lines).
std::string GeneratedSource(std::mt19937& random) {
  const std::vector<std::string> hints = {
      "; road", "; lake Data Mark here", "; road VTPStartCell 0,  402,  121",
      "; poly vtpstartcell_id 0,402,120", "; island VTPStartCelID 0,  403,  121 datamar",
      "; coastline road"};
  std::uniform_int_distribution<std::size_t> hint(0, hints.size() - 1);
  // Steps are in metres. A cell here is about 35 km wide and 39 km high, so steps of up to 30 km
  // each way cross borders often. The minutes keep the reference points within one degree north
  // and east of 47 N 8 E.
  std::uniform_int_distribution<int> step(-30000, 30000), count(1, 6), minutes(0, 59);
  std::string source;
  for (int block = count(random); block > 0; --block) {
    source += hints[hint(random)] + "\r\n";
    source += "RefPoint( rel :b 1 N47:" + std::to_string(minutes(random)) + ":00 E008:" +
              std::to_string(minutes(random)) + ":00 )\r\n";
    for (int road = count(random); road > 0; --road) {
      int x = 0, y = 0;
      source += "RoadStart( 6 0 0 0 )\r\n";
      for (int point = count(random) * 3; point > 0; --point) {
        // RoadCont takes offsets from the reference point, not from the point before, so the steps
        // are summed.
        x += step(random), y += step(random);
        source += "RoadCont( " + std::to_string(x) + " 0 " + std::to_string(y) + " )\r\n";
      }
    }
  }
  return source;
}

// The sorted cell table, as the index of a terrain file names it.
Cells IndexedCells(const std::string& terrain) {
  Cells cells;
  for (const std::string& line : Lines(terrain)) {
    int column = 0, row = 0;
    // A result of 2 means that both numbers were read, which picks the index entries out of the
    // file: "Cellv_29_208, VTPStart" gives 29 and 208. The entries keep the order of the file.
    if (std::sscanf(line.c_str(), "    VTPIndexEntry Cellv_%d_%d", &column, &row) == 2) {
      cells.emplace_back(column, row);
    }
  }
  return cells;
}

// Converts source in dir.
void Convert(const std::string& source, const ScratchDir& dir) {
  dir.Write("gen.sca", source);
  ScriptedConsole console;
  CurrentDir in(dir.path());
  // A failed ASSERT leaves just this function, so the callers wrap the call in
  // ASSERT_NO_FATAL_FAILURE to stop as well.
  ASSERT_EQ(RunProgram(console, {"gen.sca"}), platform::kExitSuccess) << console.diagnostics;
}

TEST(AssembleOutputFile, ConversionsGiveWhatReadingOncePerCellGives) {
  std::mt19937 random(20261222);
  for (int round = 0; round < 40; ++round) {
    const std::string source = GeneratedSource(random);
    SCOPED_TRACE(source);
    ScratchDir dir;
    ASSERT_NO_FATAL_FAILURE(Convert(source, dir));
    const std::string terrain = dir.Read("OUTPUT.ASM");
    const Cells cells = IndexedCells(terrain);
    // Without cells there would be no records on either side, and the comparison would test
    // nothing.
    ASSERT_FALSE(cells.empty());
    ASSERT_EQ(CellRecordsOf(terrain), ReferenceCellRecords(dir.Read("TEMP.TMP"), cells));
  }
}

// Written a few pieces of layout at a time, from an index whose ranges went
// to its scratch file in runs, in order or on threads at their offsets, the
// cell records of a conversion are those of its terrain file.
TEST(WriteCellRecords, InPiecesFromRunsItWritesWhatTheConversionWrote) {
  std::mt19937 random(20251225);
  for (int round = 0; round < 8; ++round) {
    const std::string source = GeneratedSource(random);
    SCOPED_TRACE(source);
    ScratchDir dir;
    ASSERT_NO_FATAL_FAILURE(Convert(source, dir));
    const std::string expected = CellRecordsOf(dir.Read("OUTPUT.ASM"));
    const CellTable table = Table(IndexedCells(dir.Read("OUTPUT.ASM")));
    const std::string temp = dir.File("TEMP.TMP");
    // How many ranges the index may hold before they go to its scratch file. On these sources 1
    // and 3 force that and kHeldRanges does not, which the check on spilled confirms for each.
    for (const std::size_t held :
         {std::size_t{1}, std::size_t{3}, CellSectionIndex::kHeldRanges}) {
      CellSectionIndexer indexer(CellSectionIndex(temp, held));
      platform::FileLineReader reader(temp);
      // The argument is worked out first, so Finish runs after the lines have been fed. The one
      // index then serves all the writings below, so a writing must leave it fit for the next.
      CellSectionIndex index = indexer.Finish(platform::FeedLines(reader, indexer));
      EXPECT_EQ(index.spilled(), held != CellSectionIndex::kHeldRanges);
      for (const std::size_t pieces :
           {std::size_t{1}, std::size_t{2}, std::size_t{5}, kLayoutPieces}) {
        for (const unsigned threads : {0u, 3u}) {
          SCOPED_TRACE(std::to_string(held) + " held, layouts of " + std::to_string(pieces) +
                       " pieces on " + std::to_string(threads) + " threads");
          platform::FileLineWriter out(dir.File("records"),
                                       platform::FileLineWriter::Mode::kReplace);
          if (threads > 0) out.WriteLayoutsOnThreads(threads, 100);
          platform::FileRangeCopier ranges(temp);
          WriteCellRecords(table, index, ranges, out, pieces);
          out.Close();
          // The file is read back after Close, when the writer is done with it. Comparing with ==
          // inside ASSERT_TRUE keeps a failure from printing both texts in full.
          ASSERT_TRUE(dir.Read("records") == expected);
        }
      }
    }
  }
}

}  // namespace
}  // namespace traxgen
