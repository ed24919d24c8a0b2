#include "output/polyline_record.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "output/cell_section.hpp"
#include "vtp/line_templates.hpp"

namespace traxgen {

namespace {

// A record's text, built in one buffer sized for its longest form and handed
// to the writer in two pieces around the block comment, the one line that
// may hold any text.
class RecordText {
 public:
  explicit RecordText(std::size_t points) {
    const std::size_t bytes = kFixedBytes + (points + 4) * vtp::kMaxPointLine;
    if (bytes > stack_.size()) {
      heap_ = std::make_unique_for_overwrite<char[]>(bytes);
      begin_ = heap_.get();
    }
    end_ = begin_;
  }
  RecordText(const RecordText&) = delete;
  RecordText& operator=(const RecordText&) = delete;
  void Line(std::string_view line) { end_ = vtp::WriteFixedLine(end_, line); }
  // A computed line, written by its writer in vtp.
  template <typename... Values>
  void Computed(char* (*write)(char*, Values...), Values... values) {
    end_ = write(end_, values...);
  }
  void GuidePoint(float x, float y) { end_ = vtp::WriteGuidePointLine(end_, x, y); }
  void RoadPoint(float x, float y) { end_ = vtp::WriteRoadPointLine(end_, x, y); }
  // Hands what was built to out and starts again.
  void WriteTo(platform::LineWriter& out) {
    out.WriteKnownLines(std::string_view(begin_, static_cast<std::size_t>(end_ - begin_)));
    end_ = begin_;
  }

 private:
  // Room for the lines besides the points, none longer than a computed
  // line.
  static constexpr std::size_t kFixedBytes = 20 * vtp::kMaxComputedLine;
  // A record of as many points as a record takes is built on the stack.
  std::array<char, kFixedBytes + (kMaxRecordPoints + 4) * vtp::kMaxPointLine> stack_;
  std::unique_ptr<char[]> heap_;
  char* begin_ = stack_.data();
  char* end_ = nullptr;
};

}  // namespace

void WritePolylineRecord(platform::LineWriter& out, const RecordStyle& style,
                         PointBuffer& points, WrittenCounts& written) {
  const std::size_t n = points.size();
  if (n < 2) return;
  const std::size_t m = std::min(n, kMaxRecordPoints);
  // TEMP.TMP as the scan writes it may format the record elsewhere.
  if (IndexedTempWriter* indexed = AsIndexedTemp(out)) {
    indexed->WriteRecord(style, points.data(), m);
  } else {
    WriteRecordLines(out, style, points.data(), m);
  }
  written.records += 1;
  written.points += static_cast<std::int64_t>(m);
  if (n > kMaxRecordPoints) {
    // The next record starts at the last point written: the points before
    // it leave the buffer.
    points.DropFront(kMaxRecordPoints - 1);
  } else {
    points.Clear();
  }
}

void WriteRecordLines(platform::LineWriter& out, const RecordStyle& style,
                      const CellPosition* points, std::size_t m) {
  RecordText text(m);

  text.Line("");
  text.Line(vtp::kDataAreaLine);
  text.WriteTo(out);
  out.WriteLine(*style.comment);
  text.Computed(vtp::WriteLayerLine, style.texture);
  text.Line(vtp::kNumTexturesLine);
  text.Computed(vtp::WriteTextureIdLine, style.texture);
  text.Line(vtp::kPolyCountLine);
  text.Line("");

  // Two guide points before the road, stepping away from its first segment
  // along x, or along y when the segment has no extent in x.
  const float x1 = points[0].x, y1 = points[0].y, x2 = points[1].x, y2 = points[1].y;
  float g1x = x1, g1y = y1, g2x = x1, g2y = y1;
  if (x1 > x2) {
    g1x = x1 + 2, g2x = x1 + 1;
  } else if (x1 < x2) {
    g1x = x1 - 2, g2x = x1 - 1;
  } else if (y1 > y2) {
    g1y = y1 + 2, g2y = y1 + 1;
  } else {
    g1y = y1 - 2, g2y = y1 - 1;
  }

  const int total = static_cast<int>(m) + 3;
  const bool longForm = m > 27;
  if (longForm) {
    text.Line(vtp::kMethodFullLine);
    text.Computed(vtp::WriteMethodExLine, total - 31);
  } else {
    text.Computed(vtp::WriteMethodLine, total);
    text.Line("");
  }

  text.GuidePoint(g1x, g1y);
  text.Line(vtp::kWidthOneLine);
  text.GuidePoint(g2x, g2y);
  // The product of two floats is exact in double; it is floored unrounded.
  const double width =
      std::floor(static_cast<double>(style.scale) * static_cast<double>(style.width));
  text.Computed(vtp::WriteWidthLine, static_cast<float>(width));
  for (std::size_t i = 0; i < m; ++i) text.RoadPoint(points[i].x, points[i].y);

  // One guide point after the road, continuing its last segment.
  const float xm = points[m - 1].x, ym = points[m - 1].y;
  const float xp = points[m - 2].x, yp = points[m - 2].y;
  if (xm > xp) {
    text.GuidePoint(xm + 1, ym);
  } else if (xm < xp) {
    text.GuidePoint(xm - 1, ym);
  } else if (ym > yp) {
    text.GuidePoint(xm, ym + 1);
  } else {
    text.GuidePoint(xm, ym - 1);
  }
  text.Line(vtp::kWidthZeroLine);
  text.Line("");
  if (longForm) text.Line("");
  text.WriteTo(out);
}

}  // namespace traxgen
