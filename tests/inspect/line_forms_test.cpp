// Every field that the converter writes is checked against what it can
// write there: a terrain file or TEMP.TMP changed in one field is not
// sound, and the fault names the line, what it reads and what belongs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inspect/inspect_test_support.hpp"
#include "string_lines.hpp"

namespace traxgen {
namespace {

using testing::ConvertIn;
using testing::CrLf;
using testing::Inspected;
using testing::InspectFile;
using testing::ReadFixture;
using testing::ScratchDir;

// kReplace swaps the found text alone and keeps the rest of the line, kErase takes the whole line
// out, and kInsertBefore leaves the found line as it is and puts a new one ahead of it.
enum class Change { kReplace, kErase, kInsertBefore };

// One change to one line, and the fault it must give. Rows are filled by position, so the order of
// the fields matters; find has to match the file byte for byte, double blanks included, or Damaged
// finds no line.
struct Damage {
  const char* name;
  bool temp;
  Change change;
  const char* find;  // the first line that holds this is changed
  // What replaces find, the line inserted before it, or for an erased line
  // the text of the line after it that the fault names.
  const char* to;
  const char* message;  // the fault, at the changed line
};

// The file with the damage done; line is the number of the line the fault
// names.
std::string Damaged(const std::string& file, const Damage& d, long& line) {
  std::vector<std::string> lines = testing::SplitLines(file);
  line = 0;
  // The test on line ends the search after the first match, so later lines with the same text stay
  // as they were and one damage gives one fault.
  for (std::size_t i = 0; i < lines.size() && line == 0; ++i) {
    const auto at = lines[i].find(d.find);
    if (at == std::string::npos) continue;
    // Line numbers count from 1. For a replaced line this is already the answer, and for an
    // inserted one too, because the new line takes index i and pushes the found line down.
    line = static_cast<long>(i) + 1;
    switch (d.change) {
      case Change::kReplace:
        lines[i].replace(at, std::string(d.find).size(), d.to);
        break;
      case Change::kErase:
        lines.erase(lines.begin() + static_cast<long>(i));
        while (i < lines.size() && lines[i].find(d.to) == std::string::npos) ++i;
        line = static_cast<long>(i) + 1;
        break;
      case Change::kInsertBefore:
        lines.insert(lines.begin() + static_cast<long>(i), d.to);
        break;
    }
  }
  // This check does not stop the function: without a match the file comes back unchanged and line
  // stays 0, and the caller's checks then run on an undamaged file.
  EXPECT_NE(line, 0) << "no line holds " << d.find;
  return CrLf(lines);
}

// Shared by three rows, as the polygon count is damaged alike in the terrain file, in TEMP.TMP and
// in the round trip test.
const char* const kReadsPolyCount =
    "the line reads VTPPolyCount 2147483647, 0; the converter writes VTPPolyCount 1, 0";

TEST(Inspect, NamesEachFieldThatTheConverterDoesNotWrite) {
  // The find texts keep the file's own spacing, while the faults are expected with runs of blanks
  // cut to one: VTPPolyMethod2 is followed by two blanks in the file and by one in the message. A
  // row may change just the start of a line, as for VTPTextureListHeader; the message still quotes
  // the full line.
  const Damage damages[] = {
      {"the polygon count at its largest", false, Change::kReplace, "VTPPolyCount 1, 0",
       "VTPPolyCount 2147483647, 0", kReadsPolyCount},
      {"a polygon count of -1", false, Change::kReplace, "VTPPolyCount 1, 0", "VTPPolyCount -1, 0",
       "the line reads VTPPolyCount -1, 0; the converter writes VTPPolyCount 1, 0"},
      {"the textures in a layer", false, Change::kReplace, "VTPNumTexturesInLayer 1, 0",
       "VTPNumTexturesInLayer 4294967295, 0",
       "the line reads VTPNumTexturesInLayer 4294967295, 0; the converter writes "
       "VTPNumTexturesInLayer 1, 0"},
      {"the data area", false, Change::kReplace, "VTPDataArea 1, 1, 0, 0", "VTPDataArea 9, 9, 9, 9",
       "the line reads VTPDataArea 9, 9, 9, 9; the converter writes VTPDataArea 1, 1, 0, 0"},
      {"the file header", false, Change::kReplace,
       "VTPFileHeader 256, VTPIndexStart, TextureStart, VTPEnd", "VTPFileHeader 7",
       "the line reads VTPFileHeader 7; the converter writes VTPFileHeader 256, VTPIndexStart, "
       "TextureStart, VTPEnd"},
      {"a texture name", false, Change::kReplace, "VTPTextureName \"1158\"",
       "VTPTextureName \"1999\"",
       "the line reads VTPTextureName \"1999\"; the converter writes VTPTextureName \"1158\""},
      {"a texture type", false, Change::kReplace, "VTPTextureType 2, 0, 0, 4",
       "VTPTextureType 2, 0, 0, 5",
       "the line reads VTPTextureType 2, 0, 0, 5; the converter writes VTPTextureType 2, 0, 0, 4"},
      {"the texture list's header", false, Change::kReplace, "VTPTextureListHeader 5,",
       "VTPTextureListHeader 4,",
       "the line reads VTPTextureListHeader 4, TextureIndexStart, TextureDataStart, "
       "TextureDataEnd; the converter writes VTPTextureListHeader 5, TextureIndexStart, "
       "TextureDataStart, TextureDataEnd"},
      {"a layer's second field", false, Change::kReplace, "VTPLayer 31, 0", "VTPLayer 31, 5",
       "the line reads VTPLayer 31, 5; the converter writes VTPLayer 31, 0"},
      {"a texture id's second field", false, Change::kReplace, "VTPTextureId 1, 0",
       "VTPTextureId 1, 2", "the line reads VTPTextureId 1, 2; the converter writes VTPTextureId 1, 0"},
      {"the method's fields", false, Change::kReplace, "VTPPolyMethod2  17, 1, 0",
       "VTPPolyMethod2  17, 0, 0",
       "the line reads VTPPolyMethod2 17, 0, 0; the converter writes VTPPolyMethod2 17, 1, 0"},
      {"a point's last field", false, Change::kReplace, "VTPWidePoint  4929, 0,  10880, 0",
       "VTPWidePoint  4929, 0,  10880, 7",
       "the line reads VTPWidePoint 4929, 0, 10880, 7; the converter writes VTPWidePoint 4929, 0, "
       "10880, 0"},
      {"a cell equate's first field", false, Change::kReplace, "VTPCellID 0,  402,  121",
       "VTPCellID 3,  402,  121",
       "the line reads Cellv_402_121 EQU VTPCellID 3, 402, 121; the converter writes "
       "Cellv_402_121 EQU VTPCellID 0, 402, 121"},
      {"a data mark's label", false, Change::kReplace, "datamark_v1  label word",
       "datamark_v1  label byte",
       "the line reads datamark_v1 label byte; the converter writes datamark_v1 label word"},
      {"the index header's labels", false, Change::kReplace, "VTPIndexData, VTPStart",
       "VTPIndexData, VTPEnd",
       "the line reads VTPIndexHeader 2, VTPIndexData, VTPEnd; the converter writes "
       "VTPIndexHeader 2, VTPIndexData, VTPStart"},
      {"an index entry's label", false, Change::kReplace, "Cellv_402_121, VTPStart,",
       "Cellv_402_121, VTPEnd,",
       "the line reads VTPIndexEntry Cellv_402_121, VTPEnd, datamark_v0, datamark_v1; the "
       "converter writes VTPIndexEntry Cellv_402_121, VTPStart, datamark_v0, datamark_v1"},
      {"BGLHeader bounds wider than the cells", false, Change::kReplace, "BGLHeader  48,",
       "BGLHeader  50,",
       "the line reads BGLHeader 50, 46, 9, 7, TerrainHeaderStart, VTPHeader; the converter "
       "writes BGLHeader 48, 46, 9, 7, TerrainHeaderStart, VTPHeader"},
      {"a line of the head removed", false, Change::kErase, "include TDFHeaders.inc", "BGLHeader",
       "the converter writes include TDFHeaders.inc before this line in the file head"},
      {"a line added to the texture list", false, Change::kInsertBefore, "TextureDataEnd",
       "    VTPTextureName \"1999\"",
       "the line VTPTextureName \"1999\" is not one that the converter writes in the texture list"},
      {"a cell start's first field", true, Change::kReplace, "VTPStartCellID 0,",
       "VTPStartCellID 1,",
       "the line reads VTPStartCellID 1, 402, 121; the converter writes VTPStartCellID 0, 402, 121"},
      {"the polygon count in TEMP.TMP", true, Change::kReplace, "VTPPolyCount 1, 0",
       "VTPPolyCount 2147483647, 0", kReadsPolyCount},
  };
  ScratchDir dir;
  ConvertIn(dir, "town.sca", ReadFixture("../../examples/town.sca"));
  // One conversion serves every row: the damage is done to a fresh copy of its output, and the
  // BROKEN files are written over, so damages do not add up.
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    long line = 0;
    const std::string name = d.temp ? "BROKEN.TMP" : "BROKEN.ASM";
    dir.Write(name, Damaged(dir.Read(d.temp ? "TEMP.TMP" : "OUTPUT.ASM"), d, line));
    Inspected run;
    InspectFile(dir.File(name), d.temp, run);
    EXPECT_EQ(run.status, 1);
    // The whole output is compared, not searched, so a second fault caused by the same damage
    // would fail the row as well.
    EXPECT_EQ(run.console.diagnostics,
              "traxgen: " + dir.File(name) + ":" + std::to_string(line) + ": " + d.message + "\n");
  }
}

// The round trip check reads the same file: it does not pass one that the
// structure check finds at fault.
TEST(Inspect, TheRoundTripCheckFailsWhereAFieldIsWrong) {
  ScratchDir dir;
  ConvertIn(dir, "town.sca", ReadFixture("../../examples/town.sca"));
  // This test checks just the place and the opening words of the fault, so the message of a row is
  // not read and the second one leaves it blank.
  for (const Damage& d :
       {Damage{"the polygon count", false, Change::kReplace, "VTPPolyCount 1, 0",
               "VTPPolyCount 2147483647, 0", kReadsPolyCount},
        Damage{"the file header", false, Change::kReplace, "VTPFileHeader 256,",
               "VTPFileHeader 7,", ""}}) {
    SCOPED_TRACE(d.name);
    long line = 0;
    dir.Write("BROKEN.ASM", Damaged(dir.Read("OUTPUT.ASM"), d, line));
    testing::ScriptedConsole console;
    // The program is given bare file names, which it finds because the scratch folder is the
    // current one until the end of the round.
    testing::CurrentDir in(dir.path());
    EXPECT_EQ(RunProgram(console, {"inspect", "--source", "town.sca", "BROKEN.ASM", "--check"}), 1);
    EXPECT_NE(console.diagnostics.find("BROKEN.ASM:" + std::to_string(line) + ": the line reads"),
              std::string::npos)
        << console.diagnostics;
  }
}

}  // namespace
}  // namespace traxgen
