#include "road/reference_block.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "geo/coordinate_text.hpp"
#include "road/tracing.hpp"
#include "state/source_diagnostics.hpp"
#include "statement/statement_fields.hpp"
#include "statement/statement_reader.hpp"
#include "text/number_text.hpp"
#include "text/text_pieces.hpp"

namespace traxgen {

namespace {

// Reads one coordinate operand, stopping the run at a form that no reading
// makes right and warning of minutes or seconds that count on.
double ReadCoordinateOperand(const RunIo& io, std::string_view operand, char positive,
                             char negative, const char* what) {
  const CoordinateReading r = ReadCoordinate(operand, positive, negative);
  const std::string named =
      std::string("the RefPoint ").append(what).append(" \"").append(operand).append("\"");
  if (r.minusAfterColon) {
    FailStatement(io, named + " has a minus sign after its first colon; write the sign or the "
                              "hemisphere letter in front, as in -47:30 or S47:30");
  }
  if (r.missingNumber) {
    FailStatement(io, named + " holds no number where degrees, minutes or seconds should be; "
                              "write it as N47:30:15, N47:30 or 47.5");
  }
  if (r.sixtyOrMore) {
    WarnStatement(io, named + " has minutes or seconds of 60 or more, which count on into the "
                              "next degree or minute: it is read as " +
                              std::string(WithoutLeadingBlanks(NumberTextD(r.degrees))));
  }
  return r.degrees;
}

// The operands of a RefPoint after its label, the first operand that holds
// a ":": the scale, the latitude and the longitude, and whatever follows
// them; none without a label.
std::vector<std::string_view> OperandsAfterLabel(std::string_view text) {
  std::vector<std::string_view> operands = Operands(text);
  const auto label = std::find_if(operands.begin(), operands.end(), [](std::string_view o) {
    return o.find(':') != std::string_view::npos;
  });
  operands.erase(operands.begin(), label == operands.end() ? label : label + 1);
  return operands;
}

}  // namespace

void ReadRefPointPosition(ConversionState& s) {
  std::string& text = s.statement;
  if (text.empty() || text.back() != ' ') text += ' ';
  const std::vector<std::string_view> operands = OperandsAfterLabel(text);
  const std::string_view latitude = operands.size() > 1 ? operands[1] : "";
  const std::string_view longitude = operands.size() > 2 ? operands[2] : "";
  ReferenceBlock& block = s.block;
  if (operands.size() < 3) {
    WarnStatement(s.io, "RefPoint without a label \":\" and the scale, latitude and longitude "
                        "after it; missing operands are read as 0");
    block.referenceLatitude = ParseCoordinate(latitude, 'n', 's');
    block.referenceLongitude = ParseCoordinate(longitude, 'e', 'w');
  } else {
    block.referenceLatitude = ReadCoordinateOperand(s.io, latitude, 'n', 's', "latitude");
    block.referenceLongitude = ReadCoordinateOperand(s.io, longitude, 'e', 'w', "longitude");
  }
  // Beyond a pole the longitude scale changes sign and east turns west.
  if (!(std::fabs(block.referenceLatitude) <= 90)) {
    FailStatement(s.io, "the RefPoint latitude " +
                            std::string(WithoutLeadingBlanks(NumberTextD(block.referenceLatitude))) +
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
  // The records of the block repeat its comment, and the assembly of the
  // terrain file takes these words for the end or start of a cell's records.
  for (const std::string_view word : {"DataMark", "VTPStartCellID"}) {
    if (ContainsKeyword(block.comment, LowerCase(word))) {
      WarnStatement(s.io, "the hint comment of this block holds \"" + std::string(word) +
                              "\", which the terrain file reads as the end of a cell's records "
                              "or the start of another's: records of the block would be lost or "
                              "misplaced; reword the comment");
    }
  }
  ReadStatement(s.io, s.statement);

  block.previousScale = block.scale;
  block.scale = 1.0f;
  if (const std::vector<std::string_view> operands = OperandsAfterLabel(s.statement);
      !operands.empty()) {
    const std::string_view scale = operands[0];
    // Read as 0, it would put every point of the block on the reference point.
    if (!HoldsNumber(scale)) {
      FailStatement(s.io, "the RefPoint scale \"" + std::string(scale) +
                              "\" is not a number; write the factor the coordinates of the "
                              "block are multiplied by, such as 1 or 0.5");
    }
    block.scale = NarrowToFloat(ReadNumber(scale));
  }
  ReadRefPointPosition(s);
  FlushPendingRoad(s, FlushReason::kBlockEnded);
  if (s.io.observer) s.io.observer->BlockStarted(s);
}

}  // namespace traxgen
