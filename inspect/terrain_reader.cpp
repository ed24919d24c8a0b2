#include "inspect/terrain_reader.hpp"

#include "inspect/fault_list.hpp"
#include "inspect/line_fields.hpp"
#include "inspect/record_grammar.hpp"
#include "inspect/temp_file_grammar.hpp"
#include "inspect/terrain_file_grammar.hpp"
#include "platform/signals.hpp"
#include "platform/text_file.hpp"

namespace traxgen::inspect {

std::string CellName(const Cell& cell) {
  return std::to_string(cell.column) + "_" + std::to_string(cell.row);
}

namespace {

using detail::LineKind;

// Hands each line of the file at path to the open record, or else to the
// grammar of the file's structure (TerrainFileGrammar or TempFileGrammar);
// gives the number of lines.
template <class FileGrammar>
long ReadLines(const std::string& path, FileGrammar& file, detail::RecordGrammar& records) {
  platform::FileLineReader in(path);
  // After a line that has no place, the lines up to the next structural one
  // are passed over.
  bool skipping = false;
  long line = 0;
  while (!in.AtEnd()) {
    platform::ThrowIfInterrupted();
    const std::string text = in.ReadLine();
    ++line;
    const LineKind kind = detail::Classify(text);
    if (records.IsOpen()) {
      const detail::RecordLine place = records.Line(line, text, kind);
      if (place == detail::RecordLine::kInRecord) continue;
      if (place == detail::RecordLine::kRecordDropped) {
        skipping = true;
        continue;
      }
    }
    if (skipping) {
      if (!detail::IsStructural(kind)) continue;
      skipping = false;
    }
    skipping = file.Line(line, text, kind) == detail::NextLines::kSkipToStructural;
  }
  const long last = line > 0 ? line : 1;
  records.EndOfFile(last);
  file.Finish(last);
  return line;
}

}  // namespace

ReadResult ReadTerrainFile(const std::string& path, FileForm form, RecordSink& sink) {
  ReadResult result;
  detail::FaultList faults;
  detail::RecordGrammar records(faults, sink);
  if (form == FileForm::kTerrain) {
    detail::TerrainFileGrammar file(detail::EquateCells(path), result.facts, faults, records);
    result.facts.lines = ReadLines(path, file, records);
  } else {
    detail::TempFileGrammar file(result.facts, faults, records);
    result.facts.lines = ReadLines(path, file, records);
  }
  faults.MoveInto(result);
  return result;
}

}  // namespace traxgen::inspect
