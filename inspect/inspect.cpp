/*
 * Checks a terrain or intermediate file, prints a report and draws its roads into up to three
 * pictures. Inspect makes the first reading, which collects faults, figures and extents. Draw
 * needs those before it can begin a picture, and so reads the file again to stream the roads
 * through RoadAssembler and PictureSink into the writers. RunInspect joins both with messages and
 * an exit status, while WritePictures makes the same readings without printing to the console.
 */
#include "inspect/inspect.hpp"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "inspect/geojson_writer.hpp"
#include "inspect/map_page.hpp"
#include "inspect/road_join.hpp"
#include "inspect/summary.hpp"
#include "inspect/svg_writer.hpp"
#include "inspect/terrain_reader.hpp"
#include "platform/exit_status.hpp"
#include "platform/file_system.hpp"
#include "platform/line_writer.hpp"
#include "platform/partial_file.hpp"
#include "text/text_pieces.hpp"
#include "vtp/line_templates.hpp"

namespace traxgen::inspect {

namespace {

// The first reading: the checks, the figures and the extent of the picture.
struct Inspection {
  ReadResult result;
  Summary summary;
};

void Inspect(const std::string& path, FileForm form, Inspection& inspection) {
  // One pass fills both members: summary takes in what the reader hands out, and the return value
  // brings the facts and faults.
  inspection.result = ReadTerrainFile(path, form, inspection.summary);
}

// Hands each road to the writers that are there.
class PictureSink : public RoadSink {
 public:
  explicit PictureSink(std::vector<RoadSink*> writers) : writers_(std::move(writers)) {}
  void OnRoad(const DrawnRoad& road) override {
    for (RoadSink* writer : writers_) {
      if (writer != nullptr) writer->OnRoad(road);
    }
  }

 private:
  std::vector<RoadSink*> writers_;
};

// A picture is written under a partial name and takes its own name when it
// is complete; "-" is standard output.
class PictureFile {
 public:
  PictureFile(const std::string& picture, const std::string& path) : name_(picture) {
    // An empty name leaves file_ null, and Draw takes a null writer() to mean that this picture is
    // not wanted.
    if (picture.empty()) return;
    if (picture == kStandardOutputName) {
      file_ = platform::OpenStandardOutput("<stdout>");
      return;
    }
    // Tested before this picture is opened for writing, since a finished picture replaces the file
    // of its name and would destroy the input.
    if (platform::SameFile(picture, path))
      throw platform::FileError(picture, "is the file being inspected");
    if (platform::IsStreamDevice(picture)) {
      // A device is written to directly, as there is no file to rename at the end; partial_ stays
      // null and Commit only closes.
      file_ = std::make_unique<platform::FileLineWriter>(picture,
                                                         platform::FileLineWriter::Mode::kReplace);
      return;
    }
    partial_ = std::make_unique<platform::PartialFile>(picture);
    file_ = partial_->Writer();
  }
  PictureFile(const PictureFile&) = delete;
  PictureFile& operator=(const PictureFile&) = delete;

  platform::FileLineWriter* writer() const { return file_.get(); }
  void Commit() {
    // The writer is closed first, so that its text is in the partial file when that takes its
    // final name. Call this only when writer() is not null.
    file_->Close();
    if (partial_) partial_->Commit(platform::PartialFile::Naming::kReplace);
  }

 private:
  std::string name_;
  // Without Commit the partial file goes with this object.
  std::unique_ptr<platform::PartialFile> partial_;
  // Declared after partial_ and so destroyed before it: the writer is gone when the partial file
  // is cleared away.
  std::unique_ptr<platform::FileLineWriter> file_;
};

// The lines of bounds under the picture's title.
std::vector<std::string> BoundsLines(const Inspection& inspection, const Extent& cells) {
  const FileFacts& facts = inspection.result.facts;
  const long records = inspection.summary.records();
  std::vector<std::string> lines;
  lines.push_back(Counted(static_cast<long long>(facts.cells.size()), "cell", "cells") +
                  (cells.empty ? std::string() : ", " + ExtentText(cells)) + "; " +
                  Counted(records, "record", "records"));
  std::string roads = inspection.summary.points().empty
                          ? "no road points"
                          : "road points " + ExtentText(inspection.summary.points());
  if (facts.hasBglHeader) {
    roads += "; BGLHeader north " + std::to_string(facts.north) + ", south " +
             std::to_string(facts.south) + ", east " + std::to_string(facts.east) + ", west " +
             std::to_string(facts.west);
  }
  lines.push_back(roads);
  return lines;
}

// The second reading: the roads streamed into the pictures (a third, before
// it, finds the joins when no source tells them).
void Draw(const std::string& path, FileForm form, const std::string& title,
          const PictureFiles& pictures, const Inspection& inspection,
          const std::vector<std::string>& report, const SourceRoads* sources) {
  if (!pictures.any()) return;
  Extent cells;
  for (const Cell& cell : inspection.result.facts.cells) cells.Add(EdgesOf(cell));
  const Extent extent = MapExtent(inspection.summary.points(), cells);
  const PictureContext context{form, sources != nullptr ? sources->source : std::string()};
  const std::vector<std::string> lines = BoundsLines(inspection, cells);

  // The files asked for are opened before the roads are read, so an unusable name ends the run
  // early. They are declared ahead of the writers that print into them, and so outlive those
  // writers.
  PictureFile svgFile(pictures.svg, path);
  PictureFile geojsonFile(pictures.geojson, path);
  PictureFile htmlFile(pictures.html, path);
  const SvgView view(extent);
  std::unique_ptr<SvgWriter> svg;
  std::unique_ptr<GeoJsonWriter> geojson;
  std::unique_ptr<MapPage> page;
  if (svgFile.writer()) {
    svg = std::make_unique<SvgWriter>(*svgFile.writer(), view, context);
    svg->Begin(title, lines, inspection.result.facts.cells);
  }
  if (geojsonFile.writer()) geojson = std::make_unique<GeoJsonWriter>(*geojsonFile.writer(), context);
  if (htmlFile.writer()) {
    page = std::make_unique<MapPage>(*htmlFile.writer(), context, pictures.basemap);
    page->Begin(title, lines, inspection.result.facts.cells, report, extent);
  }
  std::vector<PiecePlace> links;
  if (pictures.join && sources == nullptr) links = LinkPieces(path, form);
  PictureSink sink({svg.get(), geojson.get(), page.get()});
  RoadAssembler roads(sink, sources, pictures.join, &links);
  ReadTerrainFile(path, form, roads);
  // The assembler ends before the writers do, so a road it still passes on lands inside the open
  // pictures.
  roads.End();
  if (svg) {
    svg->End();
    // Each picture is committed on its own: if a later one fails, those already committed stay.
    svgFile.Commit();
  }
  if (geojson) {
    geojson->End();
    geojsonFile.Commit();
  }
  if (page) {
    page->End();
    htmlFile.Commit();
  }
}

FileForm FormOf(bool temp) { return temp ? FileForm::kTemp : FileForm::kTerrain; }

// A terrain file opens with its include lines after a separator; TEMP.TMP
// opens with a cell's records or, without cells, with a data mark.
constexpr int kHeadLinesLooked = 4;

FileForm DetectedForm(const std::string& path) {
  platform::FileLineReader in(path);
  std::string line;
  // The file is judged by content, not by name: with the include line only on its fifth line it
  // would be taken as kTemp.
  for (int i = 0; i < kHeadLinesLooked && in.ReadLine(line); ++i) {
    if (line.find(vtp::kIncludeMacrosLine) != std::string::npos) return FileForm::kTerrain;
  }
  // An empty file is checked as the terrain file it was meant to be.
  return in.Offset() == 0 ? FileForm::kTerrain : FileForm::kTemp;
}

}  // namespace

int RunInspect(platform::Console& console, const InspectOptions& options,
               const SourceRoads* sources) {
  try {
    // The copy, when given, is what gets read, but the messages and the report go on naming
    // options.file.
    const platform::ReadableCopy copy(options.copy.empty() ? options.file : options.copy);
    const std::string& path = copy.path();
    // options.temp settles the form without a look at the file; detection runs only when it is
    // false and detectForm is set.
    const FileForm form =
        options.temp || !options.detectForm ? FormOf(options.temp) : DetectedForm(path);
    if (options.verbose) {
      console.Diagnostic("traxgen: " + options.file + ": read as " +
                         (form == FileForm::kTemp ? "an intermediate file" : "a terrain file") +
                         (options.temp || !options.detectForm ? "" : ", by its first lines"));
    }
    Inspection inspection;
    Inspect(path, form, inspection);
    const ReadResult& result = inspection.result;
    for (const Fault& fault : result.faults) {
      console.Diagnostic("traxgen: " + options.file + ":" + std::to_string(fault.line) + ": " +
                         fault.message);
    }
    // With 120 faults counted and 100 kept, this would report 20.
    if (result.faultCount > static_cast<long>(result.faults.size())) {
      console.Diagnostic(
          "traxgen: " + options.file + ": " +
          std::to_string(result.faultCount - static_cast<long>(result.faults.size())) +
          " further structural faults not shown");
    }
    const std::vector<std::string> report = inspection.summary.Report(options.file, form, result);
    for (const std::string& line : report) console.Print(line);
    const std::string title =
        sources != nullptr ? options.file + " from " + sources->source : options.file;
    // Structural faults do not stop the drawing; they only turn the exit status into
    // kExitBadInput.
    Draw(path, form, title, options.pictures, inspection, report, sources);
    return result.faultCount == 0 ? platform::kExitSuccess : platform::kExitBadInput;
  } catch (const platform::LineTooLong& e) {
    console.Diagnostic("traxgen: " + options.file + ":" + std::to_string(e.line()) + ": " +
                       e.what() + ", more than any line of a terrain file");
    return platform::kExitBadInput;
  } catch (const platform::FileError& e) {
    // A refused picture name also ends here, after the report has been printed.
    console.Diagnostic(std::string("traxgen: ") + e.what());
    return platform::kExitFileError;
  }
}

void WritePictures(const std::string& path, bool temp, const std::string& displayName,
                   const PictureFiles& pictures, const SourceRoads* sources) {
  // Returning here saves the first reading when no picture is wanted. Nothing is caught below, so
  // a file error reaches the caller.
  if (!pictures.any()) return;
  Inspection inspection;
  Inspect(path, FormOf(temp), inspection);
  Draw(path, FormOf(temp), displayName, pictures, inspection,
       inspection.summary.Report(path, FormOf(temp), inspection.result), sources);
}

}  // namespace traxgen::inspect
