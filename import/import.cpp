/*
 * Turns the features of one or more map datasets into SCASM roads and outlines. Importer::Run
 * checks the options, reads the mapping and opens the datasets before it creates the output, so a
 * mistake in the command shows up while the output is still untouched. Each feature then goes
 * through Feature, which finds its rule, checks its geometry and cuts it at the 180th meridian,
 * and on to WriteParts, which clips, simplifies and writes it. Counts gather in one ImportStats on
 * the way, and warnings in a counter that --strict looks at after each feature.
 */
#include "import/import.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <memory>

#include "import/feature_width.hpp"
#include "import/feature_source.hpp"
#include "import/geometry_parts.hpp"
#include "import/import_stats.hpp"
#include "import/local_metres.hpp"
#include "import/mapping.hpp"
#include "import/source_writer.hpp"
#include "import/terminal_text.hpp"
#include "platform/exit_status.hpp"
#include "platform/file_system.hpp"
#include "platform/partial_file.hpp"
#include "platform/line_writer.hpp"

namespace traxgen::import {

namespace {

// --strict turned a warning into an error.
struct StrictStop {};

// Reads four numbers with a comma after each of the first three: "7,47,8,48" gives west 7, south
// 47, east 8, north 48. from_chars takes no leading blank, so "7, 47,8,48" is refused.
std::optional<Box> ParseBox(const std::string& text) {
  std::array<double, 4> v{};
  std::size_t k = 0;
  const char* p = text.data();
  const char* end = text.data() + text.size();
  for (double& value : v) {
    const auto [next, error] = std::from_chars(p, end, value);
    if (error != std::errc() || !std::isfinite(value)) return std::nullopt;
    p = next;
    if (++k < v.size()) {
      if (p == end || *p != ',') return std::nullopt;
      ++p;
    }
  }
  // Text after the fourth number, a fifth number included, makes the whole box unreadable.
  if (p != end) return std::nullopt;
  const Box box{v[0], v[1], v[2], v[3]};
  // West must lie below east, so a box across the 180th meridian cannot be given, nor one without
  // area.
  if (!(box.west < box.east && box.south < box.north && box.west >= -180 && box.east <= 180 &&
        box.south >= -90 && box.north <= 90)) {
    return std::nullopt;
  }
  return box;
}

// town.osm.pbf -> town.sca, in the current folder.
std::string DefaultOutputName(const std::string& dataset) {
  std::filesystem::path name = std::filesystem::path(dataset).filename();
  const std::string ending = name.extension().string();
  name.replace_extension();
  // A compressed file sheds a second ending only if that is .osm: town.osm.bz2 gives town.sca, but
  // town.geojson.gz gives town.geojson.sca.
  if (ending == ".pbf" || ending == ".bz2" || ending == ".gz") {
    if (name.extension() == ".osm") name.replace_extension();
  }
  // A path that ends in a slash has no file name, which leaves the name empty.
  return name.string().empty() ? "import.sca" : name.string() + ".sca";
}

// The holes of an outline are outlines of the other kind: a lake's islands,
// an island's lakes.
FeatureKind HoleKind(FeatureKind kind) {
  if (kind == FeatureKind::kLake) return FeatureKind::kIsland;
  if (kind == FeatureKind::kIsland) return FeatureKind::kLake;
  return kind;
}

// Three corners and the repeated first one are the least that make a ring, hence more than 3
// vertices. The ends must be exactly equal; ends that merely lie close leave the line open.
bool IsClosed(const Line& line) {
  return line.size() > 3 && line.front().longitude == line.back().longitude &&
         line.front().latitude == line.back().latitude;
}

// Written as a negated test so that a coordinate that is not a number counts as beyond the globe:
// comparisons with NaN are false.
bool BeyondTheGlobe(const GeoPoint& p) {
  return !(std::fabs(p.longitude) <= 180 && std::fabs(p.latitude) <= 90);
}

// The vertices of the parts, and those beyond the globe among them.
LayerVertices VerticesOf(const GeometryParts& parts) {
  LayerVertices v;
  const auto count = [&](const Line& line) {
    v.all += static_cast<long>(line.size());
    v.beyondTheGlobe += std::count_if(line.begin(), line.end(), BeyondTheGlobe);
  };
  for (const Line& line : parts.lines) count(line);
  for (const Polygon& polygon : parts.polygons) {
    count(polygon.outer);
    for (const Line& hole : polygon.holes) count(hole);
  }
  return v;
}

// A ring as the line that runs round it back to its start.
Line ClosedLine(const Line& ring) {
  // The ring must have at least one vertex, as front() of an empty one is undefined. Feature gets
  // here only after InvalidReason has turned away rings of fewer than three points.
  Line closed = ring;
  closed.push_back(closed.front());
  return closed;
}

// One object serves one run: its counts and warnings are not reset by Run. The console and the
// options are held by reference and must outlive it.
class Importer {
 public:
  Importer(platform::Console& console, const ImportOptions& options)
      : console_(console), options_(options) {}
  int Run();

 private:
  // Every message names what it is about with texts of the data, which are
  // shown with their control characters escaped.
  void Report(const std::string& text) { console_.Diagnostic("traxgen: " + TerminalText(text)); }
  void Say(const std::string& text) {
    if (!options_.quiet) Report(text);
  }
  // Counts the warning even under --quiet, which silences Say but not this; CheckStrict depends on
  // the count.
  void Warn(const std::string& where, const std::string& message) {
    Report(where + ": warning: " + message);
    warnings_ += 1;
  }
  // After every feature: with --strict the first warning ends the run.
  void CheckStrict() {
    // Thrown rather than returned, to get out of the callback of ForEachFeature and into the
    // handlers in Run.
    if (options_.strict && warnings_ > 0) throw StrictStop{};
  }
  void Feature(FeatureView& view);
  void WriteParts(const RoadStyle& style, const std::string& note, const std::vector<Line>& lines,
                  std::vector<Polygon>& polygons);
  void CheckCoordinateSystems();
  void ShowStats(const std::string& output);

  platform::Console& console_;
  const ImportOptions& options_;
  Mapping mapping_;
  std::optional<Box> box_;
  std::string dataset_;  // the dataset being read, for messages
  SourceContext context_;
  // Points at a local of Run, set just before the features are read. Feature, WriteParts and
  // ShowStats need it, so they may be called only while that local lives.
  SourceWriter* writer_ = nullptr;
  ImportStats stats_;
  long warnings_ = 0;
  bool wrongSystem_ = false;  // a layer's coordinate system is probably wrong
};

// Each early return first records why the feature is left out, so that the totals account for it.
// A feature counts as written only when WriteParts has added at least one block.
void Importer::Feature(FeatureView& view) {
  stats_.read += 1;
  const std::string where = dataset_ + ": layer " + std::string(view.layer) + ", feature " +
                            std::to_string(view.id);
  if (!view.transformFailure.empty()) {
    Warn(where, "its coordinates cannot be brought to WGS84 (" + view.transformFailure +
                    "); skipped");
    stats_.invalid += 1;
    return;
  }
  if (!view.invalid.empty()) {
    Warn(where, "invalid geometry: " + view.invalid + "; skipped");
    stats_.invalid += 1;
    return;
  }
  if (!view.parts) {
    stats_.empty += 1;
    return;
  }
  const GeometryParts& parts = *view.parts;
  // A feature of points alone counts under points; one with neither points, lines nor polygons
  // counts under empty, even if it had surfaces of unsupported kinds.
  if (parts.lines.empty() && parts.polygons.empty()) {
    (parts.points > 0 ? stats_.points : stats_.empty) += 1;
    return;
  }
  // Counted before the mapping is consulted and before InvalidReason turns away coordinates beyond
  // the globe: CheckCoordinateSystems needs the share of such vertices even when not one feature
  // gets through.
  const LayerVertices vertices = VerticesOf(parts);
  LayerVertices& layer = stats_.layerVertices[std::string(view.layer)];
  layer.all += vertices.all;
  layer.beyondTheGlobe += vertices.beyondTheGlobe;

  const AttributeLookup& lookup = *view.attributes;
  std::string matched;
  const MappingRule* rule = FindRule(mapping_, lookup, matched);
  if (!rule) return stats_.Skip("no rule");
  if (rule->kind == FeatureKind::kSkip) return stats_.Skip(matched);

  std::string reason = InvalidReason(parts);
  // Polygons across the 180th meridian are checked in their pieces.
  std::vector<Polygon> polygons;
  if (reason.empty()) {
    // A ring that steps from longitude 179 to -179 would, taken as plain numbers, span 358
    // degrees. Once cut, each piece has ordinary coordinates that RingsCross can compare.
    for (const Polygon& polygon : parts.polygons) {
      for (Polygon& piece : SplitAtDateline(polygon)) polygons.push_back(std::move(piece));
    }
    if (std::any_of(polygons.begin(), polygons.end(), RingsCross)) {
      reason = "its rings cross themselves or each other";
    }
  }
  if (!reason.empty()) {
    Warn(where, "invalid geometry: " + reason + "; skipped");
    stats_.invalid += 1;
    return;
  }
  // A road runs along each line and round each ring, cut at the 180th
  // meridian; an outline is drawn round each polygon and each line that
  // comes back to its start.
  std::vector<Line> lines;
  if (IsOutline(rule->kind)) {
    std::vector<Polygon> rings;
    for (const Line& line : parts.lines) {
      if (!IsClosed(line)) {
        stats_.openOutlines += 1;
        continue;
      }
      // WithoutRepeats drops the closing vertex, since a Polygon keeps its rings without it.
      for (Polygon& piece : SplitAtDateline(Polygon{WithoutRepeats(line, true), {}})) {
        rings.push_back(std::move(piece));
      }
    }
    polygons.insert(polygons.begin(), std::make_move_iterator(rings.begin()),
                    std::make_move_iterator(rings.end()));
  } else {
    const auto cut = [&](const Line& line) {
      for (Line& piece : SplitAtDateline(line)) lines.push_back(std::move(piece));
    };
    for (const Line& line : parts.lines) cut(line);
    for (const Polygon& polygon : parts.polygons) {
      // Polygon rings lack their closing vertex, so without ClosedLine the road would stop one
      // side short of its start.
      cut(ClosedLine(polygon.outer));
      for (const Line& hole : polygon.holes) cut(ClosedLine(hole));
    }
    // WriteParts draws the polygons it gets as outlines; left in place, these would be written a
    // second time, as outlines of a road kind.
    polygons.clear();
  }
  RoadStyle style;
  style.kind = rule->kind;
  style.typeCode = rule->typeCode;
  if (!IsOutline(rule->kind)) {
    const ChosenWidth width = ChooseWidth(rule->width, lookup);
    style.widthMetres = width.metres;
    // The source's number is the index here, and Table prints the three counts in that same order.
    // Outlines have no width and leave them alone.
    stats_.widthSources[static_cast<int>(width.source)] += 1;
    if (width.unreadable) stats_.unreadableWidths += 1;
  }
  // WriteParts reports nothing back, so the writer's block count before and after shows whether
  // anything was drawn. A feature that lies outside the box, or is reduced to too few vertices,
  // adds no block and counts as outside.
  const long before = writer_->blocks();
  WriteParts(style, matched + ", feature " + std::to_string(view.id), lines, polygons);
  if (writer_->blocks() == before) {
    stats_.outside += 1;
    return;
  }
  stats_.kinds[static_cast<int>(rule->kind)].features += 1;
}

// Clips first and simplifies after, so the points where the box cuts a line are among those
// Simplify works on.
void Importer::WriteParts(const RoadStyle& style, const std::string& note,
                          const std::vector<Line>& lines, std::vector<Polygon>& polygons) {
  const auto count = [&](FeatureKind k) { stats_.kinds[static_cast<int>(k)].blocks += 1; };
  for (const Line& line : lines) {
    std::vector<Line> pieces = box_ ? ClipLine(line, *box_) : std::vector<Line>{line};
    for (const Line& piece : pieces) {
      Line kept = WithoutRepeats(piece, false);
      if (options_.simplify > 0) kept = Simplify(kept, options_.simplify, false);
      // A piece whose vertices all coincide has shrunk to one by now, and a road needs two.
      if (kept.size() < 2) continue;
      writer_->WriteRoad(style, note, kept);
      count(style.kind);
    }
  }
  const auto outline = [&](FeatureKind k, const Line& ring) {
    const Line kept = Simplify(WithoutRepeats(ring, true), options_.simplify, true);
    // Fewer than three vertices enclose nothing, so such a ring is dropped without a block.
    if (kept.size() < 3) return;
    writer_->WriteOutline(k, note, kept);
    count(k);
  };
  for (Polygon& polygon : polygons) {
    std::vector<Polygon> clipped;
    if (box_) {
      clipped = ClipPolygon(polygon, *box_);
    } else {
      // Without a box the polygon is moved out, so the caller's polygons are used up after this
      // call.
      clipped.push_back(std::move(polygon));
    }
    for (const Polygon& part : clipped) {
      outline(style.kind, part.outer);
      // A hole gets a block of its own under the other kind: a lake with two islands adds one lake
      // block and two island blocks, yet its feature counts once, as a lake.
      for (const Line& hole : part.holes) outline(HoleKind(style.kind), hole);
    }
  }
}

// After each dataset: a layer whose vertices lie mostly beyond the globe is
// in another coordinate system than the one it was read in.
void Importer::CheckCoordinateSystems() {
  for (const auto& [layer, vertices] : stats_.layerVertices) {
    // Warns only above one half: of 10 vertices, 5 beyond the globe pass and 6 do not. A layer
    // without vertices gives 0 <= 0 and passes.
    if (vertices.beyondTheGlobe * 2 <= vertices.all) continue;
    // Kept for the end of Run, where it decides the advice given when no feature was written.
    wrongSystem_ = true;
    const std::string system =
        options_.sourceSrs.empty()
            ? "the layer's coordinate system is probably wrong; give the data's own with "
              "--s-srs (for example --s-srs EPSG:25832)"
            : "--s-srs " + options_.sourceSrs +
                  " is probably not the data's coordinate system; give the data's own";
    Warn(dataset_ + ": layer " + layer,
         std::to_string(vertices.beyondTheGlobe) + " of " +
             CountOf(vertices.all, "vertex", "vertices") +
             " lie beyond the globe in WGS84 longitude and latitude: " + system);
  }
  // Emptied because the next dataset may have a layer of the same name, whose vertices would
  // otherwise be added to these.
  stats_.layerVertices.clear();
}

void Importer::ShowStats(const std::string& output) {
  const long skipped = stats_.Skipped();
  Say("import: " + CountOf(stats_.read, "feature", "features") + " read, " +
      std::to_string(stats_.Written()) + " written as " +
      CountOf(stats_.Blocks(), "block", "blocks") + " to " + output + ", " +
      std::to_string(skipped) + " skipped" +
      (options_.stats || skipped == 0 ? "" : " (--stats tells which)"));
  // --quiet wins over --stats.
  if (!options_.stats || options_.quiet) return;
  char deviation[32];
  std::snprintf(deviation, sizeof deviation, "%.4f", writer_->largestDeviation());
  // Goes straight to the console, because Report would escape the table's line breaks; Table has
  // already escaped the values.
  console_.Diagnostic(stats_.Table() + "  vertices: " + std::to_string(writer_->vertices()) +
                      "; the largest distance of a converted vertex from its input: " +
                      deviation + " m");
}

// Returns the exit status. SourceError, FileError, MappingError and StrictStop become a message
// and a status in the phase where they arise; exceptions of other types pass on to the caller.
int Importer::Run() {
  const ImportOptions& o = options_;
  if (o.datasets.empty()) {
    Report("import: no dataset given (traxgen import --help)");
    return platform::kExitUsage;
  }
  if (!o.bbox.empty()) {
    box_ = ParseBox(o.bbox);
    if (!box_) {
      Report("import: --bbox " + o.bbox +
             ": give W,S,E,N in degrees, west below east and south below north, within "
             "-180..180 and -90..90");
      return platform::kExitUsage;
    }
  }
  // The negated comparison also refuses NaN; infinity needs the second test.
  if (!(o.simplify >= 0) || !std::isfinite(o.simplify)) {
    Report("import: --simplify takes metres, 0 or more");
    return platform::kExitUsage;
  }
  for (const std::string& option : o.openOptions) {
    // NAME= with an empty value passes, =VALUE does not. An empty option fails the first test, so
    // front() is not reached for it.
    if (option.find('=') == std::string::npos || option.front() == '=') {
      Report("import: --oo " + option + ": give an open option of GDAL as NAME=VALUE, such as "
             "--oo X_POSSIBLE_NAMES=lon");
      return platform::kExitUsage;
    }
  }
  try {
    if (o.mapping.empty()) {
      mapping_ = DefaultMapping();
    } else {
      platform::FileLineReader reader(o.mapping);
      // The text keeps one newline after each line, so that the line number of a MappingError fits
      // the file.
      std::string text, line;
      while (reader.ReadLine(line)) text.append(line).append("\n");
      mapping_ = ReadMapping(text, o.mapping);
    }
  } catch (const platform::FileError& e) {
    Report(e.what());
    return platform::kExitFileError;
  } catch (const MappingError& e) {
    Report(o.mapping + ":" + std::to_string(e.line()) + ": " + e.what());
    return platform::kExitUsage;
  }

  if (!o.nodeLocations.empty() && o.nodeLocations != "memory" && o.nodeLocations != "file") {
    Report("import: --node-locations takes memory or file");
    return platform::kExitUsage;
  }
  // The source is given the box too; the cutting at its edge is still done in WriteParts.
  SourceOptions sourceOptions{o.layers, o.where, o.sourceSrs, box_, o.nodeLocations,
                              o.openOptions};
  // Reads dataset_ when a warning is raised, not now, so dataset_ has to name the current dataset
  // before each call into a source.
  context_.warn = [&](const std::string& warning) { Warn(dataset_, warning); };
  context_.progress = o.quiet ? nullptr : &console_;
  std::vector<std::unique_ptr<FeatureSource>> sources;
  try {
    std::vector<std::string> layerNames;
    for (const std::string& path : o.datasets) {
      dataset_ = path;
      sources.push_back(OpenFeatureSource(path, sourceOptions, context_));
      for (std::string& name : sources.back()->LayerNames()) layerNames.push_back(name);
      if (o.verbose) {
        for (const std::string& layer : sources.back()->LayerDescriptions()) {
          Report(path + ": layer " + layer);
        }
      }
    }
    // The names of all datasets are gathered first, so a --layer is accepted if just one of them
    // has it.
    for (const std::string& layer : o.layers) {
      if (std::find(layerNames.begin(), layerNames.end(), layer) == layerNames.end()) {
        std::string known;
        for (const std::string& name : layerNames) known += (known.empty() ? "" : ", ") + name;
        throw SourceError(platform::kExitUsage, "--layer " + layer + ": no dataset has this layer (its "
                                  "layers: " + known + ")");
      }
    }
    // Layers left out (without geometry, or without the fields of --where)
    // are noted, layers of a dataset left out for one reason together; when
    // no layer is left to read, they are the error.
    bool anyRead = false;
    // One dataset with a layer to read is enough to make the layers left out elsewhere mere notes.
    for (const auto& source : sources) anyRead = anyRead || !source->LayerDescriptions().empty();
    int leftOutStatus = 0;
    for (std::size_t k = 0; k < sources.size(); ++k) {
      std::vector<LeftOutLayer> left = sources[k]->LeftOut();
      while (!left.empty()) {
        // A copy, because erase_if below moves and removes the elements that a reference to
        // front() would point at.
        const LeftOutLayer first = left.front();
        std::string names;
        long count = 0;
        // The predicate also joins the names while it picks them out: layers x, y, z with reasons
        // A, B, A give "x, z" in the first round and "y" in the second. Each round removes at
        // least the first entry, so the loop ends.
        std::erase_if(left, [&](const LeftOutLayer& l) {
          if (l.reason != first.reason) return false;
          names += (count++ == 0 ? "" : ", ") + l.layer;
          return true;
        });
        const std::string where =
            o.datasets[k] + ": " + (count == 1 ? "layer " : "layers ") + names + ": ";
        if (anyRead) {
          // Say, not Warn: a note must not count towards --strict.
          Say(where + "note: left out, " + first.reason);
        } else {
          Report(where + first.reason);
          // With several reasons the highest status becomes the exit status.
          leftOutStatus = std::max(leftOutStatus, first.status);
        }
      }
    }
    if (leftOutStatus != 0) return leftOutStatus;
    // Warnings raised while opening stop a strict run here, before an output is created.
    CheckStrict();
  } catch (const SourceError& e) {
    Report(e.what());
    return e.status();
  } catch (const StrictStop&) {
    return platform::kExitBadInput;
  }

  // The source is written to a partial file beside the output and renamed
  // over it when complete.
  const bool toStdout = o.output == "-";
  const std::string output = o.output.empty() ? DefaultOutputName(o.datasets.front()) : o.output;
  std::unique_ptr<platform::PartialFile> partial;
  std::unique_ptr<platform::FileLineWriter> file;
  try {
    if (!toStdout) {
      // Checked before --force is looked at, so that even with it the output cannot replace a
      // dataset being read.
      for (const std::string& dataset : o.datasets) {
        if (platform::SamePath(dataset, output)) {
          throw platform::FileError(output, "is one of the datasets");
        }
      }
      if (platform::PathExists(output) && !o.force) {
        throw platform::FileError(output, "exists already; nothing was written (give --force to "
                                          "replace it)");
      }
      // Without --force a directory is refused above as existing; with it, this test is the one
      // that stops the run.
      if (platform::IsDirectory(output)) throw platform::FileError(output, "is a directory");
      partial = std::make_unique<platform::PartialFile>(output);
      file = partial->Writer();
    } else {
      file = std::make_unique<platform::FileLineWriter>(STDOUT_FILENO, "<stdout>");
    }
  } catch (const platform::FileError& e) {
    Report(e.what());
    return platform::kExitFileError;
  }
  const std::string shownOutput = toStdout ? "<stdout>" : output;
  const auto fail = [&](int status) {
    // The writer came from the partial file, so it is released first. fail is called where no
    // Commit has succeeded, so a file already at the output path stays as it was.
    file.reset();
    partial.reset();
    return status;
  };

  SourceWriter writer(*file);
  writer_ = &writer;
  context_.scratchBeside = toStdout ? std::string("TEMP.TMP") : output;
  try {
    std::vector<std::string> head = {
        "SCASM source for traxgen, written by traxgen import " TRAXGEN_VERSION,
        "from " + CountOf(static_cast<long>(o.datasets.size()), "dataset", "datasets") + ":"};
    for (const std::string& dataset : o.datasets) head.push_back("  " + dataset);
    head.push_back("mapping: " + (o.mapping.empty() ? std::string("built in (traxgen import "
                                                                  "--print-mapping)")
                                                    : o.mapping));
    // The options that shape the content are repeated in the head, so that the source tells how it
    // was made. The tolerance is shown with two decimals: 2.5 becomes 2.50.
    std::string filters;
    for (const std::string& layer : o.layers) filters += " --layer " + layer;
    if (!o.where.empty()) filters += " --where \"" + o.where + "\"";
    if (!o.bbox.empty()) filters += " --bbox " + o.bbox;
    if (o.simplify > 0) filters += " --simplify " + CentimetreText(o.simplify);
    if (!o.sourceSrs.empty()) filters += " --s-srs " + o.sourceSrs;
    for (const std::string& option : o.openOptions) filters += " --oo " + option;
    if (!filters.empty()) head.push_back("options:" + filters);
    head.push_back("one block for each line or ring: the feature's kind and tag, a RefPoint at");
    head.push_back("its first vertex, then metres east and north of it to the centimetre");
    writer.WriteHead(head);
    for (std::size_t k = 0; k < sources.size(); ++k) {
      // Opening left dataset_ at the last dataset; messages must name the one now being read.
      dataset_ = o.datasets[k];
      sources[k]->ForEachFeature([&](FeatureView& view) {
        Feature(view);
        // Checked inside the callback, so a warning about one feature stops the run before the
        // next is converted.
        CheckStrict();
      });
      // Comes before the strict check, as its own warnings count too.
      CheckCoordinateSystems();
      CheckStrict();
    }
    // Closed first, so that a finished file is what gets renamed over the output.
    file->Close();
    // With --strict a source without features is no source: a file it would
    // replace stays as it is.
    if (partial && !(o.strict && stats_.Written() == 0)) {
      partial->Commit(platform::PartialFile::Naming::kReplace);
    }
  } catch (const SourceError& e) {
    Report(e.what());
    return fail(e.status());
  } catch (const platform::FileError& e) {
    Report(e.what());
    return fail(platform::kExitFileError);
  } catch (const StrictStop&) {
    Report("import: stopped at the first warning (--strict); nothing was written");
    return fail(platform::kExitBadInput);
  }

  ShowStats(shownOutput);
  if (stats_.Written() == 0) {
    std::string counts = CountOf(stats_.read, "feature", "features") + " read";
    if (const std::string skipped = stats_.SkippedCounts(); !skipped.empty()) {
      counts += ", " + skipped;
    }
    const std::string advice =
        wrongSystem_ ? "give the data's coordinate system with --s-srs (see above)"
                     : "check --where, --bbox and the mapping (traxgen import --print-mapping)";
    // With --strict this is a failure and the partial file is given up. Otherwise the output
    // already stands, holding just its head, and the run succeeds with a warning.
    if (o.strict) {
      Warn("import", "no feature to write (" + counts + "); " + advice +
                         "; nothing was written (--strict)");
      return fail(platform::kExitBadInput);
    }
    Warn("import", shownOutput + " holds no feature (" + counts + "); " + advice);
  }
  return platform::kExitSuccess;
}

}  // namespace

// --print-mapping is answered before the other options are checked, so it needs no dataset.
int RunImport(platform::Console& console, const ImportOptions& options) {
  if (options.printMapping) {
    console.Print(DefaultMappingText(), false);
    return platform::kExitSuccess;
  }
  Importer importer(console, options);
  return importer.Run();
}

}  // namespace traxgen::import
