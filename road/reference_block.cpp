#include "road/reference_block.hpp"

#include <cmath>

#include "geo/coordinate_text.hpp"
#include "road/tracing.hpp"
#include "state/source_diagnostics.hpp"
#include "statement/statement_reader.hpp"
#include "text/number_text.hpp"
#include "text/text_pieces.hpp"

namespace traxgen {

void ReadRefPointPosition(ConversionState& s) {
  std::string& text = s.statement;
  if (text.empty() || text.back() != ' ') text += ' ';
  const long colon = Position(text, ":");
  const long b1 = Position(colon + 1, text, " ");
  const long b2 = b1 > 0 ? Position(b1 + 1, text, " ") : 0;
  const long b3 = b2 > 0 ? Position(b2 + 1, text, " ") : 0;
  const long b4 = b3 > 0 ? Position(b3 + 1, text, " ") : 0;
  if (colon == 0 || b4 == 0) {
    WarnStatement(s.io, "RefPoint without a label \":\" and the scale, latitude and longitude "
                        "after it; missing operands are read as 0");
  }
  const std::string latitude = b3 > 0 ? Mid(text, b2 + 1, b3 - b2) : std::string();
  const std::string longitude = b4 > 0 ? Mid(text, b3 + 1, b4 - b3) : std::string();
  ReferenceBlock& block = s.block;
  block.referenceLatitude = ParseCoordinate(latitude, 'n', 's');
  block.referenceLongitude = ParseCoordinate(longitude, 'e', 'w');
  // Beyond a pole the longitude scale changes sign and east turns west.
  if (!(std::fabs(block.referenceLatitude) <= 90)) {
    FailStatement(s.io, "the RefPoint latitude " +
                            WithoutLeadingBlanks(NumberTextD(block.referenceLatitude)) +
                            " lies beyond the pole; latitudes run from S90 to N90");
  }
  if (s.io.progressDots) s.io.console->Print(".", false);
  block.count += 1;
}

void HandleRefPoint(ConversionState& s) {
  ReferenceBlock& block = s.block;
  block.previousComment = block.comment;
  block.comment = s.hints.comment;
  s.hints.comment.clear();
  // Every record of the block repeats its comment: a long one is cut, so
  // that the terrain file keeps in proportion to the source.
  if (block.comment.size() > kMaxBlockComment) {
    block.comment.resize(kMaxBlockComment);
    WarnStatement(s.io, "the hint comment of this block is cut to its first " +
                            std::to_string(kMaxBlockComment) + " characters in the records");
  }
  ReadStatement(s.io, s.statement);

  block.previousScale = block.scale;
  block.scale = 1.0f;
  const std::string& text = s.statement;
  if (const long colon = Position(text, ":"); colon > 0) {
    const long s1 = Position(colon + 1, text, " ");
    const long s2 = s1 > 0 ? Position(s1 + 2, text, " ") : 0;
    if (s1 > 0 && s2 > s1) block.scale = NarrowToFloat(ReadNumber(Mid(text, s1 + 1, s2 - s1)));
  }
  ReadRefPointPosition(s);
  FlushPendingRoad(s, FlushReason::kBlockEnded);
  if (s.io.observer) s.io.observer->BlockStarted(s);
}

}  // namespace traxgen
