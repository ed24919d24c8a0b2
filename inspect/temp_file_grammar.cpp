/*
 * Checks that a TEMP.TMP file is a run of well-formed cell sections and collects its distinct
 * cells. Line sends each line outside the records to a handler by its kind, and the answer tells
 * the caller whether to read on or pass over lines up to the next structural one. CellStart opens
 * a section, DataMark closes it and leaves markLine_ set, and Equate settles that mark. Findings
 * go to faults_ while reading carries on, and Finish reports what is still open at the end.
 */
#include "inspect/temp_file_grammar.hpp"

#include <string>

#include "inspect/line_forms.hpp"

namespace traxgen::inspect::detail {

NextLines TempFileGrammar::Line(long line, std::string_view text, LineKind kind) {
  switch (kind) {
    case LineKind::kBlank:
    case LineKind::kComment:
      return NextLines::kRead;
    case LineKind::kStartCell:
      return CellStart(line, text);
    case LineKind::kDataArea:
      if (!sectionOpen_) faults_.Add(line, "a record outside a cell section");
      records_.Open(line, text, sectionOpen_, sectionCell_);
      return NextLines::kRead;
    case LineKind::kDataMark:
      DataMark(line, text);
      return NextLines::kRead;
    case LineKind::kCellEqu:
      Equate(line, text);
      return NextLines::kRead;
    default:
      faults_.Add(line, "a line that belongs to no record or cell section");
      return NextLines::kSkipToStructural;
  }
}

NextLines TempFileGrammar::CellStart(long line, std::string_view text) {
  long zero = 0, column = 0, row = 0;
  if (!ReadWholeFields(SplitKeyword(text).rest, {&zero, &column, &row})) {
    faults_.Add(line, "a cell start line reads VTPStartCellID 0, COLUMN, ROW");
    return NextLines::kSkipToStructural;
  }
  // The first field is only read as a number above; this form spells out the 0 it has to be.
  CheckForm(line, text, "VTPStartCellID 0, *, *", faults_);
  const Cell cell{static_cast<int>(column), static_cast<int>(row)};
  if (sectionOpen_) {
    faults_.Add(line, "the section of cell " + CellName(sectionCell_) + " (line " +
                          std::to_string(sectionLine_) + ") is not closed by a data mark");
  } else if (sectionsSeen_ > 0 && cell == sectionCell_) {
    // Only an immediate repeat is a fault: sections of 402_121, 402_122 and 402_121 again pass, as
    // a cell may come back after another.
    faults_.Add(line, "a second section of cell " + CellName(cell) + " in a row");
  }
  // The set admits a cell once, so facts_.cells keeps the order of first meeting and its size is
  // the number the closing mark has to carry: sections of cells A, B, A close with 1, 2, 2.
  if (seenCells_.insert({cell.row, cell.column}).second) facts_.cells.push_back(cell);
  sectionOpen_ = true;
  sectionCell_ = cell;
  sectionLine_ = line;
  ++sectionsSeen_;
  return NextLines::kRead;
}

// The data mark closing a section gives the number of distinct cells met so
// far.
void TempFileGrammar::DataMark(long line, std::string_view text) {
  const long cellsSoFar = static_cast<long>(facts_.cells.size());
  CheckForm(line, text, kDataMarkForm, faults_);
  long number = 0;
  if (!ReadDataMark(SplitKeyword(text).keyword, number)) {
    faults_.Add(line, "a data mark is datamark_v followed by its number");
  } else if (sectionOpen_ && number != cellsSoFar) {
    faults_.Add(line, "the section closes with datamark_v" + std::to_string(number) +
                          ", not with datamark_v" + std::to_string(cellsSoFar) +
                          ", the number of cells met so far");
  } else if (!sectionOpen_ && (sectionsSeen_ > 0 || number != 0 || closedEmpty_)) {
    // One datamark_v0 with no cell start before it is accepted, as long as no section and no such
    // mark came earlier.
    faults_.Add(line, "a data mark without a cell start line before it");
  }
  if (!sectionOpen_) {
    closedEmpty_ = true;
    sectionCell_ = {-1, -1};  // a file without roads closes the section of cell -1, -1
  }
  // An older mark still waiting has to be reported before markLine_ is overwritten below. Line
  // numbers start at 1, so 0 means that no equate is due.
  if (markLine_ != 0) faults_.Add(markLine_, "a data mark without its cell equate");
  sectionOpen_ = false;
  markLine_ = line;
}

void TempFileGrammar::Equate(long line, std::string_view text) {
  Cell cell;
  if (ReadCellEquate(line, text, cell, faults_)) {
    CheckForm(line, text, kCellEquateForm, faults_);
    if (markLine_ == 0) {
      faults_.Add(line, "a cell equate without its data mark");
    } else if (cell != sectionCell_) {
      faults_.Add(line, "the equate names cell " + CellName(cell) + ", the section is of cell " +
                            CellName(sectionCell_));
    }
  }
  // Cleared even when the equate could not be read, so that one bad line does not also count as a
  // missing equate.
  markLine_ = 0;
}

void TempFileGrammar::Finish(long last) {
  if (sectionOpen_) {
    faults_.Add(last, "the file ends inside the section of cell " + CellName(sectionCell_) +
                          " (line " + std::to_string(sectionLine_) + ")");
  }
  if (markLine_ != 0) faults_.Add(markLine_, "a data mark without its cell equate");
  if (sectionsSeen_ == 0 && !closedEmpty_) faults_.Add(last, "the file holds no cell section");
}

}  // namespace traxgen::inspect::detail
