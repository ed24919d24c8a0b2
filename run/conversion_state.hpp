// The state of one conversion run: every run-wide value of the converter in
// one record, owned by the run and handed to each handler by reference.
#pragma once

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/console.hpp"
#include "platform/text_file.hpp"

namespace traxgen {

enum class Language { kEnglish, kGerman };

// Why the pending road is being written out.
enum class FlushReason { kNone, kBlockEnded, kRoadEnded };

// A fault in the source that stops the run. The message names the file and
// line in the form of a compiler diagnostic.
class SourceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ConversionState;

// What the run has written to TEMP.TMP so far.
struct WrittenCounts {
  long records = 0;   // polyline records
  long points = 0;    // road points in them
  long crossings = 0;  // cell borders crossed by roads
};

// Follows the scan as it goes: the progress display and the verbose account
// of the command line. Each call comes after the step it names is complete.
class ScanObserver {
 public:
  virtual ~ScanObserver() = default;
  virtual void LineScanned(const ConversionState&) {}
  // After a RefPoint statement, once the previous road has been written.
  virtual void BlockStarted(const ConversionState&) {}
  // After a road start, once the previous road has been written and the
  // new road's first point is placed in its cell.
  virtual void RoadStarted(const ConversionState&) {}
  // After the last record and the last cell section have been written.
  virtual void ScanFinished(const ConversionState&) {}
};

// The files and the console a run works with, and where in the source it is.
struct RunIo {
  platform::Console* console = nullptr;
  platform::LineReader* source = nullptr;  // SourceStream
  platform::LineWriter* temp = nullptr;    // TempStream
  // Asks questions and pauses; off when converting from the command line.
  bool interactive = true;
  // A dot on the screen for each RefPoint; off while a progress display
  // shows the same.
  bool progressDots = true;
  // How the source is named in messages.
  std::string sourceLabel;
  // Number of source lines read so far, and the line where the statement
  // being handled began.
  long sourceLine = 0;
  long statementLine = 0;
  WrittenCounts written;
  ScanObserver* observer = nullptr;  // none in the dialogue
};

struct ConversionState {
  RunIo io;

  // Dialogue and output name.
#ifdef TRAXGEN_GERMAN
  Language DialogueLanguage = Language::kGerman;
#else
  Language DialogueLanguage = Language::kEnglish;
#endif
  std::string Answer;
  std::string SourceFileName;
  std::string OutputFileName;
  float OutputNumber = 0;

  // Scan and hint comments.
  std::string StatementText;
  float CommentPos = 0;
  float PolyHint = 0;
  float InvertHint = 0;
  std::string HintComment;
  float rFaktor2 = 0;

  // Statement reader.
  float JoinCount = 0;
  std::string JoinLine;

  // Polygon outlines: the coordinates that close the outline.
  std::string ClosingCoords;

  // Reference point of the current block.
  double Nwink = 0;  // latitude, degrees north
  double Owink = 0;  // longitude, degrees east
  float BlockCount = 0;

  // Scale and block comments.
  float SFaktor = 0;
  float SFaktorOld = 0;
  double MetersPerDegLonRef = 0;
  std::string BlockComment;
  std::string BlockCommentOld;
  FlushReason FlushOld = FlushReason::kNone;

  // Results of MapToCell for the latest mapped point.
  float XCell = 0;
  float YCell = 0;
  float XCellP = 0;
  float YCellP = 0;

  // Road start and the polyline buffer.
  float RoadCount = 0;
  float rFaktor = 0;       // texture number of the current road
  float rFaktorA = 1;      // texture number of the previous road
  float RoadWidth = 10;    // local units, twice the written width
  float RoadWidthOld = 0;
  float CellOpen = 0;
  double XStaPos1 = 0;     // last point of the road, degrees
  double YStaPos1 = 0;
  double XPlace = 0;       // point handed to the cell mapping
  double YPlace = 0;
  float XCelOld = -1;      // the current cell; -1 before the first point
  float YCelOld = -1;
  // Positions of the buffered points in the current cell's frame, entries
  // 1..PointCount; entry 0 is not used. The buffer grows as needed; the
  // points of a written record leave it at the front, in time independent
  // of how many follow.
  std::deque<float> PolyX = std::deque<float>(501, 0.0f);
  std::deque<float> PolyY = std::deque<float>(501, 0.0f);
  float PointCount = 0;

  // Road continuation: the segment being drawn.
  float SubGrid = 4;
  float Xcont = 0, YCont = 0;
  float Xcont1 = 0, YCont1 = 0;
  double XContPos = 0, YContPos = 0;
  float Xanf = 0, Xend = 0, Yanf = 0, Yend = 0;
  double Aa = 0, Bb = 0;
  float XStep = 0, YStep = 0;
  float jj = 0;
  // Intermediate points 1..jj of the segment, degrees; entry 0 not used.
  std::vector<double> XPunkt = std::vector<double>(501, 0.0);
  std::vector<double> YPunkt = std::vector<double>(501, 0.0);
  double Xtemp = 0, Ytemp = 0;
  float PunktNr = 0;

  // Cell table: entries 1..CellCount in order of first appearance; entry 0
  // is not used. Grows as needed.
  float CellCount = 0;
  std::vector<std::int16_t> CellX = std::vector<std::int16_t>(1, 0);
  std::vector<std::int16_t> CellY = std::vector<std::int16_t>(1, 0);
  // The cells of the table, for finding a known cell without a search.
  std::unordered_set<std::int32_t> KnownCells;
};

// "traxgen: FILE:LINE: " for the line where the current statement began.
std::string SourcePlace(const ConversionState& s);
// Throws SourceError for the current statement.
[[noreturn]] void FailStatement(const ConversionState& s, const std::string& message);
// Shows a warning for the current statement on the diagnostic stream.
void WarnStatement(const ConversionState& s, const std::string& message);

// Reads the next source line, counting it; throws SourceError when the
// source ends here ("what" says what was being read).
std::string ReadSourceLine(ConversionState& s, const char* what);

// Waits for Enter (the prompt "? "); the answer goes to Answer. Nothing
// happens when the run does not ask questions.
void Pause(ConversionState& s);

// Stores a buffered point, growing the buffer when needed.
void SetPolyPoint(ConversionState& s, float index, float x, float y);

}  // namespace traxgen
