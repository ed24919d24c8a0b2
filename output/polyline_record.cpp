#include "output/polyline_record.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "vtp/line_templates.hpp"

namespace traxgen {

namespace {

// Guide points: two before the road, one after it.
constexpr std::size_t kGuidePoints = 3;
// Lines of a body besides its point lines, at the most; none is longer than
// a computed line.
constexpr std::size_t kOtherBodyLines = 12;

constexpr std::size_t BodyBytes(std::size_t n) {
  return kOtherBodyLines * vtp::kMaxComputedLine + (n + kGuidePoints) * vtp::kMaxPointLine;
}

constexpr auto kOpening = [] {
  std::array<char, vtp::kDataAreaLine.size() + 4> lines{};
  vtp::WriteFixedLine(vtp::WriteFixedLine(lines.data(), ""), vtp::kDataAreaLine);
  return lines;
}();

// The body of a record, written in place in the room of the writer or, when
// it has none, in a buffer of its own that is handed to it.
class BodyRoom {
 public:
  BodyRoom(platform::LineWriter& out, std::size_t points) : out_(out) {
    const std::size_t bytes = RecordBodyRoom(points);
    begin_ = out.Room(bytes);
    if (begin_) return;
    own_ = true;
    begin_ = stack_.data();
    if (bytes > stack_.size()) {
      heap_ = std::make_unique_for_overwrite<char[]>(bytes);
      begin_ = heap_.get();
    }
  }
  BodyRoom(const BodyRoom&) = delete;
  BodyRoom& operator=(const BodyRoom&) = delete;
  char* begin() const { return begin_; }
  // Writes what was written up to end.
  void Commit(char* end) {
    if (!own_) return out_.Commit(end);
    out_.WriteKnownLines(std::string_view(begin_, static_cast<std::size_t>(end - begin_)));
  }

 private:
  platform::LineWriter& out_;
  char* begin_;
  bool own_ = false;  // the room is the stack's or the heap's, not the writer's
  // Without room of the writer, the body of a record of as many points as a
  // record takes is built on the stack.
  std::array<char, BodyBytes(kMaxRecordPoints)> stack_;
  std::unique_ptr<char[]> heap_;
};

}  // namespace

void WritePolylineRecord(TempWriter& out, const RecordStyle& style, PointBuffer& points,
                         WrittenCounts& written) {
  const std::size_t n = points.size();
  if (n < 2) return;
  const std::size_t m = std::min(n, kMaxRecordPoints);
  out.WriteRecord(style, points.data(), m);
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

std::string_view RecordOpening() { return {kOpening.data(), kOpening.size()}; }

std::size_t RecordBodyRoom(std::size_t n) { return BodyBytes(n); }

char* WriteRecordBody(char* text, const RecordStyle& style, const CellPosition* points,
                      std::size_t m) {
  text = vtp::WriteLayerLine(text, style.texture);
  text = vtp::WriteFixedLine(text, vtp::kNumTexturesLine);
  text = vtp::WriteTextureIdLine(text, style.texture);
  text = vtp::WriteFixedLine(text, vtp::kPolyCountLine);
  text = vtp::WriteFixedLine(text, "");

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

  // The method line counts the guide points too; the long form stands for
  // as many as the full method line does, and gives the rest in its Ex line.
  const int total = static_cast<int>(m + kGuidePoints);
  const bool longForm = total >= vtp::kMethodFullCount;
  if (longForm) {
    text = vtp::WriteFixedLine(text, vtp::kMethodFullLine);
    text = vtp::WriteMethodExLine(text, total - vtp::kMethodFullCount);
  } else {
    text = vtp::WriteMethodLine(text, total);
    text = vtp::WriteFixedLine(text, "");
  }

  text = vtp::WriteGuidePointLine(text, g1x, g1y);
  text = vtp::WriteFixedLine(text, vtp::kWidthOneLine);
  text = vtp::WriteGuidePointLine(text, g2x, g2y);
  // The product of two floats is exact in double; it is floored unrounded.
  const double width =
      std::floor(static_cast<double>(style.scale) * static_cast<double>(style.width));
  text = vtp::WriteWidthLine(text, static_cast<float>(width));
  text = vtp::WriteRoadPointLines(text, points, m);

  // One guide point after the road, continuing its last segment.
  const float xm = points[m - 1].x, ym = points[m - 1].y;
  const float xp = points[m - 2].x, yp = points[m - 2].y;
  if (xm > xp) {
    text = vtp::WriteGuidePointLine(text, xm + 1, ym);
  } else if (xm < xp) {
    text = vtp::WriteGuidePointLine(text, xm - 1, ym);
  } else if (ym > yp) {
    text = vtp::WriteGuidePointLine(text, xm, ym + 1);
  } else {
    text = vtp::WriteGuidePointLine(text, xm, ym - 1);
  }
  text = vtp::WriteFixedLine(text, vtp::kWidthZeroLine);
  text = vtp::WriteFixedLine(text, "");
  if (longForm) text = vtp::WriteFixedLine(text, "");
  return text;
}

void WriteRecordLines(platform::LineWriter& out, const RecordStyle& style,
                      const CellPosition* points, std::size_t m) {
  out.WriteKnownLines(RecordOpening());
  out.WriteLine(style.comment);
  BodyRoom room(out, m);
  room.Commit(WriteRecordBody(room.begin(), style, points, m));
}

}  // namespace traxgen
