/*
 * Checks the records of a file one at a time as a state machine driven by step_. Open starts a
 * record at its VTPDataArea line, and Line then takes each following line: the comment, the head
 * lines in fixed order, and the points with their width lines. The result of Line says whether the
 * line belonged to the record, came after it or caused it to be dropped. End checks the totals and
 * passes the record to the sink, which a record dropped in its head never reaches. EndOfFile must
 * be called last to close a record that is still open.
 */
#include "inspect/record_grammar.hpp"

#include <string>

#include "geo/grid_geometry.hpp"
#include "inspect/line_forms.hpp"
#include "vtp/line_templates.hpp"
#include "vtp/texture_table.hpp"

namespace traxgen::inspect::detail {

namespace {

// VTPPolyMethod2 counts up to 30 points itself; 31 says that
// VTPPolyMethod2Ex gives the number beyond 31.
constexpr long kExtendedCount = 31;
// Guide point, guide point, two road points, end guide point.
constexpr long kFewestPoints = 5;
// VTPWidePointWidth 1, the road width, VTPWidePointWidth 0.
constexpr long kWidthLinesPerRecord = 3;
// The positions the converter writes on each axis: up to a cell beyond
// either edge of the record's cell.
constexpr long kLowestPosition = 0;
constexpr long kHighestWritten = kHighestPosition;
// Road points lie within half a cell of their cell: the cell spans 4081.5
// to 12241.5 in its frame.
constexpr double kHalfCellLow = static_cast<double>(kCellEdgePosition) - kUnitsPerCell / 2.0;
// With the edges above, the limits are 4081.5 - 4080 = 1.5 and 1.5 + 16320 = 16321.5, so whole
// positions 2 to 16321 pass.
constexpr double kHalfCellHigh = kHalfCellLow + 2 * kUnitsPerCell;

bool InRange(long p) { return p >= kLowestPosition && p <= kHighestWritten; }
bool WithinHalfACell(long p) {
  return static_cast<double>(p) >= kHalfCellLow && static_cast<double>(p) <= kHalfCellHigh;
}

}  // namespace

void RecordGrammar::Open(long line, std::string_view text, bool hasCell, const Cell& cell) {
  CheckForm(line, text, vtp::kDataAreaLine, faults_);
  record_ = Record{};
  record_.line = line;
  record_.hasCell = hasCell;
  record_.cell = cell;
  step_ = Step::kComment;
  // -1 means that no usable count is known, and End then skips the comparison with the points
  // found.
  count_ = -1;
  pointLines_ = 0;
  widthLines_ = 0;
  pointFault_ = false;
  lastGuideInside_ = 0;
}

RecordLine RecordGrammar::Line(long line, std::string_view text, LineKind kind) {
  if (step_ == Step::kComment) {
    if (IsStructural(kind)) {
      faults_.Add(record_.line, "the record ends right after its VTPDataArea line");
      step_ = Step::kNone;
      return RecordLine::kAfterRecord;
    }
    // Any line that is not structural is taken as the comment, even a blank one, since blank lines
    // are skipped only further down.
    record_.comment = std::string(text);
    step_ = Step::kLayer;
    return RecordLine::kInRecord;
  }
  // Blank lines stand between the lines of a record's head; the first blank
  // line after a point ends the record.
  if (kind == LineKind::kBlank && (step_ != Step::kPoints || pointLines_ + widthLines_ == 0)) {
    return RecordLine::kInRecord;
  }
  const Words words = SplitKeyword(text);
  if (step_ == Step::kPoints) return PointLine(line, text, words, kind);
  return HeadLine(line, text, words, kind);
}

RecordLine RecordGrammar::HeadLine(long line, std::string_view text, const Words& words,
                                   LineKind kind) {
  // The constant fields are read only to make sure that they are numbers; CheckForm compares their
  // values. So "VTPLayer 12, 5" is a fault but the record goes on with layer 12, while a line of
  // the wrong kind drops the record.
  long zero = 0, one = 0;
  switch (step_) {
    case Step::kLayer: {
      long layer = 0;
      if (kind != LineKind::kLayer || !ReadWholeFields(words.rest, {&layer, &zero}))
        return Drop(line, kind, "VTPLayer");
      CheckForm(line, text, "VTPLayer *, 0", faults_);
      record_.layer = static_cast<int>(layer);
      step_ = Step::kNumTextures;
      return RecordLine::kInRecord;
    }
    case Step::kNumTextures:
      if (kind != LineKind::kNumTextures) return Drop(line, kind, "VTPNumTexturesInLayer");
      CheckForm(line, text, vtp::kNumTexturesLine, faults_);
      step_ = Step::kTextureId;
      return RecordLine::kInRecord;
    case Step::kTextureId: {
      long texture = 0;
      if (kind != LineKind::kTextureId || !ReadWholeFields(words.rest, {&texture, &zero}))
        return Drop(line, kind, "VTPTextureId");
      CheckForm(line, text, "VTPTextureId *, 0", faults_);
      record_.texture = static_cast<int>(texture);
      // Needs record_.layer, which the VTPLayer step has already set.
      CheckTexture(line, texture);
      step_ = Step::kPolyCount;
      return RecordLine::kInRecord;
    }
    case Step::kPolyCount:
      if (kind != LineKind::kPolyCount) return Drop(line, kind, "VTPPolyCount");
      CheckForm(line, text, vtp::kPolyCountLine, faults_);
      step_ = Step::kMethod;
      return RecordLine::kInRecord;
    case Step::kMethod: {
      long count = 0;
      if (kind != LineKind::kMethod || !ReadWholeFields(words.rest, {&count, &one, &zero}))
        return Drop(line, kind, "VTPPolyMethod2");
      CheckForm(line, text, "VTPPolyMethod2 *, 1, 0", faults_);
      methodLine_ = line;
      count_ = count;
      step_ = count == kExtendedCount ? Step::kMethodEx : Step::kPoints;
      if (count < 1 || count > kExtendedCount) {
        faults_.Add(line,
                    "VTPPolyMethod2 counts 1 to 30 points, or 31 for more with a VTPPolyMethod2Ex "
                    "line");
        // The bad count is reported here, so End must not report a mismatch with the points as
        // well.
        count_ = -1;
      }
      return RecordLine::kInRecord;
    }
    case Step::kMethodEx: {
      // Set before anything else because PointLine below may end the record and set kNone, which
      // must not be overwritten.
      step_ = Step::kPoints;
      long beyond = 0;
      if (kind == LineKind::kMethodEx && ReadWholeFields(words.rest, {&beyond}) && beyond >= 0) {
        // A count of 31 followed by a VTPPolyMethod2Ex of 4 makes 35 points.
        count_ = kExtendedCount + beyond;
        return RecordLine::kInRecord;
      }
      faults_.Add(methodLine_, "VTPPolyMethod2 31 is not followed by its VTPPolyMethod2Ex line");
      count_ = -1;
      // The line found instead may already be the first point, so it is read as one and not lost.
      return PointLine(line, text, words, kind);
    }
    case Step::kNone:
    case Step::kComment:
    case Step::kPoints:
      break;
  }
  // Reached when no record is open; Line deals with kComment and kPoints before it comes here.
  return RecordLine::kAfterRecord;
}

// The texture is one of the table's, in the layer that the table gives it.
void RecordGrammar::CheckTexture(long line, long texture) {
  const std::string number = std::to_string(texture);
  if (texture < 0 || texture >= vtp::kTextureCount) {
    faults_.Add(line, "texture " + number + " is not one of the textures 0 to " +
                          std::to_string(vtp::kTextureCount - 1));
    // A texture outside the table has no layer to compare.
    return;
  }
  const int layer = vtp::LayerOfTexture(static_cast<float>(texture));
  if (layer != record_.layer) {
    faults_.Add(line, "texture " + number + " belongs in layer " + std::to_string(layer) +
                          ", not in layer " + std::to_string(record_.layer));
  }
}

// A line where the head of a record expects `expected`: the record is
// dropped; a line of the cell level is read there, any other skipped.
RecordLine RecordGrammar::Drop(long line, LineKind kind, const char* expected) {
  faults_.Add(line, std::string("expected ") + expected + " in the record of line " +
                        std::to_string(record_.line));
  step_ = Step::kNone;
  return IsStructural(kind) ? RecordLine::kAfterRecord : RecordLine::kRecordDropped;
}

// The points and width lines: P W1 P Wroad P... P W0.
RecordLine RecordGrammar::PointLine(long line, std::string_view text, const Words& words,
                                    LineKind kind) {
  if (kind == LineKind::kWidth) return WidthLine(line, words);
  if (kind != LineKind::kWidePoint) {
    // Any line other than a point or width line closes the record, including the blank line after
    // the points.
    End(line);
    return RecordLine::kAfterRecord;
  }
  // Counted before the fields are read, so that a malformed point still counts towards the total
  // and the place of the width lines, though it is not added to record_.points.
  ++pointLines_;
  lastPointLine_ = line;
  long x = 0, guideFlag = 0, y = 0, zero = 0;
  if (!ReadWholeFields(words.rest, {&x, &guideFlag, &y, &zero}) ||
      (guideFlag != 0 && guideFlag != 1)) {
    faults_.Add(line, "a VTPWidePoint line holds x, 0 or 1, y, 0");
    return RecordLine::kInRecord;
  }
  CheckForm(line, text, "VTPWidePoint *, *, *, 0", faults_);
  const bool guide = guideFlag == 1;
  // Gives 0 for the first point, 1 for the second and 2 for every later one.
  CheckPosition(line, x, y, guide);
  // Width lines due before this point: one after each of the two guide points.
  const long widthsBefore = pointLines_ > 2 ? 2 : pointLines_ - 1;
  if (!pointFault_ && widthLines_ < widthsBefore) {
    faults_.Add(line, widthLines_ == 0
                          ? "VTPWidePointWidth 1 is missing after the first guide point"
                          : "the road width line is missing after the second guide point");
    // pointFault_ limits a record to one fault about the order of points and width lines, as one
    // misplaced line would upset all the checks after it.
    pointFault_ = true;
  } else if (!pointFault_ && widthLines_ == kWidthLinesPerRecord) {
    faults_.Add(line, "a point after the closing VTPWidePointWidth 0");
    pointFault_ = true;
  }
  if (pointLines_ <= 2 && !guide)
    faults_.Add(line, "the first two points of a record are guide points");
  // A guide point after the second may be the rightful end point. Its line is therefore only
  // remembered, and becomes a fault when another point follows. If none does, lastGuideInside_ is
  // still set in End, which takes it as proof of the end guide point.
  if (lastGuideInside_ != 0) {
    faults_.Add(lastGuideInside_, "a guide point among the road points");
    lastGuideInside_ = 0;
  }
  if (pointLines_ > 2 && guide) lastGuideInside_ = line;
  if (pointLines_ > 2 && !guide) lastRoadLine_ = line;
  record_.points.push_back({static_cast<int>(x), static_cast<int>(y), guide});
  return RecordLine::kInRecord;
}

// A point edited by hand may leave the reach of its cell.
void RecordGrammar::CheckPosition(long line, long x, long y, bool guide) {
  const std::string point = std::to_string(x) + ", " + std::to_string(y);
  // A point gets at most one fault here. Guide points are held to the wider range alone: at
  // position 1 a guide point passes, a road point does not.
  if (!InRange(x) || !InRange(y)) {
    faults_.Add(line, "position " + point + " lies outside 0 to " +
                          std::to_string(kHighestWritten) + ", the positions the converter writes");
  } else if (!guide && (!WithinHalfACell(x) || !WithinHalfACell(y))) {
    faults_.Add(line, "road point " + point + " lies more than half a cell away from " +
                          (record_.hasCell ? "cell " + CellName(record_.cell) : "its cell"));
  }
}

RecordLine RecordGrammar::WidthLine(long line, const Words& words) {
  // Counted even if its number cannot be read, so that the next width line is judged by its own
  // place.
  ++widthLines_;
  lastPointLine_ = line;
  long width = 0;
  if (!ReadWholeFields(words.rest, {&width})) {
    faults_.Add(line, "a VTPWidePointWidth line holds one whole number");
    pointFault_ = true;
    return RecordLine::kInRecord;
  }
  const char* fault = nullptr;
  // In P W1 P W8 P P P W0 the first width line comes at one point, the second at two, and the
  // third must hold 0. The value of the second is free. A point after the third is caught in
  // PointLine.
  if (widthLines_ == 1 && (pointLines_ != 1 || width != 1)) {
    fault = "the first width line is VTPWidePointWidth 1, after the first guide point";
  } else if (widthLines_ == 2 && pointLines_ != 2) {
    fault = "the road width line belongs after the second guide point";
  } else if (widthLines_ == kWidthLinesPerRecord && width != 0) {
    fault = "the last width line is VTPWidePointWidth 0, after the end guide point";
  } else if (widthLines_ > kWidthLinesPerRecord) {
    fault = "a width line after the closing VTPWidePointWidth 0";
  }
  // Kept even when the line is misplaced, so the record still has a width.
  if (widthLines_ == 2) record_.width = static_cast<int>(width);
  if (fault != nullptr && !pointFault_) {
    faults_.Add(line, fault);
    pointFault_ = true;
  }
  return RecordLine::kInRecord;
}

void RecordGrammar::EndOfFile(long last) {
  // The end of the file closes a record in its points as a blank line would; one still in its head
  // is reported and not passed on.
  if (step_ == Step::kPoints) {
    End(last);
  } else if (step_ != Step::kNone) {
    faults_.Add(last, "the file ends inside the record of line " + std::to_string(record_.line));
  }
}

// The record ends before the given line, or at the end of the file, its
// last line.
void RecordGrammar::End(long line) {
  step_ = Step::kNone;
  // Without any point or width line there is only the line where the record ended to report.
  const long last = lastPointLine_ > 0 ? lastPointLine_ : line;
  if (count_ >= 0 && count_ != pointLines_) {
    faults_.Add(methodLine_, "VTPPolyMethod2 gives " + std::to_string(count_) +
                                 " points, the record has " + std::to_string(pointLines_) +
                                 " VTPWidePoint lines");
  }
  // Too few points is reported alone; whether the last one is a guide point is asked only of
  // longer records.
  if (pointLines_ < kFewestPoints) {
    faults_.Add(record_.line,
                "a record has two guide points, at least two road points and an end guide point");
  } else if (lastGuideInside_ == 0) {
    faults_.Add(lastRoadLine_, "the last point of a record is a guide point");
  }
  if (!pointFault_ && widthLines_ < kWidthLinesPerRecord)
    faults_.Add(last, "the record ends without its VTPWidePointWidth 0");
  // Kept across records; the strict comparison keeps the first record that uses the highest
  // texture.
  if (record_.texture > highestTexture_) {
    highestTexture_ = record_.texture;
    highestTextureLine_ = record_.line;
  }
  // Faults do not hold the record back, so the sink may receive one with fewer than five points or
  // none.
  sink_.OnRecord(record_);
  // Cleared here because Open does not do it; otherwise a following record without points would
  // report a line of this one.
  lastPointLine_ = 0;
}

}  // namespace traxgen::inspect::detail
