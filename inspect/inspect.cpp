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
#include "platform/text_file.hpp"
#include "text/text_pieces.hpp"

namespace traxgen::inspect {

namespace {

constexpr int kSound = 0;
constexpr int kFaults = 1;
constexpr int kFileError = 3;

// The first reading: the checks, the figures and the extent of the picture.
struct Inspection {
  ReadResult result;
  Summary summary;
};

void Inspect(const std::string& path, FileForm form, Inspection& inspection) {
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

std::unique_ptr<platform::FileLineWriter> OpenPicture(const std::string& picture,
                                                      const std::string& path) {
  if (picture.empty()) return nullptr;
  // Replacing the file being read would empty it before it is read again.
  if (platform::SameFile(picture, path))
    throw platform::FileError(picture, "is the file being inspected");
  return std::make_unique<platform::FileLineWriter>(picture,
                                                    platform::FileLineWriter::Mode::kReplace);
}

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

  const auto svgFile = OpenPicture(pictures.svg, path);
  const auto geojsonFile = OpenPicture(pictures.geojson, path);
  const auto htmlFile = OpenPicture(pictures.html, path);
  const SvgView view(extent);
  std::unique_ptr<SvgWriter> svg;
  std::unique_ptr<GeoJsonWriter> geojson;
  std::unique_ptr<MapPage> page;
  if (svgFile) {
    svg = std::make_unique<SvgWriter>(*svgFile, view, context);
    svg->Begin(title, lines, inspection.result.facts.cells);
  }
  if (geojsonFile) geojson = std::make_unique<GeoJsonWriter>(*geojsonFile, context);
  if (htmlFile) {
    page = std::make_unique<MapPage>(*htmlFile, view, context);
    page->Begin(title, lines, inspection.result.facts.cells, report);
  }
  std::vector<PiecePlace> links;
  if (pictures.join && sources == nullptr) links = LinkPieces(path, form);
  PictureSink sink({svg.get(), geojson.get(), page.get()});
  RoadAssembler roads(sink, sources, pictures.join, &links);
  ReadTerrainFile(path, form, roads);
  roads.End();
  if (svg) {
    svg->End();
    svgFile->Close();
  }
  if (geojson) {
    geojson->End();
    geojsonFile->Close();
  }
  if (page) {
    page->End();
    htmlFile->Close();
  }
}

FileForm FormOf(bool temp) { return temp ? FileForm::kTemp : FileForm::kTerrain; }

}  // namespace

int RunInspect(platform::Console& console, const InspectOptions& options,
               const SourceRoads* sources) {
  const FileForm form = FormOf(options.temp);
  try {
    Inspection inspection;
    Inspect(options.file, form, inspection);
    const ReadResult& result = inspection.result;
    for (const Fault& fault : result.faults) {
      console.Diagnostic("traxgen: " + options.file + ":" + std::to_string(fault.line) + ": " +
                         fault.message);
    }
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
    Draw(options.file, form, title, options.pictures, inspection, report, sources);
    return result.faultCount == 0 ? kSound : kFaults;
  } catch (const platform::FileError& e) {
    console.Diagnostic(std::string("traxgen: ") + e.what());
    return kFileError;
  }
}

void WritePictures(const std::string& path, bool temp, const std::string& displayName,
                   const PictureFiles& pictures, const SourceRoads* sources) {
  if (!pictures.any()) return;
  Inspection inspection;
  Inspect(path, FormOf(temp), inspection);
  Draw(path, FormOf(temp), displayName, pictures, inspection,
       inspection.summary.Report(path, FormOf(temp), inspection.result), sources);
}

}  // namespace traxgen::inspect
