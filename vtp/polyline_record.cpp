#include "vtp/polyline_record.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "vtp/line_templates.hpp"

namespace traxgen {

namespace {

struct RecordValues {
  const std::string* comment;
  float texture;
  float scale;
  float width;
};

RecordValues ValuesFor(const ConversionState& s) {
  switch (s.FlushOld) {
    case FlushReason::kBlockEnded:
      return {&s.BlockCommentOld, s.rFaktor, s.SFaktorOld, s.RoadWidth};
    case FlushReason::kRoadEnded:
      return {&s.BlockComment, s.rFaktorA, s.SFaktor, s.RoadWidthOld};
    case FlushReason::kNone:
      break;
  }
  return {&s.BlockComment, s.rFaktor, s.SFaktor, s.RoadWidth};
}

}  // namespace

void WritePolylineRecord(ConversionState& s) {
  const int n = static_cast<int>(s.PointCount);
  if (n < 2) return;
  platform::LineWriter& out = *s.io.temp;
  const RecordValues v = ValuesFor(s);

  out.WriteLine("");
  out.WriteLine(vtp::kDataAreaLine);
  out.WriteLine(*v.comment);
  out.WriteLine(vtp::LayerLine(v.texture));
  out.WriteLine(vtp::kNumTexturesLine);
  out.WriteLine(vtp::TextureIdLine(v.texture));
  out.WriteLine(vtp::kPolyCountLine);
  out.WriteLine("");

  const int m = std::min(n, kMaxRecordPoints);
  s.io.written.records += 1;
  s.io.written.points += m;
  const std::deque<float>& px = s.PolyX;
  const std::deque<float>& py = s.PolyY;

  // Two guide points before the road, stepping away from its first segment
  // along x, or along y when the segment has no extent in x.
  const float x1 = px[1], y1 = py[1], x2 = px[2], y2 = py[2];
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

  const float total = static_cast<float>(m + 3);
  const bool longForm = m > 27;
  if (longForm) {
    out.WriteLine(vtp::kMethodFullLine);
    out.WriteLine(vtp::MethodExLine(total - 31));
  } else {
    out.WriteLine(vtp::MethodLine(total));
    out.WriteLine("");
  }

  std::string line;
  line.reserve(64);
  auto guide = [&](float x, float y) {
    line.clear();
    vtp::AppendGuidePointLine(line, x, y);
    out.WriteLine(line);
  };
  auto road = [&](float x, float y) {
    line.clear();
    vtp::AppendRoadPointLine(line, x, y);
    out.WriteLine(line);
  };

  guide(g1x, g1y);
  out.WriteLine(vtp::kWidthOneLine);
  guide(g2x, g2y);
  // The product of two floats is exact in double; it is floored unrounded.
  const double width = std::floor(static_cast<double>(v.scale) * static_cast<double>(v.width));
  out.WriteLine(vtp::WidthLine(static_cast<float>(width)));
  for (int i = 1; i <= m; ++i) road(px[i], py[i]);

  // One guide point after the road, continuing its last segment.
  const float xm = px[m], ym = py[m], xp = px[m - 1], yp = py[m - 1];
  if (xm > xp) {
    guide(xm + 1, ym);
  } else if (xm < xp) {
    guide(xm - 1, ym);
  } else if (ym > yp) {
    guide(xm, ym + 1);
  } else {
    guide(xm, ym - 1);
  }
  out.WriteLine(vtp::kWidthZeroLine);
  out.WriteLine("");
  if (longForm) out.WriteLine("");

  if (n > kMaxRecordPoints) {
    // The next record starts at the last point written: the points before
    // it leave the buffer.
    s.PolyX.erase(s.PolyX.begin() + 1, s.PolyX.begin() + kMaxRecordPoints);
    s.PolyY.erase(s.PolyY.begin() + 1, s.PolyY.begin() + kMaxRecordPoints);
    s.PointCount = static_cast<float>(n - kMaxRecordPoints + 1);
  } else {
    s.PointCount = 0;
  }
}

}  // namespace traxgen
