// The record of one conversion run: every value that lives from one
// statement to the next, grouped by what it describes. The run owns it and
// hands it to each statement handler; lower functions take only the group
// they need.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "geo/earth.hpp"
#include "geo/grid_geometry.hpp"
#include "geo/local_frame.hpp"
#include "platform/console.hpp"
#include "platform/line_reader.hpp"
#include "state/cell_table.hpp"
#include "state/point_buffer.hpp"
#include "state/segment_source.hpp"
#include "state/temp_writer.hpp"

namespace traxgen {

enum class Language { kEnglish, kGerman };

#ifdef TRAXGEN_GERMAN
inline constexpr Language kBuildLanguage = Language::kGerman;
#else
inline constexpr Language kBuildLanguage = Language::kEnglish;
#endif

struct ConversionState;

// What the run has written to TEMP.TMP so far.
// Counters are 64 bits wide on every platform, so that no count of a large
// source stops or wraps.
struct WrittenCounts {
  std::int64_t records = 0;    // polyline records
  std::int64_t points = 0;     // road points in them
  std::int64_t crossings = 0;  // cell borders crossed by roads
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

// How the run meets its user.
struct RunOptions {
  // Asks questions and pauses; off when converting from the command line.
  bool interactive = true;
  // A dot on the screen for each RefPoint; off while a progress display
  // shows the same.
  bool progressDots = true;
  // Each point of an outline traced backwards ("invert") shown, with a
  // pause in the dialogue.
  bool echoInvertedOutline = true;
  // Every warning about the source stops the run as an error (--strict).
  bool strict = false;
};

// The run's console and files, how it meets its user, and where in the
// source it is.
struct RunIo {
  platform::Console* console = nullptr;
  platform::LineReader* source = nullptr;  // the SCASM source
  TempWriter* temp = nullptr;              // TEMP.TMP
  RunOptions options;
  // How the source is named in messages.
  std::string sourceLabel;
  // Number of source lines read so far, and the line where the statement
  // being handled began.
  std::int64_t sourceLine = 0;
  std::int64_t statementLine = 0;
  WrittenCounts written;
};

// What the layers above the handlers lend them: one that follows the scan,
// and where road continuations take their segments from.
struct RunHooks {
  ScanObserver* observer = nullptr;  // none in the dialogue
  // None: each continuation works its own segment out.
  SegmentSource* segments = nullptr;
};

// The names of the run: the text set of the dialogue, the source and the
// terrain file.
struct RunNames {
  Language language = kBuildLanguage;
  std::string sourceFile;
  std::string outputFile;
  // The summary names the source too (one of several on the command line).
  bool sourceInSummary = false;
};

// What hint comments have said about the statements that follow.
struct Hints {
  // A polygon hint waits for its point list; "invert" traces it backwards.
  bool polygon = false;
  bool invert = false;
  // The latest hint comment line, taken over by the next RefPoint block,
  // and where it stands in the source.
  std::string comment;
  std::int64_t commentLine = 0;
  // The texture a "coastline" hint gives the next road start; 0 for none.
  float pendingCoastlineTexture = 0;
  // The first point of an outline whose point list goes on over the
  // following lines: the outline closes with it.
  std::string outlineClosingPoint;
};

// The current RefPoint block: its reference point and scale (the frame
// that local metres are converted in), the previous block's scale, both
// blocks' comments, and how many blocks the source has had.
struct ReferenceBlock : LocalFrame {
  float previousScale = 0;
  std::string comment;
  std::string previousComment;
  std::int64_t count = 0;
};

// The road being traced: its style and the previous road's, its last
// point, the cell it is in, and its points not yet written.
struct RoadTrace {
  std::int64_t count = 0;  // roads started so far
  float texture = 0;
  float previousTexture = 1;
  // Local units, twice the written width.
  float width = 10;
  float previousWidth = 0;
  // A coastline hint gave the road its texture.
  bool coastline = false;
  // The line of the statement that started the road.
  std::int64_t startLine = 0;
  // The values of road starts that are written otherwise than written,
  // each told once for the source: a type that is none of 2 to 6, a
  // negative width, a width too narrow or too wide for the terrain file, a
  // road start without a continuation.
  struct Told {
    bool type = false, negative = false, narrow = false, wide = false, alone = false;
  } told;
  GeoPoint lastPoint{0, 0};
  // None before the first point of the run.
  std::optional<Cell> currentCell;
  PointBuffer points;
  // The last line that the scan skipped as a misspelt road start, and the
  // roads started before it: a continuation after it, with no road start
  // between, would extend the road before it.
  struct SkippedStart {
    std::int64_t line = 0;  // 0 for none
    std::int64_t roads = 0;
    std::string word;               // as written: "RoadStrat"
    std::string_view keyword;       // "RoadStart"
  } skippedStart;
};

struct ConversionState {
  RunIo io;
  RunHooks hooks;
  RunNames names;
  // The statement being handled; the handlers complete it, read it and
  // may rewrite it for the keyword tests that follow. A bare continuation
  // line is read where the source holds it and never copied here.
  std::string statement;
  // The east and north of each point of a RoadLineTo list, room that keeps
  // its storage from one list to the next.
  std::vector<std::pair<float, float>> lineToPoints;
  Hints hints;
  ReferenceBlock block;
  RoadTrace road;
  CellTable cells;
};

}  // namespace traxgen
