// The structure of a terrain file (OUTPUT.ASM) around its records: the
// file head with its BGLHeader, the data area where each cell's records
// stand between two data marks and are followed by the cell's equate, the
// cell index and the texture list.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "inspect/fault_list.hpp"
#include "inspect/line_fields.hpp"
#include "inspect/line_forms.hpp"
#include "inspect/record_grammar.hpp"
#include "inspect/terrain_reader.hpp"

namespace traxgen::inspect::detail {

// The cell of each equate line of the file at path, in file order: the
// records before an equate belong to its cell, so the reader learns the
// cells first.
std::vector<Cell> EquateCells(const std::string& path);

// Reads the lines outside records; opens a record at each VTPDataArea.
class TerrainFileGrammar {
 public:
  // equateCells: what EquateCells gives for the file.
  TerrainFileGrammar(std::vector<Cell> equateCells, FileFacts& facts, FaultList& faults,
                     RecordGrammar& records);

  NextLines Line(long line, std::string_view text, LineKind kind);
  // The end of the file at line last, after the open record has ended.
  void Finish(long last);

 private:
  enum class Part { kHead, kData, kIndex, kTextures };

  NextLines HeadLine(long line, std::string_view text, LineKind kind);
  void ReadBglHeader(long line, std::string_view text);
  NextLines DataLine(long line, std::string_view text, LineKind kind);
  void OpenRecord(long line, std::string_view text);
  void DataMark(long line, std::string_view text);
  void Equate(long line, std::string_view text);
  void EndOfData();
  void IndexLine(long line, std::string_view text, LineKind kind);
  void IndexHeader(long line, const Words& words);
  void IndexEntry(long line, const Words& words);
  void EndOfIndex(long line);
  void TextureLine(long line, std::string_view text, LineKind kind);
  void CheckBounds();
  void StartTextures(long line, std::string_view text);

  std::vector<Cell> equateCells_;
  FileFacts& facts_;
  FaultList& faults_;
  RecordGrammar& records_;

  Part part_ = Part::kHead;
  long bglLine_ = 0;
  std::string bglText_;
  // The lines of the head, and of the texture list, as the converter
  // writes them.
  FixedLines head_;
  FixedLines textures_;
  std::set<long> definedMarks_;
  long lastMark_ = 0;
  long markLine_ = 0;  // the latest data mark while its equate is due
  std::size_t equatesSeen_ = 0;
  std::vector<long> equateLines_;
  long recordsSinceEquate_ = 0;
  long firstRecordSinceEquate_ = 0;
  long indexHeaderLine_ = 0;
  std::size_t indexEntries_ = 0;
  bool sawEnd_ = false;
};

}  // namespace traxgen::inspect::detail
