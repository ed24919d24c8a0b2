#include "run/source_roads.hpp"

#include <algorithm>
#include <system_error>

#include "platform/file_system.hpp"
#include "run/conversion.hpp"
#include "run/round_trip_check.hpp"
#include "run/run_report.hpp"

namespace traxgen {

void RoadTableObserver::LineScanned(const ConversionState& s) {
  if (inner_ != nullptr) inner_->LineScanned(s);
}

void RoadTableObserver::BlockStarted(const ConversionState& s) {
  if (inner_ != nullptr) inner_->BlockStarted(s);
}

void RoadTableObserver::RoadStarted(const ConversionState& s) {
  // (long holds 32 bits on Windows.)
  roads_.roads.push_back({static_cast<long>(s.io.written.records),
                          static_cast<long>(s.io.statementLine), s.road.coastline});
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
    roads_.tracedByCell[{record.cell.row, record.cell.column}].push_back(traced_++);
  }

 private:
  inspect::SourceRoads& roads_;
  long traced_ = 0;
};

}  // namespace

SourceTrace::SourceTrace() {
  folder_ = platform::CreateTemporaryFolder("traxgen-trace-");
}

SourceTrace::~SourceTrace() {
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

int SourceTrace::Run(platform::Console& console, const std::string& source) {
  CommandLineConsole quiet(console, true, false);
  ConversionState s;
  s.io.console = &quiet;
  s.io.interactive = false;
  s.io.progressDots = false;
  s.names.sourceFile = source;
  s.names.outputFile = terrainPath();
  RoadTableObserver table(source, nullptr);
  s.io.observer = &table;
  RunFiles files;
  files.tempPath = tempPath();
  const int status = RunConversion(s, files, source);
  if (status != platform::kExitSuccess) return status;
  SettleTempFile(files, true);
  roads_ = table.roads();
  roads_.byCell = true;
  TracedByCell numbering(roads_);
  inspect::ReadTerrainFile(tempPath(), inspect::FileForm::kTemp, numbering);
  return status;
}

int RunInspectWithSource(platform::Console& console, const inspect::InspectOptions& options,
                         const std::string& source, bool check) {
  try {
    SourceTrace trace;
    const int traced = trace.Run(console, source);
    if (traced != platform::kExitSuccess) return traced;
    int status = inspect::RunInspect(console, options, &trace.roads());
    if (check && status != platform::kExitFileError) {
      status = std::max(status, CheckRoundTrip(console, trace, options.file, options.temp));
    }
    return status;
  } catch (const platform::FileError& e) {
    console.Diagnostic(std::string("traxgen: ") + e.what());
    return platform::kExitFileError;
  }
}

}  // namespace traxgen
