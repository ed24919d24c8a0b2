// Which road of the source each record comes from: noted while a source is
// converted, for the pictures drawn at conversion time, or found again by
// tracing the source once more for inspect.
#pragma once

#include <filesystem>
#include <string>

#include "inspect/drawn_road.hpp"
#include "inspect/inspect.hpp"
#include "platform/console.hpp"
#include "run/conversion.hpp"
#include "state/conversion_state.hpp"

namespace traxgen {

// Notes each road as it starts: its first record, the line of the statement
// that started it, whether a coastline hint gave it its texture and the
// comment above it; and as the scan goes on, the last line that gave it a
// point. Passes every call on to the observer it wraps (which may be none).
// Keeps a few numbers and a comment per road and nothing per point.
class RoadTableObserver : public ScanObserver {
 public:
  RoadTableObserver(std::string sourceLabel, ScanObserver* inner) : inner_(inner) {
    roads_.source = std::move(sourceLabel);
  }
  void LineScanned(const ConversionState& s) override;
  void BlockStarted(const ConversionState& s) override;
  void RoadStarted(const ConversionState& s) override;
  void ScanFinished(const ConversionState& s) override;
  // The roads of the run, for records read in tracing order.
  const inspect::SourceRoads& roads() const { return roads_; }

 private:
  ScanObserver* inner_;
  inspect::SourceRoads roads_;
  // The latest whole-line comment and the line it was last seen on.
  std::string comment_;
  std::int64_t commentLine_ = 0;
  // The road points written and buffered after the line before.
  std::int64_t points_ = 0;
};

// Numbers the records of path (TEMP.TMP, in tracing order) by cell, as a
// terrain file holds them, for roads read from the terrain file.
void NumberRecordsByCell(inspect::SourceRoads& roads, const std::string& tempPath);

// The pictures of a conversion: drawn from its terrain file, with its line
// numbers and summary, where that is a file that can be read again, else
// from its TEMP.TMP. The title names the terrain file and the source.
// Throws platform::FileError.
void WriteConversionPictures(const ConversionState& s, const RunFiles& files,
                             const inspect::PictureFiles& pictures, inspect::SourceRoads roads);

// A source converted once more, in a scratch folder of its own that goes
// with it: its TEMP.TMP and terrain file, and its roads with the cell and
// place of each record in the terrain file.
class SourceTrace {
 public:
  SourceTrace();
  ~SourceTrace();
  SourceTrace(const SourceTrace&) = delete;
  SourceTrace& operator=(const SourceTrace&) = delete;

  // Converts source; its messages go to console's diagnostic stream.
  // Returns the exit status of the conversion.
  int Run(platform::Console& console, const std::string& source);
  const inspect::SourceRoads& roads() const { return roads_; }
  std::string tempPath() const { return (folder_ / "TEMP.TMP").string(); }
  std::string terrainPath() const { return (folder_ / "OUTPUT.ASM").string(); }

 private:
  std::filesystem::path folder_;
  inspect::SourceRoads roads_;
};

// traxgen inspect --source SOURCE FILE [--check]: traces the source, then
// inspects the file with the source lines of its roads, and with check
// compares the file's roads with the source's (run/round_trip_check.hpp).
// Returns the highest exit status of the steps.
int RunInspectWithSource(platform::Console& console, const inspect::InspectOptions& options,
                         const std::string& source, bool check);

}  // namespace traxgen
