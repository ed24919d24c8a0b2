/*
 * Turns lines and rings of geographic points into source text. WriteRoad and WriteOutline both
 * begin with StartBlock, which prints the hint and the reference point and returns the frame that
 * the block's vertices are measured in. Vertex then formats each point and updates the running
 * count and the largest deviation. Free text passes through CommentText before it reaches a
 * comment line.
 */
#include "import/source_writer.hpp"

#include <algorithm>
#include <array>

#include "import/feature_width.hpp"
#include "import/local_metres.hpp"
#include "text/text_pieces.hpp"

namespace traxgen::import {

namespace {

// The words the converter looks for in comment lines: the hints, and the
// words of the terrain file that end and start a cell's records, which the
// records of a block repeat with its comment.
constexpr std::array<std::string_view, 8> kHintWords = {
    "coastline", "island", "invert", "poly", "lake", "road", "datamark", "vtpstartcellid"};
// Comments stay well below the 255 characters the records carry.
constexpr std::size_t kLongestNote = 160;

}  // namespace

std::string CommentText(std::string_view text) {
  std::string out;
  // The cut comes before the words are broken, so the result can exceed kLongestNote by one
  // underscore for each word found.
  for (const char c : text.substr(0, std::min(text.size(), kLongestNote))) {
    const auto u = static_cast<unsigned char>(c);
    out += u < 0x20 || u == 0x7f ? ' ' : c;
  }
  for (const std::string_view word : kHintWords) {
    std::string lower = LowerCase(out);
    for (std::size_t at = lower.find(word); at != std::string::npos;
         at = lower.find(word, at + 2)) {
      // Both strings get the underscore, so that an index into lower still fits out; "Lakeside"
      // becomes "L_akeside" and the search goes on at the "a".
      out.insert(at + 1, 1, '_');
      lower.insert(at + 1, 1, '_');
    }
  }
  return out;
}

void SourceWriter::WriteHead(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) out_.WriteLine("; " + CommentText(line));
}

LocalFrame SourceWriter::StartBlock(std::string_view hint, std::string_view note,
                                    const GeoPoint& first) {
  blocks_ += 1;
  // The hint is written as it stands and only the note is broken, so no word in the note can
  // compete with the hint.
  out_.WriteLine("; " + std::string(hint) + " " + CommentText(note));
  const ReferencePoint reference = ReferencePointAt(WithinTerrainGrid(first));
  out_.WriteLine("RefPoint( rel :b" + std::to_string(blocks_) + " 1 " + reference.latitudeText +
                 " " + reference.longitudeText + " )");
  return reference.frame;
}

// Call this once for each point written: every call counts a vertex and compares p with
// local.converted, even if the text is then dropped.
std::string SourceWriter::Vertex(const LocalFrame& frame, const GeoPoint& p, bool start) {
  const LocalPoint local =
      ToLocalMetresInGrid(frame, p, start ? PointRole::kStart : PointRole::kContinuation);
  largestDeviation_ = std::max(largestDeviation_, DistanceInMetres(p, local.converted));
  vertices_ += 1;
  return local.east + " 0 " + local.north;
}

void SourceWriter::WriteRoad(const RoadStyle& style, std::string_view note,
                             const std::vector<GeoPoint>& line) {
  const LocalFrame frame = StartBlock(KindName(style.kind), note, line.front());
  out_.WriteLine("RRStart( " + std::to_string(style.typeCode) + " " +
                 WidthOperand(style.widthMetres) + " " + Vertex(frame, line.front(), true) +
                 " )");
  for (std::size_t k = 1; k < line.size(); ++k) {
    line_.assign("RoadCont( ").append(Vertex(frame, line[k], false)).append(" )");
    out_.WriteLine(line_);
  }
}

void SourceWriter::WriteOutline(FeatureKind kind, std::string_view note,
                                const std::vector<GeoPoint>& ring) {
  const LocalFrame frame = StartBlock(KindName(kind), note, ring.front());
  // The first point starts the outline; the converter closes it back there.
  out_.WriteLine("Points( 1 " + Vertex(frame, ring.front(), true));
  for (std::size_t k = 1; k < ring.size(); ++k) {
    line_.assign("  ").append(Vertex(frame, ring[k], false));
    // The bracket goes with the last point, where k + 1 == ring.size(), so the ring needs a second
    // point for the list to be closed.
    if (k + 1 == ring.size()) line_.append(" )");
    out_.WriteLine(line_);
  }
}

}  // namespace traxgen::import
