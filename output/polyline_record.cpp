#include "output/polyline_record.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "vtp/line_templates.hpp"

namespace traxgen {

void WritePolylineRecord(platform::LineWriter& out, const RecordStyle& style,
                         PointBuffer& points, WrittenCounts& written) {
  const std::size_t n = points.size();
  if (n < 2) return;

  out.WriteLine("");
  out.WriteLine(vtp::kDataAreaLine);
  out.WriteLine(*style.comment);
  out.WriteLine(vtp::LayerLine(style.texture));
  out.WriteLine(vtp::kNumTexturesLine);
  out.WriteLine(vtp::TextureIdLine(style.texture));
  out.WriteLine(vtp::kPolyCountLine);
  out.WriteLine("");

  const std::size_t m = std::min(n, kMaxRecordPoints);
  written.records += 1;
  written.points += static_cast<std::int64_t>(m);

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
  const double width =
      std::floor(static_cast<double>(style.scale) * static_cast<double>(style.width));
  out.WriteLine(vtp::WidthLine(static_cast<float>(width)));
  for (std::size_t i = 0; i < m; ++i) road(points[i].x, points[i].y);

  // One guide point after the road, continuing its last segment.
  const float xm = points[m - 1].x, ym = points[m - 1].y;
  const float xp = points[m - 2].x, yp = points[m - 2].y;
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
    points.DropFront(kMaxRecordPoints - 1);
  } else {
    points.Clear();
  }
}

}  // namespace traxgen
