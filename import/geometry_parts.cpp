/*
 * Checks, cuts and thins lines and polygons given in longitude and latitude. Clipping and the test
 * for crossing rings treat degrees as a flat plane, with Boost.Geometry doing the work for
 * polygons, while Simplify measures in metres in a local frame. The functions share no state, and
 * rings are handled without their closing vertex. Splitting at the 180th meridian first makes the
 * longitudes continuous, then cuts them into sheets of 360 degrees and shifts the pieces back; for
 * polygons ClipPolygon does the cutting. It needs finite coordinates, which InvalidReason checks.
 */
#include "import/geometry_parts.hpp"

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>

#include <algorithm>
#include <cmath>
#include <memory>

#include "import/local_metres.hpp"

namespace traxgen::import {

namespace {

// Longitude and latitude as the plane of the polygon operations; rings
// without their closing vertex.
using PlanePoint = boost::geometry::model::d2::point_xy<double>;
using PlanePolygon = boost::geometry::model::polygon<PlanePoint, true, false>;
using PlaneRing = PlanePolygon::ring_type;

PlaneRing RingOf(const Line& line) {
  PlaneRing ring;
  for (const GeoPoint& p : line) ring.push_back({p.longitude, p.latitude});
  return ring;
}

PlanePolygon PlaneOf(const Polygon& polygon) {
  PlanePolygon plane;
  plane.outer() = RingOf(polygon.outer);
  for (const Line& hole : polygon.holes) plane.inners().push_back(RingOf(hole));
  return plane;
}

Line LineOf(const PlaneRing& ring) {
  Line line;
  line.reserve(ring.size());
  for (const PlanePoint& p : ring) line.push_back({p.x(), p.y()});
  return line;
}

bool Same(const GeoPoint& a, const GeoPoint& b) {
  return a.longitude == b.longitude && a.latitude == b.latitude;
}

// A fewest above 2 also means a closed ring. The test for finite values comes first because a NaN
// would pass the range test. The count leaves out neighbouring repeats: A, B, A counts two as a
// ring and is refused, but three as a line.
std::string LineReason(const Line& line, std::size_t fewest) {
  for (const GeoPoint& p : line) {
    if (!std::isfinite(p.longitude) || !std::isfinite(p.latitude)) {
      return "a coordinate is not a number";
    }
    if (std::fabs(p.latitude) > 90 || std::fabs(p.longitude) > 180) {
      return "a vertex lies beyond the globe (longitude " + std::to_string(p.longitude) +
             ", latitude " + std::to_string(p.latitude) + ")";
    }
  }
  if (WithoutRepeats(line, fewest > 2).size() < fewest) {
    return fewest == 2 ? "a line of fewer than two distinct points"
                       : "a ring of fewer than three distinct points";
  }
  return {};
}

// Perpendicular distance of p from the segment a-b, all in metres.
double SegmentDistance(const Offset& p, const Offset& a, const Offset& b) {
  const double dx = b.east - a.east, dy = b.north - a.north;
  const double length2 = dx * dx + dy * dy;
  // Where p falls along a-b, then held to its ends: with a (0, 0), b (4, 0) and p (5, 3), t is
  // 1.25, becomes 1, and the distance is that from b, about 3.16. When a equals b, as for the
  // first span of a closed ring in Simplify, t is 0 and the distance is that from a.
  double t = length2 > 0 ? ((p.east - a.east) * dx + (p.north - a.north) * dy) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.east - (a.east + t * dx), p.north - (a.north + t * dy));
}

// Longitudes made continuous: each vertex within 180 degrees of the one
// before it, so that a step across the 180th meridian runs beyond it.
Line Unwrapped(const Line& line) {
  Line path = line;
  // 170, -170, -160 becomes 170, 190, 200. Each vertex is compared with its predecessor as already
  // moved, so the order matters. An infinite longitude would keep the loops below from ending.
  for (std::size_t k = 1; k < path.size(); ++k) {
    double& longitude = path[k].longitude;
    while (longitude - path[k - 1].longitude > 180) longitude -= 360;
    while (longitude - path[k - 1].longitude < -180) longitude += 360;
  }
  return path;
}

// Which copy of the globe a continuous longitude lies on: 0 for -180 up to
// 180, 1 from 180 on, -1 below -180.
long SheetOf(double longitude) { return std::lround(std::floor((longitude + 180) / 360)); }

GeoPoint OnSheet(const GeoPoint& p, long sheet) {
  return {p.longitude - 360.0 * static_cast<double>(sheet), p.latitude};
}

std::pair<double, double> LongitudeRange(const Line& line) {
  const auto [west, east] = std::minmax_element(
      line.begin(), line.end(),
      [](const GeoPoint& a, const GeoPoint& b) { return a.longitude < b.longitude; });
  return {west->longitude, east->longitude};
}

}  // namespace

std::string InvalidReason(const GeometryParts& parts) {
  for (const Line& line : parts.lines) {
    if (std::string reason = LineReason(line, 2); !reason.empty()) return reason;
  }
  for (const Polygon& polygon : parts.polygons) {
    if (std::string reason = LineReason(polygon.outer, 3); !reason.empty()) return reason;
    for (const Line& hole : polygon.holes) {
      if (std::string reason = LineReason(hole, 3); !reason.empty()) return reason;
    }
  }
  return {};
}

std::vector<Line> ClipLine(const Line& line, const Box& box) {
  std::vector<Line> pieces;
  Line current;
  const auto finish = [&] {
    if (current.size() >= 2) pieces.push_back(std::move(current));
    current.clear();
  };
  const auto inside = [&](GeoPoint p) {
    // On the edge within rounding; placed exactly on it.
    p.longitude = std::clamp(p.longitude, box.west, box.east);
    p.latitude = std::clamp(p.latitude, box.south, box.north);
    return p;
  };
  for (std::size_t k = 1; k < line.size(); ++k) {
    const GeoPoint& p = line[k - 1];
    const GeoPoint& q = line[k];
    const double dx = q.longitude - p.longitude, dy = q.latitude - p.latitude;
    // Liang-Barsky: the part t0..t1 of the segment p + t (q - p) in the box.
    double t0 = 0, t1 = 1;
    bool visible = true;
    // The segment is inside where t * along <= room holds for the four edges. For longitudes -5 to
    // 15 in a box from 0 to 10, the west pair {-20, -5} raises t0 to 0.25 and the east pair {20,
    // 15} lowers t1 to 0.75, which leaves 0 to 10.
    const double pairs[4][2] = {{-dx, p.longitude - box.west},
                                {dx, box.east - p.longitude},
                                {-dy, p.latitude - box.south},
                                {dy, box.north - p.latitude}};
    for (const auto& [along, room] : pairs) {
      // Parallel to this edge, so the segment is either wholly beyond it or not limited by it.
      // Room 0, a segment running along the edge, counts as inside.
      if (along == 0) {
        if (room < 0) visible = false;
        continue;
      }
      const double t = room / along;
      if (along < 0) {
        if (t > t1) visible = false;
        t0 = std::max(t0, t);
      } else {
        if (t < t0) visible = false;
        t1 = std::min(t1, t);
      }
    }
    if (!visible || t0 >= t1) {  // outside, or touching the edge at one point
      finish();
      continue;
    }
    const GeoPoint a = t0 == 0 ? p : inside({p.longitude + t0 * dx, p.latitude + t0 * dy});
    const GeoPoint b = t1 == 1 ? q : inside({p.longitude + t1 * dx, p.latitude + t1 * dy});
    // With t0 above 0 the segment comes in from outside and a new piece begins; otherwise a is
    // already the last vertex of current.
    if (current.empty() || t0 > 0) {
      finish();
      current.push_back(a);
    }
    current.push_back(b);
    if (t1 < 1) finish();
  }
  finish();
  return pieces;
}

std::vector<Polygon> ClipPolygon(const Polygon& polygon, const Box& box) {
  PlanePolygon subject = PlaneOf(polygon);
  // Winds the rings the way the Boost type expects, which intersection relies on to tell inside
  // from outside.
  boost::geometry::correct(subject);
  boost::geometry::model::multi_polygon<PlanePolygon> clipped;
  boost::geometry::intersection(
      subject, boost::geometry::model::box<PlanePoint>({box.west, box.south}, {box.east, box.north}),
      clipped);
  std::vector<Polygon> polygons;
  for (const PlanePolygon& part : clipped) {
    Polygon p{LineOf(part.outer()), {}};
    for (const PlaneRing& hole : part.inners()) p.holes.push_back(LineOf(hole));
    polygons.push_back(std::move(p));
  }
  return polygons;
}

bool RingsCross(const Polygon& polygon) {
  // Either way round is taken.
  PlanePolygon plane = PlaneOf(polygon);
  boost::geometry::correct(plane);
  // Refuses more than crossings, for instance a hole outside its outer ring. Without the correct
  // above, a ring wound the other way would be refused as well.
  return !boost::geometry::is_valid(plane);
}

Line OpenRing(Line ring) {
  if (ring.size() > 1 && Same(ring.front(), ring.back())) ring.pop_back();
  return ring;
}

std::vector<Line> SplitAtDateline(const Line& line) {
  const auto steps = [](const GeoPoint& a, const GeoPoint& b) {
    return std::fabs(b.longitude - a.longitude) > 180;
  };
  if (line.size() < 2) return {line};
  // Nothing to cut, so the line goes back untouched. A vertex at exactly 180 takes the long way,
  // as SheetOf puts it on sheet 1.
  if (std::adjacent_find(line.begin(), line.end(), steps) == line.end() &&
      std::all_of(line.begin(), line.end(), [](const GeoPoint& p) { return p.longitude < 180; })) {
    return {line};
  }
  const Line path = Unwrapped(line);
  std::vector<Line> pieces;
  Line piece;
  const auto finish = [&] {
    // A line that ends on the meridian, 170 to 180, leaves a second piece holding -180 twice;
    // counted without repeats it is one point and is dropped.
    if (WithoutRepeats(piece, false).size() >= 2) pieces.push_back(std::move(piece));
    piece.clear();
  };
  long sheet = SheetOf(path.front().longitude);
  piece.push_back(OnSheet(path.front(), sheet));
  for (std::size_t k = 1; k < path.size(); ++k) {
    const GeoPoint& p = path[k - 1];
    const GeoPoint& q = path[k];
    for (const long to = SheetOf(q.longitude); sheet != to;) {
      // The meridian between this sheet and the next towards q: the piece
      // ends on it and the next begins there, 360 degrees round.
      const long next = to > sheet ? sheet + 1 : sheet - 1;
      // From sheet 0 to 1 this is 180, from 0 to -1 it is -180. Between (170, 0) and (190, 10), t
      // is 0.5 and the crossing (180, 5): one piece ends at longitude 180, the next begins at
      // -180. The division is sound because vertices on different sheets differ in longitude.
      const double meridian = 360.0 * static_cast<double>(std::max(sheet, next)) - 180;
      const double t = (meridian - p.longitude) / (q.longitude - p.longitude);
      const GeoPoint crossing{meridian, p.latitude + t * (q.latitude - p.latitude)};
      piece.push_back(OnSheet(crossing, sheet));
      finish();
      sheet = next;
      piece.push_back(OnSheet(crossing, sheet));
    }
    piece.push_back(OnSheet(q, sheet));
  }
  finish();
  // A ring run round as a line is one piece from its last crossing of the
  // meridian to its first.
  if (pieces.size() > 1 && Same(line.front(), line.back()) &&
      Same(pieces.back().back(), pieces.front().front())) {
    Line joined = std::move(pieces.back());
    pieces.pop_back();
    joined.insert(joined.end(), pieces.front().begin() + 1, pieces.front().end());
    pieces.front() = std::move(joined);
  }
  return pieces;
}

std::vector<Polygon> SplitAtDateline(const Polygon& polygon) {
  if (polygon.outer.size() < 3) return {polygon};
  Polygon path{Unwrapped(polygon.outer), {}};
  // A ring whose way back to its start is a step of more than 180 degrees
  // goes round a pole: no meridian cuts it into pieces.
  if (std::fabs(path.outer.back().longitude - path.outer.front().longitude) > 180) {
    return {polygon};
  }
  const auto [west, east] = LongitudeRange(path.outer);
  if (west >= -180 && east <= 180) return {polygon};
  for (const Line& hole : polygon.holes) {
    Line ring = Unwrapped(hole);
    if (ring.empty()) continue;
    // The copy of the hole that lies with the outer ring.
    const double turns = std::round(((west + east) / 2 - ring.front().longitude) / 360);
    for (GeoPoint& p : ring) p.longitude += 360 * turns;
    path.holes.push_back(std::move(ring));
  }
  std::vector<Polygon> pieces;
  for (long sheet = SheetOf(west); sheet <= SheetOf(east); ++sheet) {
    const double shift = 360.0 * static_cast<double>(sheet);
    // For an outer ring from 170 to 190, sheet 0 yields the part up to 180 and sheet 1 the part
    // from 180 to 190, which OnSheet turns into -180 to -170.
    for (Polygon& piece : ClipPolygon(path, {shift - 180, -90, shift + 180, 90})) {
      for (GeoPoint& p : piece.outer) p = OnSheet(p, sheet);
      for (Line& hole : piece.holes) {
        for (GeoPoint& p : hole) p = OnSheet(p, sheet);
      }
      pieces.push_back(std::move(piece));
    }
  }
  return pieces;
}

Line WithoutRepeats(const Line& line, bool closed) {
  Line kept;
  kept.reserve(line.size());
  for (const GeoPoint& p : line) {
    if (kept.empty() || !Same(kept.back(), p)) kept.push_back(p);
  }
  while (closed && kept.size() > 1 && Same(kept.front(), kept.back())) kept.pop_back();
  return kept;
}

Line Simplify(const Line& line, double tolerance, bool closed) {
  if (line.size() < 3 || !(tolerance > 0)) return line;
  // A ring is simplified as the line that runs round it back to its start.
  Line path = line;
  if (closed) path.push_back(line.front());
  const LocalFrame frame = ReferencePointAt(path.front()).frame;
  std::vector<Offset> metres;
  metres.reserve(path.size());
  for (const GeoPoint& p : path) metres.push_back(OffsetInFrame(frame, p));
  std::vector<bool> keep(path.size(), false);
  keep.front() = keep.back() = true;
  // Douglas-Peucker with a stack of its own in place of recursion, so that a long line cannot
  // exhaust the call stack. A span is a pair of kept vertices whose inner ones are still to be
  // judged.
  std::vector<std::pair<std::size_t, std::size_t>> spans = {{0, path.size() - 1}};
  while (!spans.empty()) {
    const auto [first, last] = spans.back();
    spans.pop_back();
    // Stays -1 for a span of two neighbours, which is below the tolerance, so the splitting ends
    // there.
    double farthest = -1;
    std::size_t at = first;
    for (std::size_t k = first + 1; k < last; ++k) {
      const double d = SegmentDistance(metres[k], metres[first], metres[last]);
      if (d > farthest) farthest = d, at = k;
    }
    // For (0, 0), (5, 3), (10, 0) in metres the middle vertex lies 3 off: a tolerance of 2 keeps
    // it and splits the span there, one of 4 drops it.
    if (farthest > tolerance) {
      keep[at] = true;
      spans.push_back({first, at});
      spans.push_back({at, last});
    }
  }
  Line simplified;
  for (std::size_t k = 0; k < path.size(); ++k) {
    if (keep[k]) simplified.push_back(path[k]);
  }
  if (closed) {
    // Takes off the start vertex repeated at the end of path. A ring left with fewer than three
    // vertices would enclose nothing, so the line is then returned as it came.
    simplified.pop_back();
    if (simplified.size() < 3) return line;
  }
  return simplified;
}

}  // namespace traxgen::import
