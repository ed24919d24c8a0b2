#include "inspect/terrain_reader.hpp"

#include <deque>
#include <utility>

#include "inspect/fault_list.hpp"
#include "inspect/line_fields.hpp"
#include "inspect/record_grammar.hpp"
#include "inspect/temp_file_grammar.hpp"
#include "inspect/terrain_file_grammar.hpp"
#include "platform/line_reader.hpp"
#include "platform/signals.hpp"

namespace traxgen::inspect {

std::string CellName(const Cell& cell) {
  return std::to_string(cell.column) + "_" + std::to_string(cell.row);
}

namespace {

using detail::LineKind;

// Takes the lines of a file one at a time: each goes to the open record,
// or else to the grammar of the file's structure (TerrainFileGrammar or
// TempFileGrammar).
class LineStepper {
 public:
  virtual ~LineStepper() = default;
  virtual void Line(const std::string& text) = 0;
  // The end of the file; gives the number of lines.
  virtual long Finish() = 0;
};

template <class FileGrammar>
class GrammarStepper : public LineStepper {
 public:
  GrammarStepper(FileGrammar& file, detail::RecordGrammar& records)
      : file_(file), records_(records) {}

  void Line(const std::string& text) override {
    ++line_;
    const LineKind kind = detail::Classify(text);
    if (records_.IsOpen()) {
      const detail::RecordLine place = records_.Line(line_, text, kind);
      if (place == detail::RecordLine::kInRecord) return;
      if (place == detail::RecordLine::kRecordDropped) {
        skipping_ = true;
        return;
      }
    }
    if (skipping_) {
      if (!detail::IsStructural(kind)) return;
      skipping_ = false;
    }
    skipping_ = file_.Line(line_, text, kind) == detail::NextLines::kSkipToStructural;
  }

  long Finish() override {
    const long last = line_ > 0 ? line_ : 1;
    records_.EndOfFile(last);
    file_.Finish(last);
    return line_;
  }

 private:
  FileGrammar& file_;
  detail::RecordGrammar& records_;
  // After a line that has no place, the lines up to the next structural one
  // are passed over.
  bool skipping_ = false;
  long line_ = 0;
};

// The reading of one file: its grammars and where their findings go.
class FileReading {
 public:
  FileReading(const std::string& path, FileForm form, RecordSink& sink)
      : records_(faults_, sink) {
    if (form == FileForm::kTerrain) {
      terrain_ = std::make_unique<detail::TerrainFileGrammar>(detail::EquateCells(path),
                                                              result_.facts, faults_, records_);
      stepper_ = std::make_unique<GrammarStepper<detail::TerrainFileGrammar>>(*terrain_, records_);
    } else {
      temp_ = std::make_unique<detail::TempFileGrammar>(result_.facts, faults_, records_);
      stepper_ = std::make_unique<GrammarStepper<detail::TempFileGrammar>>(*temp_, records_);
    }
  }
  void Line(const std::string& text) { stepper_->Line(text); }
  ReadResult Finish() {
    result_.facts.lines = stepper_->Finish();
    faults_.MoveInto(result_);
    return std::move(result_);
  }

 private:
  ReadResult result_;
  detail::FaultList faults_;
  detail::RecordGrammar records_;
  std::unique_ptr<detail::TerrainFileGrammar> terrain_;
  std::unique_ptr<detail::TempFileGrammar> temp_;
  std::unique_ptr<LineStepper> stepper_;
};

}  // namespace

ReadResult ReadTerrainFile(const std::string& path, FileForm form, RecordSink& sink) {
  FileReading reading(path, form, sink);
  platform::FileLineReader in(path);
  std::string text;
  while (in.ReadLine(text)) {
    platform::ThrowIfInterrupted();
    reading.Line(text);
  }
  return reading.Finish();
}

// The records that the reading has handed over and Next has not.
struct RecordStream::Reading : RecordSink {
  Reading(const std::string& path, FileForm form) : file(path, form, *this), in(path) {}
  void OnRecord(const Record& record) override { ready.push_back(record); }

  FileReading file;
  platform::FileLineReader in;
  std::deque<Record> ready;
  bool finished = false;
};

RecordStream::RecordStream(const std::string& path, FileForm form)
    : reading_(std::make_unique<Reading>(path, form)) {}

RecordStream::~RecordStream() = default;

bool RecordStream::Next(Record& record) {
  Reading& r = *reading_;
  std::string text;
  while (r.ready.empty() && !r.finished) {
    if (r.in.ReadLine(text)) {
      r.file.Line(text);
    } else {
      r.file.Finish();
      r.finished = true;
    }
  }
  if (r.ready.empty()) return false;
  record = std::move(r.ready.front());
  r.ready.pop_front();
  return true;
}

}  // namespace traxgen::inspect
