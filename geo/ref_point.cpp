/*
 * Begins a new block of the source: the hint comment becomes the block comment, the statement is
 * read, scale and reference point are taken from the text after its colon, and the road still
 * pending is written out. The results pass through the shared ConversionState. SFaktorOld and
 * BlockCommentOld keep the previous values, as the flush runs only after the new ones are set.
 */
#include "geo/ref_point.hpp"

#include <cmath>

#include "run/statement_reader.hpp"
#include "text/number_text.hpp"
#include "text/text_pieces.hpp"
#include "vtp/polyline_record.hpp"

namespace traxgen {

double ParseCoordinate(std::string_view text, char positive, char negative) {
  const long k1 = Position(text, ":");
  const long k2 = k1 > 0 ? Position(k1 + 1, text, ":") : 0;
  // Text and letters are compared in lower case, so either case matches.
  const std::string lower = LowerCase(text);
  const std::string letters = LowerCase(std::string{positive, negative});
  float sign = 1;
  long start = 1;
  // The positive letter is looked for first, then the negative one, then a minus sign; the first
  // one found settles the sign, and the degrees are read from just after it. In "S33:52:30" the s
  // is at position 1, so start is 2.
  if (const long p = Position(lower, letters.substr(0, 1)); p > 0) {
    start = p + 1;
  } else if (const long m = Position(lower, letters.substr(1, 1)); m > 0) {
    sign = -1, start = m + 1;
  } else if (const long d = Position(text, "-"); d > 0) {
    sign = -1, start = d + 1;
  }
  const double degrees = ReadNumber(Mid(text, start));
  const double minutes = k1 > 0 ? ReadNumber(Mid(text, k1 + 1)) : 0;
  const double seconds = k2 > 0 ? ReadNumber(Mid(text, k2 + 1)) : 0;
  // For "S33:52:30" this is 30 / 60 + 52 = 52.5, then 52.5 / 60 + 33 = 33.875, and -33.875 with
  // the sign. The sign comes last so that minutes and seconds count in the same direction as the
  // degrees.
  return sign * ((seconds / 60 + minutes) / 60 + degrees);
}

void ReadRefPointPosition(ConversionState& s) {
  std::string& text = s.StatementText;
  // The longitude must be closed by the fourth blank after the colon, so a text that ends right
  // behind it gets one more.
  if (text.empty() || text.back() != ' ') text += ' ';
  const long c = Position(text, ":");
  const long b1 = Position(c + 1, text, " ");
  const long b2 = b1 > 0 ? Position(b1 + 1, text, " ") : 0;
  const long b3 = b2 > 0 ? Position(b2 + 1, text, " ") : 0;
  const long b4 = b3 > 0 ? Position(b3 + 1, text, " ") : 0;
  if (c == 0 || b4 == 0) {
    WarnStatement(s, "RefPoint without a label \":\" and the scale, latitude and longitude "
                     "after it; missing operands are read as 0");
  }
  const std::string latitude = b3 > 0 ? Mid(text, b2 + 1, b3 - b2) : std::string();
  const std::string longitude = b4 > 0 ? Mid(text, b3 + 1, b4 - b3) : std::string();
  s.Nwink = ParseCoordinate(latitude, 'n', 's');
  s.Owink = ParseCoordinate(longitude, 'e', 'w');
  // Beyond a pole the longitude scale changes sign and east turns west.
  if (!(std::fabs(s.Nwink) <= 90)) {
    FailStatement(s, "the RefPoint latitude " + WithoutLeadingBlanks(NumberTextD(s.Nwink)) +
                         " lies beyond the pole; latitudes run from S90 to N90");
  }
  if (s.io.progressDots) s.io.console->Print(".", false);
  s.BlockCount += 1;
}

void FlushPendingRoad(ConversionState& s, FlushReason reason) {
  // The loop below ends only because writing records lowers PointCount; FlushOld tells the reason
  // while it runs and is cleared afterwards.
  if (s.PointCount <= 1) return;  // a single point stays pending
  s.FlushOld = reason;
  while (s.PointCount > 1) WritePolylineRecord(s);
  s.PointCount = 0;
  s.FlushOld = FlushReason::kNone;
}

void HandleRefPoint(ConversionState& s) {
  s.BlockCommentOld = s.BlockComment;
  s.BlockComment = s.HintComment;
  s.HintComment.clear();
  // Every record of the block repeats its comment: a long one is cut, so
  // that the terrain file keeps in proportion to the source.
  if (s.BlockComment.size() > kMaxBlockComment) {
    s.BlockComment.resize(kMaxBlockComment);
    WarnStatement(s, "the hint comment of this block is cut to its first " +
                         std::to_string(kMaxBlockComment) + " characters in the records");
  }
  ReadStatement(s);

  s.SFaktorOld = s.SFaktor;
  // The scale stays 1 when there is no colon or no blank-ended operand after it.
  s.SFaktor = 1.0f;
  const std::string& text = s.StatementText;
  if (const long c = Position(text, ":"); c > 0) {
    const long s1 = Position(c + 1, text, " ");
    const long s2 = s1 > 0 ? Position(s1 + 2, text, " ") : 0;
    if (s1 > 0 && s2 > s1) s.SFaktor = static_cast<float>(ReadNumber(Mid(text, s1 + 1, s2 - s1)));
  }
  ReadRefPointPosition(s);
  // By now Nwink, Owink and SFaktor already belong to the new block, although the road being
  // written is from the block before.
  FlushPendingRoad(s, FlushReason::kBlockEnded);
  if (s.io.observer) s.io.observer->BlockStarted(s);
}

}  // namespace traxgen
