#include "run/source_roads.hpp"

#include <algorithm>
#include <system_error>

#include "platform/file_system.hpp"
#include "run/conversion.hpp"
#include "run/round_trip_check.hpp"
#include "run/run_report.hpp"

namespace traxgen {

void RoadTableObserver::LineScanned(const ConversionState& s) {
  // The statement of a line read as a bare continuation is the one before:
  // a comment seen again that way is still the latest.
  if (!s.statement.empty() && s.statement.front() == ';') {
    if (s.statement != comment_) comment_ = s.statement;
    commentLine_ = s.io.sourceLine;
  }
  const std::int64_t points = s.io.written.points + static_cast<std::int64_t>(s.road.points.size());
  if (points > points_ && !roads_.roads.empty())
    roads_.roads.back().lastLine = static_cast<long>(s.io.sourceLine);
  points_ = points;
  if (inner_ != nullptr) inner_->LineScanned(s);
}

void RoadTableObserver::BlockStarted(const ConversionState& s) {
  if (inner_ != nullptr) inner_->BlockStarted(s);
}

void RoadTableObserver::RoadStarted(const ConversionState& s) {
  // (long holds 32 bits on Windows.)
  const long line = static_cast<long>(s.io.statementLine);
  const long previous = roads_.roads.empty() ? 0 : roads_.roads.back().line;
  inspect::SourceRoad road;
  road.firstRecord = static_cast<long>(s.io.written.records);
  road.line = line;
  road.lastLine = line;
  road.coastline = s.road.coastline;
  if (commentLine_ > previous && commentLine_ < line) road.comment = comment_;
  roads_.roads.push_back(std::move(road));
  if (inner_ != nullptr) inner_->RoadStarted(s);
}

void RoadTableObserver::ScanFinished(const ConversionState& s) {
  roads_.tracedRecords = s.io.written.records;
  if (inner_ != nullptr) inner_->ScanFinished(s);
}

namespace {

// Numbers each record of TEMP.TMP in tracing order under its cell.
class TracedByCell : public inspect::RecordSink {
 public:
  explicit TracedByCell(inspect::SourceRoads& roads) : roads_(roads) {}
  void OnRecord(const inspect::Record& record) override {
    // Records in cells A, B, A give A the numbers 0 and 2, and B the number 1.
    roads_.tracedByCell[{record.cell.row, record.cell.column}].push_back(traced_++);
  }

 private:
  inspect::SourceRoads& roads_;
  long traced_ = 0;
};

}  // namespace

void NumberRecordsByCell(inspect::SourceRoads& roads, const std::string& tempPath) {
  roads.byCell = true;
  roads.tracedByCell.clear();
  TracedByCell numbering(roads);
  inspect::ReadTerrainFile(tempPath, inspect::FileForm::kTemp, numbering);
}

void WriteConversionPictures(const ConversionState& s, const RunFiles& files,
                             const inspect::PictureFiles& pictures, inspect::SourceRoads roads) {
  // TEMP.TMP is read under its partial name, which is the run's own.
  const std::string& temp = files.tempFile->path();
  if (!files.outputFile) {
    // The terrain file went to standard output or a device: TEMP.TMP holds
    // the same records.
    inspect::WritePictures(temp, true, s.names.sourceFile, pictures, &roads);
    return;
  }
  NumberRecordsByCell(roads, temp);
  inspect::WritePictures(s.names.outputFile, false, s.names.outputFile + " from " + roads.source,
                         pictures, &roads);
}

SourceTrace::SourceTrace() {
  folder_ = platform::CreateTemporaryFolder("traxgen-trace-");
}

SourceTrace::~SourceTrace() {
  std::error_code ignored;
  // The error_code form reports a failed removal without throwing, as a destructor must not throw.
  std::filesystem::remove_all(folder_, ignored);
}

int SourceTrace::Run(platform::Console& console, const std::string& source) {
  CommandLineConsole quiet(console, true, false);
  ConversionState s;
  s.io.console = &quiet;
  s.io.options.interactive = false;
  s.io.options.progressDots = false;
  s.names.sourceFile = source;
  s.names.outputFile = terrainPath();
  RoadTableObserver table(source, nullptr);
  s.hooks.observer = &table;
  RunFiles files;
  files.tempPath = tempPath();
  const int status = RunConversion(s, files, source);
  if (status != platform::kExitSuccess) return status;
  SettleTempFile(files, true);
  roads_ = table.roads();
  NumberRecordsByCell(roads_, tempPath());
  return status;
}

int RunInspectWithSource(platform::Console& console, const inspect::InspectOptions& options,
                         const std::string& source, bool check) {
  try {
    SourceTrace trace;
    const int traced = trace.Run(console, source);
    if (traced != platform::kExitSuccess) return traced;
    // The file is read once; the check measures before the pictures are
    // drawn, so that they show each road's largest distance, and tells
    // what it found after the summary.
    const platform::ReadableCopy copy(options.file);
    inspect::InspectOptions read = options;
    read.copy = copy.path();
    inspect::SourceRoads roads = trace.roads();
    RoundTripResult round;
    if (check) {
      round = MeasureRoundTrip(trace, copy.path(), options.file, options.temp);
      for (std::size_t r = 0; r < round.largestMetres.size() && r < roads.roads.size(); ++r)
        roads.roads[r].largestMetres = round.largestMetres[r];
    }
    int status = inspect::RunInspect(console, read, &roads);
    if (check && status != platform::kExitFileError)
      status = std::max(status, ReportRoundTrip(console, round));
    return status;
  } catch (const platform::FileError& e) {
    console.Diagnostic(std::string("traxgen: ") + e.what());
    return platform::kExitFileError;
  }
}

}  // namespace traxgen
