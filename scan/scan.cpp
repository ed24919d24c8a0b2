#include "scan/scan.hpp"

#include <iterator>
#include <string_view>

#include "output/cell_section.hpp"
#include "platform/signals.hpp"
#include "road/line_to.hpp"
#include "road/reference_block.hpp"
#include "road/rewrite.hpp"
#include "road/road_continue.hpp"
#include "road/road_start.hpp"
#include "road/tracing.hpp"
#include "scan/keyword_spelling.hpp"
#include "scan/prepared_source.hpp"
#include "state/source_diagnostics.hpp"
#include "statement/continuation_text.hpp"
#include "statement/statement_fields.hpp"
#include "statement/statement_reader.hpp"
#include "text/text_pieces.hpp"
#include "vtp/texture_table.hpp"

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
  return s.hints.polygon && !ContainsKeyword(s.statement, "refpoint");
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

void HandlePolygonHint(ConversionState& s) {
  s.hints.comment = s.statement;
  s.hints.commentLine = s.io.statementLine;
  s.hints.polygon = true;
  s.hints.invert = ContainsKeyword(s.statement, "invert");
}

void HandleCoastlineHint(ConversionState& s) {
  if (ContainsKeyword(s.statement, "coastline")) {
    s.hints.pendingCoastlineTexture = vtp::kCoastlineTexture;
  }
  s.hints.comment = s.statement;
  s.hints.commentLine = s.io.statementLine;
}

void WarnOfMisspeltKeyword(ConversionState& s) {
  Misspelling slip = FindMisspeltKeyword(s.statement);
  if (slip.word.empty()) return;
  WarnStatement(s.io, slip.word + "( is not a statement that traxgen reads, so the line is "
                      "skipped; did you mean " + std::string(slip.keyword) + "?");
  for (const std::string_view start : {"RoadStart", "RiverStart", "RoadMoveTo", "RRStart"}) {
    if (slip.keyword == start) {
      s.road.skippedStart = {s.io.statementLine, s.road.count, std::move(slip.word), start};
    }
  }
}

// True while a continuation would follow a skipped road start (see
// RoadTrace::skippedStart).
bool AfterSkippedStart(const ConversionState& s) {
  return s.road.skippedStart.line != 0 && s.road.skippedStart.roads == s.road.count;
}

// Stops the run at a continuation that follows a skipped road start.
void RefuseAfterSkippedStart(const ConversionState& s) {
  if (!AfterSkippedStart(s)) return;
  const RoadTrace::SkippedStart& start = s.road.skippedStart;
  const std::string line = std::to_string(start.line);
  FailStatement(s.io, "this " + std::string(StatementName(s.statement)) + " follows line " + line +
                          ", \"" + start.word + "(\", which is skipped as no statement traxgen "
                          "reads: it would extend the road before line " + line +
                          " instead of one started there; did you mean " +
                          std::string(start.keyword) + "( on line " + line + "?");
}

// Runs the keyword tests on the statement, in their fixed order. words holds
// the statement made small; a handler may change the statement.
void DispatchStatement(ConversionState& s, KeywordText& words) {
  for (const KeywordTest& test : kKeywordTests) {
    if (!words.Contains(test.keyword)) continue;
    if (test.applies && !test.applies(s)) continue;
    if (!test.handler) return;
    if (test.handler == ContinueRoad || test.handler == ConvertLineTo) RefuseAfterSkippedStart(s);
    test.handler(s);
    // Only the later tests look at what the handler left.
    if (&test != std::end(kKeywordTests) - 1) words.Set(s.statement);
  }
}

// The statement that the line just read begins (in s.statement): its
// hints, its trailing comment and the keyword tests.
void ScanStatement(ConversionState& s, KeywordText& words) {
  const long comment = Position(s.statement, ";");
  words.Set(s.statement);
  if (words.Contains(kCoastline)) HandleCoastlineHint(s);
  if (comment == 1) {
    // A whole-line comment only sets hints; it is never dispatched.
    if (words.Contains(kPoly) || words.Contains(kLake) || words.Contains(kIsland)) {
      HandlePolygonHint(s);
    }
    if (words.Contains(kRoad) || words.Contains(kPoly)) {
      HandleCoastlineHint(s);
    }
    return;
  }
  if (comment > 1) {
    s.statement.resize(static_cast<std::size_t>(comment) - 1);
    words.Cut(s.statement.size());
  }
  WarnOfMisspeltKeyword(s);
  DispatchStatement(s, words);
}

// ScanLine, inlined in the scan's loop.
inline void HandleLine(ConversionState& s, std::string_view line, const LineTestResult& test,
                       KeywordText& words) {
  // A continuation before the first road start, or after a road start
  // that was skipped, goes to its handler, which warns of it or stops.
  if (test.plain && s.road.count > 0 && !AfterSkippedStart(s)) {
    return ContinueRoadTo(s, test.east, test.north);
  }
  s.statement.assign(line);
  ScanStatement(s, words);
}

}  // namespace

LineTestResult ContinuationLineTest::Bare(std::string_view line) {
  // The comment is cut before the keyword tests, and only a coastline in it
  // would set a hint, so the line is read as the bare form would be.
  LineTestResult r;
  std::string_view rest;
  r.plain = ReadBareContinuationStart(line, r.east, r.north, rest) &&
            (rest.empty() || (rest.starts_with(" ;") && !ContainsKeyword(rest, kCoastline.text)));
  return r;
}

LineTestResult ContinuationLineTest::operator()(std::string_view line) {
  if (const LineTestResult bare = Bare(line); bare.plain) return bare;
  LineTestResult no;
  std::string& statement = statement_;
  KeywordText& words = words_;
  // What ScanStatement does, up to the keyword tests.
  statement.assign(line);
  const long comment = Position(statement, ";");
  if (comment == 1) return no;
  words.Set(statement);
  if (words.Contains(kCoastline)) return no;
  if (comment > 1) {
    statement.resize(static_cast<std::size_t>(comment) - 1);
    words.Cut(statement.size());
  }
  // The first test that fires must be the continuation's, and the only one.
  const KeywordTest* first = nullptr;
  for (const KeywordTest& test : kKeywordTests) {
    if (!words.Contains(test.keyword)) continue;
    if (first) return no;
    first = &test;
  }
  if (!first || first->handler != ContinueRoad || !FindMisspeltKeyword(statement).word.empty()) {
    return no;
  }
  // Complete on its line, then normalised: in the plain form, and nothing
  // of the normalised text fires a later test.
  if (Position(statement, ")") < 2) return no;
  NormalizeStatement(statement);
  LineTestResult r;
  if (!ReadPlainContinuation(statement, r.east, r.north)) return no;
  words.Set(statement);
  bool after = false;
  for (const KeywordTest& test : kKeywordTests) {
    if (after && words.Contains(test.keyword)) return no;
    if (&test == first) after = true;
  }
  r.plain = true;
  return r;
}

void ScanLine(ConversionState& s, std::string_view line, const LineTestResult& test,
              KeywordText& words) {
  HandleLine(s, line, test, words);
}

void ScanLines(ConversionState& s, PreparedSource* prepared) {
  KeywordText words;  // the line made small, for the keyword tests
  // The line is a view of the source's storage, read before anything reads
  // the source again; a plain continuation is read from it, every other
  // line from its copy in the statement.
  std::string_view line;
  while (s.io.source->ReadLineView(line)) {
    platform::ThrowIfInterrupted();
    s.io.sourceLine += 1;
    s.io.statementLine = s.io.sourceLine;
    // Most lines are known by the bare form. The others that the line test
    // finds plain would only reach the continuation through the keyword
    // tests here, which the threads of a prepared source have run.
    const LineTestResult test =
        prepared ? prepared->StatementBegins() : ContinuationLineTest::Bare(line);
    HandleLine(s, line, test, words);
    if (s.hooks.observer) s.hooks.observer->LineScanned(s);
  }
}

void FinishTempFile(ConversionState& s) {
  WarnOfRoadWithoutContinuation(s);
  while (s.road.points.size() >= 2) WriteRecord(s);
  EndCellSection(*s.io.temp, s.cells, s.road.currentCell);
}

}  // namespace traxgen
