#include "run/scan.hpp"

#include <string_view>

#include "geo/ref_point.hpp"
#include "road/line_to.hpp"
#include "road/road_continue.hpp"
#include "road/road_start.hpp"
#include "run/rewrite.hpp"
#include "text/number_text.hpp"
#include "text/text_pieces.hpp"
#include "vtp/assembly.hpp"
#include "vtp/cell_section.hpp"
#include "vtp/polyline_record.hpp"

namespace traxgen {

namespace {

using Handler = void (*)(ConversionState&);

// A keyword test: when the lower-cased statement contains keyword (and the
// extra condition holds), the handler runs. A test without a handler ends
// the tests for this line.
struct KeywordTest {
  Keyword keyword;
  Handler handler;
  bool (*applies)(const ConversionState&) = nullptr;
};

// A point list is converted only after a polygon hint, and never when the
// line is a RefPoint statement.
bool IsPolygonPointList(const ConversionState& s) {
  return s.PolyHint == 1 && !ContainsKeyword(s.StatementText, "refpoint");
}

constexpr Keyword kCoastline("coastline"), kPoly("poly"), kLake("lake"), kIsland("island"),
    kRoad("road");

constexpr KeywordTest kKeywordTests[] = {
    {"refpoint", HandleRefPoint},
    {"rrstart", StartRoad},
    {"point", ConvertPointStatement, IsPolygonPointList},
    {"roadstart", ConvertRoadStatement},
    {"riverstart", ConvertRoadStatement},
    {"roadmoveto", ConvertRoadStatement},
    {"areamx", nullptr},  // an area statement: no continuation after this
    {"roadcont", ContinueRoad},
    {"rivercont", ContinueRoad},
    {"roadlineto", ConvertLineTo},
};

}  // namespace

void HandlePolygonHint(ConversionState& s) {
  s.HintComment = s.StatementText;
  s.PolyHint = 1;
  s.InvertHint = ContainsKeyword(s.StatementText, "invert") ? 1 : 0;
}

void HandleCoastlineHint(ConversionState& s) {
  if (ContainsKeyword(s.StatementText, "coastline")) s.rFaktor2 = 4;
  s.HintComment = s.StatementText;
}

namespace {

// Runs the keyword tests on StatementText, in their fixed order. words holds
// StatementText made small; a handler may change the statement.
void DispatchStatement(ConversionState& s, KeywordText& words) {
  for (const KeywordTest& test : kKeywordTests) {
    if (!words.Contains(test.keyword)) continue;
    if (test.applies && !test.applies(s)) continue;
    if (!test.handler) return;
    test.handler(s);
    words.Set(s.StatementText);
  }
}

}  // namespace

void ScanLines(ConversionState& s) {
  KeywordText words;  // the line made small, for the keyword tests
  while (s.io.source->ReadLine(s.StatementText)) {
    s.io.sourceLine += 1;
    s.io.statementLine = s.io.sourceLine;
    s.CommentPos = static_cast<float>(Position(s.StatementText, ";"));
    words.Set(s.StatementText);
    if (words.Contains(kCoastline)) HandleCoastlineHint(s);
    if (s.CommentPos == 1) {
      // A whole-line comment only sets hints; it is never dispatched.
      if (words.Contains(kPoly) || words.Contains(kLake) || words.Contains(kIsland)) {
        HandlePolygonHint(s);
      }
      if (words.Contains(kRoad) || words.Contains(kPoly)) {
        HandleCoastlineHint(s);
      }
      if (s.io.observer) s.io.observer->LineScanned(s);
      continue;
    }
    if (s.CommentPos > 1) {
      s.StatementText.resize(static_cast<std::size_t>(s.CommentPos) - 1);
      words.Set(s.StatementText);
    }
    DispatchStatement(s, words);
    if (s.io.observer) s.io.observer->LineScanned(s);
  }
}

void FinishTempFile(ConversionState& s) {
  while (s.PointCount >= 2) WritePolylineRecord(s);
  EndCellSection(s);
}

void ShowSummary(ConversionState& s) {
  platform::Console& console = *s.io.console;
  const bool english = s.DialogueLanguage == Language::kEnglish;
  const bool singular = s.BlockCount < 2;
  std::string_view words;
  if (english) {
    words = singular ? " block found " : " blocks found ";
  } else {
    words = singular ? " Anweisung geändert" : " Anweisungen geändert";
  }
  console.Print("");
  console.Print("");
  console.Print("                       " + PrintedNumber(s.BlockCount) + std::string(words));
  console.Print("");
  console.Print((english ? "                        Output is to: "
                         : "                        Ausgabedatei: ") +
                s.OutputFileName);
  console.Print("");
  console.Print("");
}

void ScanSource(ConversionState& s, RunFiles& files) {
  OpenOutputFile(s, files);
  // The index of the cell sections is built from the lines of TEMP.TMP as
  // they are written.
  CellSectionIndexer indexer;
  platform::TappedLineWriter temp(*files.temp, indexer);
  s.io.temp = &temp;
  // The state points at TEMP.TMP itself again however the scan ends.
  struct Untap {
    ConversionState& s;
    platform::LineWriter* file;
    ~Untap() { s.io.temp = file; }
  } untap{s, files.temp.get()};
  ScanLines(s);

  FinishTempFile(s);
  files.temp->Close();
  if (s.io.observer) s.io.observer->ScanFinished(s);
  const CellSectionIndex index = indexer.Finish(temp.Finish());

  platform::LineWriter& out = *files.output;
  AssembleOutputFile(s, index, files.tempPath, out);
  WriteCellIndex(s, out);
  WriteTextureList(out);
  CommitOutputFile(files);

  ShowSummary(s);
  Pause(s);
}

}  // namespace traxgen
