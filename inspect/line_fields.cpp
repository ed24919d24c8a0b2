/*
 * Sorts lines by their first word and reads numbers and cells out of the rest. Classify only looks
 * at the word, so a malformed line still gets its kind and the field readers decide whether its
 * contents hold. They build on each other: SplitKeyword and Fields cut the text, ReadWhole
 * converts one piece, and the label and equate readers combine these. The pieces are views into
 * the caller's line, so they are valid only as long as that line is neither changed nor destroyed.
 */
#include "inspect/line_fields.hpp"

#include <charconv>
#include <utility>

#include "text/text_pieces.hpp"

namespace traxgen::inspect::detail {

namespace {

constexpr long kLargestNumber = 1000000000;
constexpr std::string_view kCellLabelPrefix = "Cellv_";
constexpr std::string_view kDataMarkPrefix = "datamark_v";

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The cell of an equate's label and the cell of its value.
bool ReadEquateCells(std::string_view line, Cell& label, Cell& value) {
  // Three splits take the line apart: "Cellv_402_121 EQU VTPCellID 0, 402, 121" gives the label,
  // then EQU, then VTPCellID, and leaves "0, 402, 121" for the numbers.
  const Words words = SplitKeyword(line);
  const Words equ = SplitKeyword(words.rest);
  const Words id = SplitKeyword(equ.rest);
  long zero = 0, column = 0, row = 0;
  // The label is read first, so it is set even when a later test fails, while value is written
  // only on success. CellOfEquate relies on both.
  if (!ReadCellLabel(words.keyword, label) || !EqualsNoCase(equ.keyword, "EQU") ||
      !EqualsNoCase(id.keyword, "VTPCellID") || !ReadWholeFields(id.rest, {&zero, &column, &row})) {
    return false;
  }
  value = {static_cast<int>(column), static_cast<int>(row)};
  return true;
}

}  // namespace

LineKind Classify(std::string_view line) {
  const Words words = SplitKeyword(line);
  if (words.keyword.empty()) return LineKind::kBlank;
  if (words.keyword[0] == ';') return LineKind::kComment;
  // Data marks and cell labels carry numbers in the word itself, so they are told by prefix, ahead
  // of the table of fixed words.
  if (StartsWithNoCase(words.keyword, kDataMarkPrefix)) return LineKind::kDataMark;
  if (StartsWithNoCase(words.keyword, kCellLabelPrefix)) return LineKind::kCellEqu;
  static constexpr std::pair<std::string_view, LineKind> kKeywords[] = {
      {"VTPDataArea", LineKind::kDataArea},
      {"VTPLayer", LineKind::kLayer},
      {"VTPNumTexturesInLayer", LineKind::kNumTextures},
      {"VTPTextureId", LineKind::kTextureId},
      {"VTPPolyCount", LineKind::kPolyCount},
      {"VTPPolyMethod2", LineKind::kMethod},
      {"VTPPolyMethod2Ex", LineKind::kMethodEx},
      {"VTPWidePoint", LineKind::kWidePoint},
      {"VTPWidePointWidth", LineKind::kWidth},
      {"VTPStartCellID", LineKind::kStartCell},
      {"VTPIndexStart", LineKind::kIndexStart},
      {"VTPIndexHeader", LineKind::kIndexHeader},
      {"VTPIndexData", LineKind::kIndexData},
      {"VTPIndexEntry", LineKind::kIndexEntry},
      {"BGLHeader", LineKind::kBglHeader},
      {"TextureStart", LineKind::kTextureStart},
      {"VTPTextureName", LineKind::kTextureName},
      {"VTPEnd", LineKind::kVtpEnd},
  };
  for (const auto& [keyword, kind] : kKeywords) {
    // The whole word is compared, so VTPPolyMethod2 does not catch VTPPolyMethod2Ex and the order
    // of the table does not matter.
    if (EqualsNoCase(words.keyword, keyword)) return kind;
  }
  return LineKind::kOther;
}

bool IsStructural(LineKind kind) {
  switch (kind) {
    case LineKind::kDataArea:
    case LineKind::kDataMark:
    case LineKind::kCellEqu:
    case LineKind::kStartCell:
    case LineKind::kIndexStart:
    case LineKind::kIndexHeader:
    case LineKind::kIndexEntry:
    case LineKind::kTextureStart:
    case LineKind::kVtpEnd:
      return true;
    default:
      return false;
  }
}

Words SplitKeyword(std::string_view line) {
  const std::string_view trimmed = Trim(line);
  const auto end = trimmed.find_first_of(" \t");
  if (end == std::string_view::npos) return {trimmed, {}};
  return {trimmed.substr(0, end), Trim(trimmed.substr(end))};
}

std::vector<std::string_view> Fields(std::string_view text) {
  std::vector<std::string_view> fields;
  while (true) {
    const auto comma = text.find(',');
    // Empty fields are kept: "1,,2" gives three fields and an empty text gives one, so a missing
    // value shows up as a field that ReadWhole refuses.
    fields.push_back(Trim(text.substr(0, comma)));
    if (comma == std::string_view::npos) return fields;
    text.remove_prefix(comma + 1);
  }
}

bool ReadWhole(std::string_view text, long& value) {
  text = Trim(text);
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // stop == end refuses trailing text such as "12a". The bounds also make the casts to int in the
  // cell readers lossless. A number out of bounds has already been stored in value, so callers may
  // use it only after true.
  return error == std::errc() && stop == end && value >= -kLargestNumber && value <= kLargestNumber;
}

bool ReadWholeFields(std::string_view text, std::initializer_list<long*> values) {
  const auto fields = Fields(text);
  // The count is checked before anything is stored; after a bad field, the values before it are
  // already overwritten.
  if (fields.size() != values.size()) return false;
  std::size_t i = 0;
  for (long* value : values) {
    if (!ReadWhole(fields[i++], *value)) return false;
  }
  return true;
}

bool ReadDataMark(std::string_view word, long& number) {
  // Only the length is checked, not the prefix, so the word should be one that Classify took for a
  // data mark.
  return word.size() > kDataMarkPrefix.size() &&
         ReadWhole(word.substr(kDataMarkPrefix.size()), number);
}

bool ReadCellLabel(std::string_view word, Cell& cell) {
  if (!StartsWithNoCase(word, kCellLabelPrefix)) return false;
  word.remove_prefix(kCellLabelPrefix.size());
  // The search starts at 1 so that the column has at least one character: "402_121" splits at 3
  // and "-1_-1" at 2, while "_121" is refused.
  const auto split = word.find('_', 1);
  long column = 0, row = 0;
  if (split == std::string_view::npos || !ReadWhole(word.substr(0, split), column) ||
      !ReadWhole(word.substr(split + 1), row)) {
    return false;
  }
  cell = {static_cast<int>(column), static_cast<int>(row)};
  return true;
}

bool ReadCellEquate(long line, std::string_view text, Cell& cell, FaultList& faults) {
  Cell label;
  if (!ReadEquateCells(text, label, cell)) {
    faults.Add(line, "a cell equate reads Cellv_COLUMN_ROW EQU VTPCellID 0, COLUMN, ROW");
    return false;
  }
  // By now cell holds the value's cell, also when the result is false because the label differs.
  if (label != cell) {
    faults.Add(line, "the equate Cellv_" + CellName(label) + " names cell " + CellName(cell));
    return false;
  }
  return true;
}

Cell CellOfEquate(std::string_view text) {
  Cell label{-1, -1}, value{-1, -1};
  // For a malformed line the label's cell is used, which is still -1, -1 if the label could not be
  // read. No fault is recorded here.
  if (!ReadEquateCells(text, label, value)) value = label;
  return value;
}

}  // namespace traxgen::inspect::detail
