// The grammar of one polyline record:
//   VTPDataArea, its block comment, VTPLayer, VTPNumTexturesInLayer,
//   VTPTextureId, VTPPolyCount, VTPPolyMethod2 (and VTPPolyMethod2Ex),
// then the points with their width lines: guide point, VTPWidePointWidth 1,
// guide point, the road width, the road points, the end guide point,
// VTPWidePointWidth 0.
#pragma once

#include <string_view>

#include "inspect/fault_list.hpp"
#include "inspect/line_fields.hpp"
#include "inspect/terrain_reader.hpp"

namespace traxgen::inspect::detail {

// Where a line stands for the record being read.
enum class RecordLine {
  kInRecord,       // a line of the record
  kRecordDropped,  // the record is dropped at this line; skip to the next structural line
  kAfterRecord,    // the record ended before it; the line is read at the level of cells
};

// Reads the records of a file one at a time; each one read to its end goes
// to sink, also one with a fault in it.
class RecordGrammar {
 public:
  RecordGrammar(FaultList& faults, RecordSink& sink) : faults_(faults), sink_(sink) {}

  // Opens the record whose VTPDataArea line, text, stands at line. Its
  // points are read in the frame of cell, also when no cell claims it
  // (hasCell false).
  void Open(long line, std::string_view text, bool hasCell, const Cell& cell);
  bool IsOpen() const { return step_ != Step::kNone; }
  // A line while a record is open.
  RecordLine Line(long line, std::string_view text, LineKind kind);
  // The end of the file, at line last, with a record open or not.
  void EndOfFile(long last);

  // The highest texture number of the records read (-1 before any) and the
  // line of the first record with it.
  int highestTexture() const { return highestTexture_; }
  long highestTextureLine() const { return highestTextureLine_; }

 private:
  enum class Step {
    kNone,
    kComment,
    kLayer,
    kNumTextures,
    kTextureId,
    kPolyCount,
    kMethod,
    kMethodEx,
    kPoints
  };

  RecordLine HeadLine(long line, std::string_view text, const Words& words, LineKind kind);
  void CheckTexture(long line, long texture);
  RecordLine Drop(long line, LineKind kind, const char* expected);
  RecordLine PointLine(long line, std::string_view text, const Words& words, LineKind kind);
  RecordLine WidthLine(long line, const Words& words);
  void CheckPosition(long line, long x, long y, bool guide);
  void End(long line);

  FaultList& faults_;
  RecordSink& sink_;

  Step step_ = Step::kNone;
  Record record_;
  long count_ = -1;  // points the method lines give, -1 when unknown
  long methodLine_ = 0;
  long pointLines_ = 0;
  long widthLines_ = 0;
  long lastPointLine_ = 0;  // the latest point or width line
  long lastRoadLine_ = 0;
  long lastGuideInside_ = 0;  // a guide point after the second point, until a point follows it
  bool pointFault_ = false;   // one fault in the order of points and widths is told
  int highestTexture_ = -1;
  long highestTextureLine_ = 0;
};

}  // namespace traxgen::inspect::detail
