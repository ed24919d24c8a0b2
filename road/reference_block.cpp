#include "road/reference_block.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <tuple>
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
double ReadCoordinateOperand(const RunIo& io, std::string_view operand, bool latitude) {
  const char positive = latitude ? 'N' : 'E', negative = latitude ? 'S' : 'W';
  const CoordinateReading r = ReadCoordinate(operand, positive, negative);
  const std::string what = latitude ? "latitude" : "longitude";
  const std::string named = "the RefPoint " + what + " \"" + std::string(operand) + "\"";
  // The forms that work, for a latitude or a longitude.
  const std::string forms = latitude ? "N47:30, 47:30N or 47.5" : "E8:30, 8:30E or 8.5";
  const std::string letters = std::string(1, positive) + " or " + negative;
  const std::string piece(r.text);
  switch (r.fault) {
    case CoordinateFault::kNone:
      break;
    case CoordinateFault::kMissingNumber:
      FailStatement(io, named + " holds no number where degrees, minutes or seconds should be; "
                                "write it as " +
                                (latitude ? "N47:30:15, N47:30 or 47.5"
                                          : "E8:30:15, E8:30 or 8.5"));
    case CoordinateFault::kMinusAfterColon:
      FailStatement(io, named + " has a minus sign after a colon; write the sign or the "
                                "hemisphere letter in front, as in " +
                                (latitude ? "-47:30 or S47:30" : "-8:30 or W8:30"));
    case CoordinateFault::kMinusAndLetter:
      FailStatement(io, named + " has both a minus sign and the hemisphere letter " + piece +
                                "; write one of them, as in " +
                                (latitude ? "S47:30 or -47:30" : "W8:30 or -8:30"));
    case CoordinateFault::kTwoLetters:
      FailStatement(io, named + " has two hemisphere letters, " + std::string(1, r.letter) +
                                " and " + piece + "; write one of them, as in " + forms);
    case CoordinateFault::kOtherAxisLetter:
      FailStatement(io, named + " has the hemisphere letter " + piece + " of a " +
                                (latitude ? "longitude" : "latitude") +
                                ": latitude and longitude seem swapped; write the latitude "
                                "first, as in RefPoint( rel :a 1 N47:30 E8:30 )");
    case CoordinateFault::kOtherText:
      FailStatement(io, named + " has \"" + piece + "\" " + (r.before ? "before" : "after") +
                                " its number, which is not a hemisphere letter of a " + what +
                                " (" + letters + "); write degrees and minutes as " +
                                (latitude ? "N47:30" : "E8:30") +
                                ", decimal degrees with a point as " +
                                (latitude ? "47.5" : "8.5"));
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
// them. A statement with operands but no label stops the run: the label
// would be looked for in a coordinate. None for a statement without
// operands after its type.
std::vector<std::string_view> OperandsAfterLabel(const RunIo& io, std::string_view text) {
  std::vector<std::string_view> operands = Operands(text);
  const auto label = std::find_if(operands.begin(), operands.end(), [](std::string_view o) {
    return o.find(':') != std::string_view::npos;
  });
  if (label == operands.end() ? operands.size() >= 2 : label->front() != ':') {
    FailStatement(io, "the RefPoint has no label (a \":\" and a name) before its scale, "
                      "latitude and longitude: " + Shown(text) +
                      "; write one after the type, as in RefPoint( rel :a 1 N47:30 E8:30 )");
  }
  operands.erase(operands.begin(), label == operands.end() ? label : label + 1);
  return operands;
}

}  // namespace

void ReadRefPointPosition(ConversionState& s) {
  std::string& text = s.statement;
  if (text.empty() || text.back() != ' ') text += ' ';
  const std::vector<std::string_view> operands = OperandsAfterLabel(s.io, text);
  const std::string_view latitude = operands.size() > 1 ? operands[1] : "";
  const std::string_view longitude = operands.size() > 2 ? operands[2] : "";
  ReferenceBlock& block = s.block;
  if (operands.size() < 3) {
    WarnStatement(s.io, "RefPoint without a label \":\" and the scale, latitude and longitude "
                        "after it; missing operands are read as 0");
  }
  // The operands there are are read; those missing read as 0.
  block.referenceLatitude = latitude.empty() ? 0 : ReadCoordinateOperand(s.io, latitude, true);
  block.referenceLongitude = longitude.empty() ? 0 : ReadCoordinateOperand(s.io, longitude, false);
  // Beyond a pole the longitude scale changes sign and east turns west.
  if (!(std::fabs(block.referenceLatitude) <= 90)) {
    FailStatement(s.io, "the RefPoint latitude " +
                            std::string(WithoutLeadingBlanks(NumberTextD(block.referenceLatitude))) +
                            " lies beyond the pole; latitudes run from S90 to N90");
  }
  if (s.io.options.progressDots) s.io.console->Print(".", false);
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
  for (const auto& [word, meaning, fate] :
       {std::tuple{"DataMark", "end", "lost"},
        std::tuple{"VTPStartCellID", "start", "put in another cell or lost"}}) {
    if (ContainsKeyword(block.comment, LowerCase(word))) {
      FailLine(s.io, s.hints.commentLine,
               std::string("the hint comment holds \"") + word +
                   "\", which the terrain file reads as the " + meaning +
                   " of a cell's records: the records of the block that the RefPoint of line " +
                   std::to_string(s.io.statementLine) + " starts repeat the comment and would "
                   "be " + fate + "; reword the comment");
    }
  }
  ReadStatement(s.io, s.statement);

  block.previousScale = block.scale;
  block.scale = 1.0f;
  if (const std::vector<std::string_view> operands = OperandsAfterLabel(s.io, s.statement);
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
  if (s.hooks.observer) s.hooks.observer->BlockStarted(s);
}

}  // namespace traxgen
