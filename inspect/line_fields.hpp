// The lines of a terrain file and of TEMP.TMP sorted by their first word,
// and the fields read from them.
#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include "inspect/fault_list.hpp"
#include "inspect/terrain_reader.hpp"

namespace traxgen::inspect::detail {

enum class LineKind {
  kBlank,
  kComment,  // separators, the title line and other lines beginning with ";"
  kDataArea,
  kLayer,
  kNumTextures,
  kTextureId,
  kPolyCount,
  kMethod,
  kMethodEx,
  kWidePoint,
  kWidth,
  kDataMark,
  kCellEqu,
  kStartCell,
  kIndexStart,
  kIndexHeader,
  kIndexData,
  kIndexEntry,
  kBglHeader,
  kTextureStart,
  kTextureName,
  kVtpEnd,
  kOther,
};

// What the reader does with the lines after one: reads them, or skips
// them up to the next structural line (after a line it cannot place).
enum class NextLines { kRead, kSkipToStructural };

// The kind of a line by its first word, without regard to case.
LineKind Classify(std::string_view line);

// Lines that open or close something at the level of cells; a record that
// meets one has ended.
bool IsStructural(LineKind kind);

// The first word of a line (after leading blanks) and the rest, trimmed.
struct Words {
  std::string_view keyword;
  std::string_view rest;
};
Words SplitKeyword(std::string_view line);

// The comma-separated fields of text, each trimmed.
std::vector<std::string_view> Fields(std::string_view text);

// A whole number between -1000000000 and 1000000000 (larger ones are
// refused, so that no later sum overflows), blanks around it allowed.
bool ReadWhole(std::string_view text, long& value);

// Reads fields that must all be whole numbers, as many as values holds.
bool ReadWholeFields(std::string_view text, std::initializer_list<long*> values);

// "datamark_v12" -> 12.
bool ReadDataMark(std::string_view word, long& number);

// "Cellv_-1_-1" or "Cellv_402_121" -> the cell.
bool ReadCellLabel(std::string_view word, Cell& cell);

// «Cellv_402_121    EQU  VTPCellID 0,  402,  121» -> the cell; false, with
// a fault at line, when the equate is malformed or its label and value name
// different cells.
bool ReadCellEquate(long line, std::string_view text, Cell& cell, FaultList& faults);

// The cell that an equate line names: its value, or its label when the line
// is malformed, or -1, -1 when not even the label can be read.
Cell CellOfEquate(std::string_view text);

}  // namespace traxgen::inspect::detail
