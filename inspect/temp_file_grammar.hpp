// The structure of TEMP.TMP around its records: cell sections in tracing
// order, each opened by VTPStartCellID and closed by a data mark that counts
// the cells met so far and the equate of the section's cell.
#pragma once

#include <set>
#include <string_view>
#include <utility>

#include "inspect/fault_list.hpp"
#include "inspect/line_fields.hpp"
#include "inspect/record_grammar.hpp"
#include "inspect/terrain_reader.hpp"

namespace traxgen::inspect::detail {

// Reads the lines outside records; opens a record at each VTPDataArea.
class TempFileGrammar {
 public:
  TempFileGrammar(FileFacts& facts, FaultList& faults, RecordGrammar& records)
      : facts_(facts), faults_(faults), records_(records) {}

  NextLines Line(long line, std::string_view text, LineKind kind);
  // The end of the file at line last, after the open record has ended.
  void Finish(long last);

 private:
  NextLines CellStart(long line, std::string_view text);
  void DataMark(long line, std::string_view text);
  void Equate(long line, std::string_view text);

  FileFacts& facts_;
  FaultList& faults_;
  RecordGrammar& records_;

  bool sectionOpen_ = false;
  Cell sectionCell_{-1, -1};  // of the open section, or else of the latest one
  long sectionLine_ = 0;
  long sectionsSeen_ = 0;
  bool closedEmpty_ = false;  // a data mark closed a section that no cell start opened
  long markLine_ = 0;         // the latest data mark while its equate is due
  std::set<std::pair<int, int>> seenCells_;  // by row and column
};

}  // namespace traxgen::inspect::detail
