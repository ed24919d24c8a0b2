// The structure check and summary of inspect on files the converter wrote
// and on broken copies of them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "string_lines.hpp"
#include "inspect/inspect_test_support.hpp"

namespace traxgen {
namespace {

using testing::ConvertIn;
using testing::CrLf;
using testing::Inspected;
using testing::InspectFile;
using testing::ReadFixture;
using testing::ScratchDir;

// The tests below search the converted town for fixed texts, such as the cells 402_121 and
// 402_122, a record of 17 points and a road point at 4929, so a change to the example can break
// them.
std::string TownSource() { return ReadFixture("../../examples/town.sca"); }

TEST(Inspect, AcceptsWhatTheConverterWrites) {
  struct Case {
    const char* name;
    std::string source;
  };
  const Case cases[] = {
      {"empty", ReadFixture("empty.sca")},
      {"no roads", ReadFixture("no_roads.sca")},
      {"one road", ReadFixture("one_road.sca")},
      {"example town", TownSource()},
  };
  for (const Case& c : cases) {
    // A fresh folder for each case, so that no file left by the conversion before can stand in for
    // one that this conversion failed to write.
    ScratchDir dir;
    ConvertIn(dir, "source.sca", c.source);
    // One conversion leaves both files, and each is inspected in its own mode: the flag picks the
    // file name and also tells InspectFile which layout to expect.
    for (const bool temp : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (temp ? ", TEMP.TMP" : ", OUTPUT.ASM"));
      Inspected run;
      InspectFile(dir.File(temp ? "TEMP.TMP" : "OUTPUT.ASM"), temp, run);
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.console.diagnostics, "");
      EXPECT_NE(run.console.screen.find(", sound\n"), std::string::npos) << run.console.screen;
    }
  }
}

TEST(Inspect, SummaryOfOneRoad) {
  ScratchDir dir;
  dir.Write("OUTPUT.ASM", ReadFixture("one_road.OUTPUT.ASM"));
  Inspected run;
  InspectFile(dir.File("OUTPUT.ASM"), false, run);
  ASSERT_EQ(run.status, 0) << run.console.diagnostics;
  // The summary opens with the path as it was passed in. In the by-cell figure 1/5 the five points
  // are the 2 road points and 3 guide points together.
  const std::string name = dir.File("OUTPUT.ASM");
  // The road runs 100 m east from 47.5 N, 8.5 E; positions are whole units
  // of about 4.3 m, so it measures 99 m.
  EXPECT_EQ(run.console.screen,
            name +
                ": terrain file, 81 lines, sound\n"
                "bounds: BGLHeader north 49, south 46, east 9, west 7\n"
                "cells: 1, from 47.46094 N to 47.8125 N, 8.4375 E to 8.90625 E\n"
                "records: 1, with 2 road points and 3 guide points\n"
                "road points: from 47.50001 N to 47.50001 N, 8.5 E to 8.50132 E\n"
                "records per cell: 1 to 1, 1 on average; by cell (records/points):\n"
                "  402_120 1/5\n"
                "textures used:\n"
                "  texture 2 \"1160\" (road): 1 record, 2 road points, 99 m\n");
}

// Lines of a file and the 1-based number of the first line that contains
// text at or after line `from`.
using Lines = std::vector<std::string>;
// Matches any part of a line and takes the first hit, so the text must be specific enough, spacing
// included. A miss fails the test without stopping it and gives 0, which is no line number.
long LineOf(const Lines& lines, const std::string& text, long from = 1) {
  for (long i = from; i <= static_cast<long>(lines.size()); ++i) {
    if (lines[static_cast<std::size_t>(i - 1)].find(text) != std::string::npos) return i;
  }
  ADD_FAILURE() << "no line with " << text;
  return 0;
}
// Changes the first occurrence in the line and no other. The line number must lie between 1 and
// the number of lines. ASSERT_NE needs a function returning void, and on failure it leaves this
// function but not the caller.
void Replace(Lines& lines, long line, const std::string& from, const std::string& to) {
  std::string& l = lines[static_cast<std::size_t>(line - 1)];
  const auto at = l.find(from);
  ASSERT_NE(at, std::string::npos) << l;
  l.replace(at, from.size(), to);
}
// The lines after the erased one move up by one, so a number found earlier for a later line no
// longer fits; the cases search again or subtract.
void Erase(Lines& lines, long line) { lines.erase(lines.begin() + (line - 1)); }

// Each case makes an edit to a copy of a sound file and expects a fault at a given line. The line
// number returned is the one in the broken copy, after any erased lines.
TEST(Inspect, RejectsBrokenCopiesNamingTheLine) {
  struct Case {
    const char* name;
    bool temp;
    // Breaks the file and gives the line that the fault must name.
    std::function<long(Lines&)> breakIt;
    // The text after the path and line number in the diagnostic.
    const char* message;
  };
  const Case cases[] = {
      {"a wrong point count", false,
       [](Lines& l) {
         const long at = LineOf(l, "VTPPolyMethod2  17, 1, 0");
         Replace(l, at, "17", "16");
         return at;
       },
       "VTPPolyMethod2 gives 16 points, the record has 17 VTPWidePoint lines"},
      {"a missing data mark", false,
       [](Lines& l) {
         // In OUTPUT.ASM the data mark stands ahead of its cell's equate, so its absence is
         // noticed at the equate. The search runs after the erase and so gives the equate's new
         // number.
         const long at = LineOf(l, "datamark_v1  label word");
         Erase(l, at);
         return LineOf(l, "Cellv_402_121    EQU");
       },
       "datamark_v1 is missing before the equate of this cell"},
      {"an unsorted index", false,
       [](Lines& l) {
         // Renaming two neighbouring entries swaps them: the first line then names 402_122 and the
         // next 402_121, while the cells themselves keep their order. The fault falls on the first
         // entry.
         const long first = LineOf(l, "VTPIndexEntry Cellv_402_121");
         Replace(l, first, "Cellv_402_121", "Cellv_402_122");
         Replace(l, first + 1, "Cellv_402_122", "Cellv_402_121");
         return first;
       },
       "index entry 1 names Cellv_402_122, cell 1 is Cellv_402_121"},
      {"unsorted cells", false,
       [](Lines& l) {
         // The whole line is replaced so that the label and the numbers agree and the order alone
         // is wrong: in the same row 121, column 401 comes after column 402.
         const long at = LineOf(l, "Cellv_402_122    EQU");
         l[static_cast<std::size_t>(at - 1)] = "Cellv_401_121    EQU  VTPCellID 0,  401,  121";
         return at;
       },
       "cell 401_121 follows cell 402_121: cells are sorted by row, then column, each once"},
      {"a data mark defined twice", false,
       [](Lines& l) {
         const long at = LineOf(l, "datamark_v2  label word");
         Replace(l, at, "datamark_v2", "datamark_v1");
         return at;
       },
       "datamark_v1 is defined twice"},
      {"an equate naming two cells", false,
       [](Lines& l) {
         // Changes the numbers and leaves the label, which is written with an underscore and so
         // does not match the text replaced.
         const long at = LineOf(l, "Cellv_402_121    EQU");
         Replace(l, at, "402,  121", "402,  122");
         return at;
       },
       "the equate Cellv_402_121 names cell 402_122"},
      {"a wrong cell count in the index", false,
       [](Lines& l) {
         const long at = LineOf(l, "VTPIndexHeader  2,");
         Replace(l, at, " 2,", " 3,");
         return at;
       },
       "VTPIndexHeader counts 3 cells, the file has 2"},
      {"the first width line after the second guide point", false,
       [](Lines& l) {
         // Since at counts from 1, index at - 1 is the width line and index at the line after it.
         // After the swap the second guide point stands at line at, where the width line was due,
         // so the fault names that line.
         const long at = LineOf(l, "VTPWidePointWidth 1 ");
         std::swap(l[static_cast<std::size_t>(at - 1)], l[static_cast<std::size_t>(at)]);
         return at;
       },
       "VTPWidePointWidth 1 is missing after the first guide point"},
      {"a guide point among the road points", false,
       [](Lines& l) {
         // The second operand tells the kind of point: 0 for a road point, 1 for a guide point.
         // The position stays as it was.
         const long at = LineOf(l, "VTPWidePoint  4929, 0,");
         Replace(l, at, ", 0,", ", 1,");
         return at;
       },
       "a guide point among the road points"},
      {"a point moved far east by hand", false,
       [](Lines& l) {
         const long at = LineOf(l, "VTPWidePoint  4929, 0,");
         Replace(l, at, "4929, 0,", "99000, 0,");
         return at;
       },
       "position 99000, 10880 lies outside 0 to 16320, the positions the converter writes"},
      {"a point moved far south in TEMP.TMP", true,
       [](Lines& l) {
         const long at = LineOf(l, "VTPWidePoint  4929, 0,");
         // The position is the first and third operand, so this puts the point at 4929, -40, below
         // the lower limit of 0.
         l[static_cast<std::size_t>(at - 1)] = "      VTPWidePoint  4929, 0,  -40, 0";
         return at;
       },
       "position 4929, -40 lies outside 0 to 16320, the positions the converter writes"},
      {"a road point more than half a cell west of its cell", false,
       [](Lines& l) {
         const long at = LineOf(l, "VTPWidePoint  4929, 0,");
         // Position 1 is within 0 to 16320 and passes the range check, so this reaches the
         // separate check of the distance between a road point and its cell.
         Replace(l, at, "4929, 0,", "1, 0,");
         return at;
       },
       "road point 1, 10880 lies more than half a cell away from cell 402_121"},
      {"a record cut short", false,
       [](Lines& l) {
         const long at = LineOf(l, "VTPWidePointWidth 0 ");
         Erase(l, at);
         // The erased line has no number any more, so the fault names the line before it, the last
         // one left of the record.
         return at - 1;
       },
       "the record ends without its VTPWidePointWidth 0"},
      {"the file cut off in its texture list", false,
       [](Lines& l) {
         // Resizing to the number of the found line keeps that line as the last one, and the
         // missing end is reported there.
         l.resize(static_cast<std::size_t>(LineOf(l, "texturemark_3   label")));
         return static_cast<long>(l.size());
       },
       "the file ends without VTPEnd"},
      {"a texture in the layer of another", false,
       [](Lines& l) {
         // Changes the texture but not the layer the record stands in, so texture 0 turns up in
         // layer 31 although it belongs in layer 32.
         const long at = LineOf(l, "VTPTextureId 1, 0");
         Replace(l, at, "VTPTextureId 1", "VTPTextureId 0");
         return at;
       },
       "texture 0 belongs in layer 32, not in layer 31"},
      {"a texture beyond the texture table", false,
       [](Lines& l) {
         const long at = LineOf(l, "VTPTextureId 1, 0");
         Replace(l, at, "VTPTextureId 1", "VTPTextureId 7");
         return at;
       },
       "texture 7 is not one of the textures 0 to 4"},
      {"a texture that the texture list does not name", false,
       [](Lines& l) {
         // The same edit as in the case before, but this one expects another fault from it,
         // reported at the first VTPDataArea line instead of the texture line.
         const long at = LineOf(l, "VTPTextureId 1, 0");
         Replace(l, at, "VTPTextureId 1", "VTPTextureId 7");
         return LineOf(l, "VTPDataArea");
       },
       "texture 7 has no VTPTextureName in the texture list"},
      {"a cell equate removed", false,
       [](Lines& l) {
         Erase(l, LineOf(l, "Cellv_402_121    EQU"));
         // Searched after the erase, because the line numbers may have moved up.
         return LineOf(l, "datamark_v1  label word");
       },
       "a data mark without its cell equate"},
      {"BGLHeader bounds that cut off the northern cell", false,
       [](Lines& l) {
         // The cells reach 47.46094 N.
         const long at = LineOf(l, "BGLHeader  48,");
         Replace(l, at, "48,", "47,");
         return at;
       },
       "the BGLHeader bounds do not enclose the cells"},
      {"BGLHeader bounds that cut off the southern cell", false,
       [](Lines& l) {
         // The northern cell reaches down to 47.10938 N, the southern one to 46.75781 N.
         const long at = LineOf(l, "BGLHeader  48,  46,");
         // A southern bound of 47 still lies below the northern cell's edge at 47.10938 but above
         // the southern cell's at 46.75781, so the check must take in both cells.
         Replace(l, at, "48,  46,", "48,  47,");
         return at;
       },
       "the BGLHeader bounds do not enclose the cells"},
      {"a record that ends in a guide point", false,
       [](Lines& l) {
         const long end = LineOf(l, "VTPWidePointWidth 0 ");
         Erase(l, end - 1);
         // The end guide point is gone; the count is put right, and the fault
         // names the road point that is now the last point.
         Replace(l, LineOf(l, "VTPPolyMethod2  17, 1, 0"), "17", "16");
         // The erased guide point stood at end - 1, which the closing width line now takes, so the
         // last point left is at end - 2.
         return end - 2;
       },
       "the last point of a record is a guide point"},
      {"a section left open", true,
       [](Lines& l) {
         Erase(l, LineOf(l, "datamark_v1  label word"));
         return LineOf(l, "VTPStartCellID", 3);
       },
       "the section of cell 402_121 (line 2) is not closed by a data mark"},
      {"a section closed with the wrong number", true,
       [](Lines& l) {
         // A mark's number must equal the count of cells met so far, so the second section has to
         // close with 2.
         const long at = LineOf(l, "datamark_v2  label word");
         Replace(l, at, "datamark_v2", "datamark_v3");
         return at;
       },
       "the section closes with datamark_v3, not with datamark_v2, the number of cells met so far"},
      {"a section without its cell equate", true,
       [](Lines& l) {
         Erase(l, LineOf(l, "Cellv_402_121    EQU"));
         return LineOf(l, "datamark_v1  label word");
       },
       "a data mark without its cell equate"},
      {"a malformed cell start line", true,
       [](Lines& l) {
         const long at = LineOf(l, "VTPStartCellID", 3);
         Replace(l, at, "402,", "402;");
         return at;
       },
       "a cell start line reads VTPStartCellID 0, COLUMN, ROW"},
      {"a record outside a section", true,
       [](Lines& l) {
         Erase(l, 2);
         return LineOf(l, "VTPDataArea");
       },
       "a record outside a cell section"},
  };
  // One conversion serves all cases: each reads the original again and writes its broken copy
  // under another name, so no edit carries over to the next case.
  ScratchDir dir;
  ConvertIn(dir, "town.sca", TownSource());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string original = c.temp ? "TEMP.TMP" : "OUTPUT.ASM";
    Lines lines = testing::SplitLines(dir.Read(original));
    const long line = c.breakIt(lines);
    const std::string name = c.temp ? "BROKEN.TMP" : "BROKEN.ASM";
    dir.Write(name, CrLf(lines));
    Inspected run;
    InspectFile(dir.File(name), c.temp, run);
    EXPECT_EQ(run.status, 1);
    const std::string expected =
        "traxgen: " + dir.File(name) + ":" + std::to_string(line) + ": " + c.message;
    // Looks for the expected fault among the diagnostics instead of comparing them whole, because
    // one edit can cause several, as the two cases with texture 7 show.
    EXPECT_NE(run.console.diagnostics.find(expected), std::string::npos)
        << "expected " << expected << "got\n"
        << run.console.diagnostics;
    // The summary is still shown.
    EXPECT_NE(run.console.screen.find("structural fault"), std::string::npos);
  }
}

TEST(Inspect, TellsTheFaultsInLineOrder) {
  // The wrong point count stands at the method line but is found at the end
  // of the record, after the guide point among its road points.
  ScratchDir dir;
  ConvertIn(dir, "town.sca", TownSource());
  Lines lines = testing::SplitLines(dir.Read("OUTPUT.ASM"));
  const long method = LineOf(lines, "VTPPolyMethod2  17, 1, 0");
  Replace(lines, method, "17", "16");
  const long guide = LineOf(lines, "VTPWidePoint  4929, 0,");
  // Both edits leave the number of lines unchanged, so method and guide stay valid for the
  // expected text.
  Replace(lines, guide, ", 0,", ", 1,");
  dir.Write("BROKEN.ASM", CrLf(lines));
  Inspected run;
  InspectFile(dir.File("BROKEN.ASM"), false, run);
  EXPECT_EQ(run.status, 1);
  const std::string name = dir.File("BROKEN.ASM");
  // Compares the whole output, which fixes the order of the two faults and rules out a third.
  EXPECT_EQ(run.console.diagnostics,
            "traxgen: " + name + ":" + std::to_string(method) +
                ": VTPPolyMethod2 gives 16 points, the record has 17 VTPWidePoint lines\n"
                "traxgen: " +
                name + ":" + std::to_string(guide) + ": a guide point among the road points\n");
  EXPECT_NE(run.console.screen.find(", 2 structural faults\n"), std::string::npos)
      << run.console.screen;
}

TEST(Inspect, CountsAllFaultsButTellsTheFirstHundred) {
  ScratchDir dir;
  ConvertIn(dir, "town.sca", TownSource());
  Lines lines = testing::SplitLines(dir.Read("TEMP.TMP"));
  // Each malformed cell start line is a fault of its own: the line is
  // structural, so the reader takes up the next one.
  lines.insert(lines.begin() + 1, 150, "VTPStartCellID 0, 402");
  dir.Write("BROKEN.TMP", CrLf(lines));
  Inspected run;
  InspectFile(dir.File("BROKEN.TMP"), true, run);
  EXPECT_EQ(run.status, 1);
  const std::string name = dir.File("BROKEN.TMP");
  const Lines told = testing::SplitLines(run.console.diagnostics);
  ASSERT_EQ(told.size(), 101u) << run.console.diagnostics;
  EXPECT_EQ(told[0],
            "traxgen: " + name + ":2: a cell start line reads VTPStartCellID 0, COLUMN, ROW");
  EXPECT_EQ(told[99],
            "traxgen: " + name + ":101: a cell start line reads VTPStartCellID 0, COLUMN, ROW");
  EXPECT_EQ(told[100], "traxgen: " + name + ": 50 further structural faults not shown");
  // The summary counts all 150 faults, not just the ones told.
  EXPECT_NE(run.console.screen.find(", 150 structural faults\n"), std::string::npos)
      << run.console.screen;
}

TEST(Inspect, FindsARecordCutShortAfterItsVTPDataAreaLine) {
  // An assembly that stopped copying a cell's records at a block comment
  // naming a data mark leaves the record without its lines after the
  // VTPDataArea one.
  ScratchDir dir;
  ConvertIn(dir, "source.sca", ReadFixture("one_road.sca"));
  Inspected temp, terrain;
  // The TEMP.TMP of the same conversion must be sound, so that the fault found later comes from
  // the edit to OUTPUT.ASM.
  InspectFile(dir.File("TEMP.TMP"), true, temp);
  EXPECT_EQ(temp.status, 0) << temp.console.diagnostics;
  Lines lines = testing::SplitLines(dir.Read("OUTPUT.ASM"));
  const long line = LineOf(lines, "VTPDataArea");
  // line counts from 1 and iterators from 0, so adding it to begin() lands just past the
  // VTPDataArea line.
  const auto area = lines.begin() + line;  // the line after it
  // Removes the lines up to the first one that mentions datamark_v1, which itself stays. They all
  // come after the VTPDataArea line, so its number still holds.
  lines.erase(area, std::find_if(area, lines.end(), [](const std::string& l) {
                return l.find("datamark_v1") != std::string::npos;
              }));
  dir.Write("OUTPUT.ASM", CrLf(lines));
  InspectFile(dir.File("OUTPUT.ASM"), false, terrain);
  EXPECT_EQ(terrain.status, 1);
  EXPECT_NE(terrain.console.diagnostics.find(":" + std::to_string(line) +
                                             ": the record ends right after its VTPDataArea line"),
            std::string::npos)
      << terrain.console.diagnostics;
}

// Status 3 marks a file that cannot be read or written, as against 1 for structural faults and 0
// for a sound file.
TEST(Inspect, FilesThatCannotBeReadOrWritten) {
  ScratchDir dir;
  dir.Write("OUTPUT.ASM", ReadFixture("one_road.OUTPUT.ASM"));
  struct Case {
    const char* name;
    std::string file;
    inspect::PictureFiles pictures;
    std::string message;
  };
  // The first two cases fail on the file to inspect. The last two name a sound file and fail on
  // the path of a picture to be written.
  const Case cases[] = {
      {"a missing file",
       dir.File("NONE.ASM"),
       {},
       "traxgen: " + dir.File("NONE.ASM") + ": No such file or directory\n"},
      {"a folder",
       dir.path().string(),
       {},
       "traxgen: " + dir.path().string() + ": is a directory\n"},
      {"a picture in a missing folder",
       dir.File("OUTPUT.ASM"),
       {dir.File("no/x.svg"), ""},
       "traxgen: " + dir.File("no/x.svg") + ": No such file or directory\n"},
      {"a picture over the file itself",
       dir.File("OUTPUT.ASM"),
       {"", dir.File("OUTPUT.ASM")},
       "traxgen: " + dir.File("OUTPUT.ASM") + ": is the file being inspected\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Inspected run;
    InspectFile(c.file, false, run, c.pictures);
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.console.diagnostics, c.message);
  }
  // The last case names the inspected file as a picture's target, so this makes sure that it was
  // refused before anything was written over it.
  EXPECT_EQ(dir.Read("OUTPUT.ASM"), ReadFixture("one_road.OUTPUT.ASM"));
}

}  // namespace
}  // namespace traxgen
