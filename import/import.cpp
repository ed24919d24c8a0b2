#include "import/import.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>

#include "import/feature_width.hpp"
#include "import/feature_source.hpp"
#include "import/geometry_parts.hpp"
#include "import/local_metres.hpp"
#include "import/mapping.hpp"
#include "import/source_writer.hpp"
#include "platform/exit_status.hpp"
#include "platform/file_system.hpp"
#include "platform/partial_file.hpp"
#include "platform/line_writer.hpp"

namespace traxgen::import {

namespace {

// Distinct skipped values counted one by one; the rest together.
constexpr std::size_t kMostSkippedValues = 500;

// --strict turned a warning into an error.
struct StrictStop {};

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
  if (p != end) return std::nullopt;
  const Box box{v[0], v[1], v[2], v[3]};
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
  if (ending == ".pbf" || ending == ".bz2" || ending == ".gz") {
    if (name.extension() == ".osm") name.replace_extension();
  }
  return name.string().empty() ? "import.sca" : name.string() + ".sca";
}

// The holes of an outline are outlines of the other kind: a lake's islands,
// an island's lakes.
FeatureKind HoleKind(FeatureKind kind) {
  if (kind == FeatureKind::kLake) return FeatureKind::kIsland;
  if (kind == FeatureKind::kIsland) return FeatureKind::kLake;
  return kind;
}

struct KindCount {
  long features = 0;
  long blocks = 0;
};

struct ImportStats {
  long read = 0;
  std::array<KindCount, kFeatureKindCount> kinds{};
  std::map<std::string, long> skipped;  // by "attribute=value", "no rule"
  long points = 0, empty = 0, invalid = 0, outside = 0, openOutlines = 0;
  std::array<long, 3> widthSources{};  // by WidthSource
  long unreadableWidths = 0;

  void Skip(const std::string& value) {
    if (skipped.size() < kMostSkippedValues || skipped.count(value)) {
      skipped[value] += 1;
    } else {
      skipped["(other values)"] += 1;
    }
  }
  long Written() const {
    long n = 0;
    for (const KindCount& k : kinds) n += k.features;
    return n;
  }
  long Skipped() const {
    long n = points + empty + invalid + outside + openOutlines;
    for (const auto& [value, count] : skipped) n += count;
    return n;
  }
};

class Importer {
 public:
  Importer(platform::Console& console, const ImportOptions& options)
      : console_(console), options_(options) {}
  int Run();

 private:
  void Say(const std::string& text) {
    if (!options_.quiet) console_.Diagnostic("traxgen: " + text);
  }
  void Warn(const std::string& where, const std::string& message) {
    console_.Diagnostic("traxgen: " + where + ": warning: " + message);
    warnings_ += 1;
  }
  // After every feature: with --strict the first warning ends the run.
  void CheckStrict() {
    if (options_.strict && warnings_ > 0) throw StrictStop{};
  }
  void Feature(FeatureView& view);
  void WriteParts(FeatureKind kind, const RoadStyle& style, const std::string& note,
                  GeometryParts& parts);
  void ShowStats(const std::string& output);

  platform::Console& console_;
  const ImportOptions& options_;
  Mapping mapping_;
  std::optional<Box> box_;
  std::string dataset_;  // the dataset being read, for messages
  SourceContext context_;
  SourceWriter* writer_ = nullptr;
  ImportStats stats_;
  long warnings_ = 0;
};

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
  const AttributeLookup& lookup = *view.attributes;
  std::string matched;
  const MappingRule* rule = FindRule(mapping_, lookup, matched);
  if (!rule) return stats_.Skip("no rule");
  if (rule->kind == FeatureKind::kSkip) return stats_.Skip(matched);

  GeometryParts& parts = *view.parts;
  if (parts.lines.empty() && parts.polygons.empty()) {
    (parts.points > 0 ? stats_.points : stats_.empty) += 1;
    return;
  }
  std::string reason = InvalidReason(parts);
  if (reason.empty() &&
      std::any_of(parts.polygons.begin(), parts.polygons.end(), RingsCross)) {
    reason = "its rings cross themselves or each other";
  }
  if (!reason.empty()) {
    Warn(where, "invalid geometry: " + reason + "; skipped");
    stats_.invalid += 1;
    return;
  }
  RoadStyle style;
  style.kind = rule->kind;
  style.typeCode = rule->typeCode;
  if (!IsOutline(rule->kind)) {
    const ChosenWidth width = ChooseWidth(rule->width, lookup);
    style.widthMetres = width.metres;
    stats_.widthSources[static_cast<int>(width.source)] += 1;
    if (width.unreadable) stats_.unreadableWidths += 1;
  }
  const long before = writer_->blocks();
  WriteParts(rule->kind, style, matched + ", feature " + std::to_string(view.id), parts);
  if (writer_->blocks() == before) {
    stats_.outside += 1;
    return;
  }
  stats_.kinds[static_cast<int>(rule->kind)].features += 1;
}

void Importer::WriteParts(FeatureKind kind, const RoadStyle& style, const std::string& note,
                          GeometryParts& parts) {
  const auto count = [&](FeatureKind k) { stats_.kinds[static_cast<int>(k)].blocks += 1; };
  const auto piece = [&](const Line& line) {
    Line kept = WithoutRepeats(line, false);
    if (options_.simplify > 0) kept = Simplify(kept, options_.simplify, false);
    if (kept.size() < 2) return;
    writer_->WriteRoad(style, note, kept);
    count(style.kind);
  };
  const auto road = [&](const Line& line) {
    if (!box_) return piece(line);
    for (const Line& clipped : ClipLine(line, *box_)) piece(clipped);
  };
  const auto outline = [&](FeatureKind k, const Line& ring) {
    const Line kept = Simplify(WithoutRepeats(ring, true), options_.simplify, true);
    if (kept.size() < 3) return;
    writer_->WriteOutline(k, note, kept);
    count(k);
  };
  std::vector<Polygon> polygons;
  for (Polygon& polygon : parts.polygons) {
    if (!box_) {
      polygons.push_back(std::move(polygon));
      continue;
    }
    for (Polygon& clipped : ClipPolygon(polygon, *box_)) polygons.push_back(std::move(clipped));
  }
  if (!IsOutline(kind)) {
    for (const Line& line : parts.lines) road(line);
    // A polygon drawn as a road runs round each ring back to its start.
    for (const Polygon& polygon : polygons) {
      std::vector<const Line*> rings = {&polygon.outer};
      for (const Line& hole : polygon.holes) rings.push_back(&hole);
      for (const Line* ring : rings) {
        Line closed = *ring;
        closed.push_back(closed.front());
        road(closed);
      }
    }
    return;
  }
  for (const Line& line : parts.lines) {
    // A line is an outline only when it comes back to its start.
    const bool closed = line.size() > 3 && line.front().longitude == line.back().longitude &&
                        line.front().latitude == line.back().latitude;
    if (!closed) {
      stats_.openOutlines += 1;
      continue;
    }
    if (!box_) {
      outline(kind, line);
      continue;
    }
    for (const Polygon& clipped : ClipPolygon({WithoutRepeats(line, true), {}}, *box_)) {
      outline(kind, clipped.outer);
      for (const Line& hole : clipped.holes) outline(HoleKind(kind), hole);
    }
  }
  for (const Polygon& polygon : polygons) {
    outline(kind, polygon.outer);
    for (const Line& hole : polygon.holes) outline(HoleKind(kind), hole);
  }
}

void Importer::ShowStats(const std::string& output) {
  const long written = stats_.Written();
  const long skipped = stats_.Skipped();
  long blocks = 0;
  for (const KindCount& k : stats_.kinds) blocks += k.blocks;
  Say("import: " + std::to_string(stats_.read) + " features read, " + std::to_string(written) +
      " written as " + std::to_string(blocks) + " blocks to " + output + ", " +
      std::to_string(skipped) + " skipped" +
      (options_.stats || skipped == 0 ? "" : " (--stats tells which)"));
  if (!options_.stats || options_.quiet) return;
  std::ostringstream out;
  for (int k = 0; k < kFeatureKindCount; ++k) {
    const KindCount& c = stats_.kinds[k];
    if (static_cast<FeatureKind>(k) == FeatureKind::kSkip) continue;
    out << "  " << KindName(static_cast<FeatureKind>(k)) << ": " << c.features << " features, "
        << c.blocks << " blocks\n";
  }
  out << "  skipped:";
  for (const auto& [value, count] : stats_.skipped) out << " " << value << " " << count << ",";
  out << " points " << stats_.points << ", empty " << stats_.empty << ", invalid "
      << stats_.invalid << ", outside the box " << stats_.outside
      << ", open lines for outlines " << stats_.openOutlines << "\n";
  out << "  widths: " << stats_.widthSources[0] << " from the width field, "
      << stats_.widthSources[1] << " from lanes, " << stats_.widthSources[2]
      << " by the rule; " << stats_.unreadableWidths << " unreadable\n";
  char deviation[32];
  std::snprintf(deviation, sizeof deviation, "%.4f", writer_->largestDeviation());
  out << "  vertices: " << writer_->vertices() << "; the largest distance of a converted vertex "
      << "from its input: " << deviation << " m";
  console_.Diagnostic(out.str());
}

int Importer::Run() {
  const ImportOptions& o = options_;
  if (o.datasets.empty()) {
    console_.Diagnostic("traxgen: import: no dataset given (traxgen import --help)");
    return platform::kExitUsage;
  }
  if (!o.bbox.empty()) {
    box_ = ParseBox(o.bbox);
    if (!box_) {
      console_.Diagnostic("traxgen: import: --bbox " + o.bbox +
                          ": give W,S,E,N in degrees, west below east and south below north, "
                          "within -180..180 and -90..90");
      return platform::kExitUsage;
    }
  }
  if (!(o.simplify >= 0) || !std::isfinite(o.simplify)) {
    console_.Diagnostic("traxgen: import: --simplify takes metres, 0 or more");
    return platform::kExitUsage;
  }
  try {
    if (o.mapping.empty()) {
      mapping_ = DefaultMapping();
    } else {
      platform::FileLineReader reader(o.mapping);
      std::string text, line;
      while (reader.ReadLine(line)) text.append(line).append("\n");
      mapping_ = ReadMapping(text, o.mapping);
    }
  } catch (const platform::FileError& e) {
    console_.Diagnostic(std::string("traxgen: ") + e.what());
    return platform::kExitFileError;
  } catch (const MappingError& e) {
    console_.Diagnostic("traxgen: " + o.mapping + ":" + std::to_string(e.line()) + ": " +
                        e.what());
    return platform::kExitUsage;
  }

  if (!o.nodeLocations.empty() && o.nodeLocations != "memory" && o.nodeLocations != "file") {
    console_.Diagnostic("traxgen: import: --node-locations takes memory or file");
    return platform::kExitUsage;
  }
  SourceOptions sourceOptions{o.layers, o.where, o.sourceSrs, box_, o.nodeLocations};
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
          console_.Diagnostic("traxgen: " + path + ": layer " + layer);
        }
      }
    }
    for (const std::string& layer : o.layers) {
      if (std::find(layerNames.begin(), layerNames.end(), layer) == layerNames.end()) {
        std::string known;
        for (const std::string& name : layerNames) known += (known.empty() ? "" : ", ") + name;
        throw SourceError(platform::kExitUsage, "--layer " + layer + ": no dataset has this layer (its "
                                  "layers: " + known + ")");
      }
    }
    CheckStrict();
  } catch (const SourceError& e) {
    console_.Diagnostic(std::string("traxgen: ") + e.what());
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
      for (const std::string& dataset : o.datasets) {
        if (platform::SamePath(dataset, output)) {
          throw platform::FileError(output, "is one of the datasets");
        }
      }
      if (platform::PathExists(output) && !o.force) {
        throw platform::FileError(output, "exists already; nothing was written (give --force to "
                                          "replace it)");
      }
      if (platform::IsDirectory(output)) throw platform::FileError(output, "is a directory");
      partial = std::make_unique<platform::PartialFile>(output);
      file = partial->Writer();
    } else {
      file = std::make_unique<platform::FileLineWriter>(STDOUT_FILENO, "<stdout>");
    }
  } catch (const platform::FileError& e) {
    console_.Diagnostic(std::string("traxgen: ") + e.what());
    return platform::kExitFileError;
  }
  const std::string shownOutput = toStdout ? "<stdout>" : output;
  const auto fail = [&](int status) {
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
        "from " + std::to_string(o.datasets.size()) + " dataset(s):"};
    for (const std::string& dataset : o.datasets) head.push_back("  " + dataset);
    head.push_back("mapping: " + (o.mapping.empty() ? std::string("built in (traxgen import "
                                                                  "--print-mapping)")
                                                    : o.mapping));
    std::string filters;
    for (const std::string& layer : o.layers) filters += " --layer " + layer;
    if (!o.where.empty()) filters += " --where \"" + o.where + "\"";
    if (!o.bbox.empty()) filters += " --bbox " + o.bbox;
    if (o.simplify > 0) filters += " --simplify " + CentimetreText(o.simplify);
    if (!o.sourceSrs.empty()) filters += " --s-srs " + o.sourceSrs;
    if (!filters.empty()) head.push_back("options:" + filters);
    head.push_back("one block for each line or ring: the feature's kind and tag, a RefPoint at");
    head.push_back("its first vertex, then metres east and north of it to the centimetre");
    writer.WriteHead(head);
    for (std::size_t k = 0; k < sources.size(); ++k) {
      dataset_ = o.datasets[k];
      sources[k]->ForEachFeature([&](FeatureView& view) {
        Feature(view);
        CheckStrict();
      });
      CheckStrict();
    }
    file->Close();
    if (partial) partial->Commit(platform::PartialFile::Naming::kReplace);
  } catch (const SourceError& e) {
    console_.Diagnostic(std::string("traxgen: ") + e.what());
    return fail(e.status());
  } catch (const platform::FileError& e) {
    console_.Diagnostic(std::string("traxgen: ") + e.what());
    return fail(platform::kExitFileError);
  } catch (const StrictStop&) {
    console_.Diagnostic("traxgen: import: stopped at the first warning (--strict); nothing was "
                        "written");
    return fail(platform::kExitBadInput);
  }

  ShowStats(shownOutput);
  if (stats_.Written() == 0) {
    std::string counts = std::to_string(stats_.read) + " features read";
    if (!stats_.skipped.empty()) {
      counts += ", skipped by value:";
      for (const auto& [value, count] : stats_.skipped) {
        counts += " " + value + " " + std::to_string(count);
      }
    }
    Warn("import", "nothing was written (" + counts + "); check --where, --bbox and the "
                   "mapping (traxgen import --print-mapping)");
    if (o.strict) {
      if (partial) platform::RemoveFile(output);
      return platform::kExitBadInput;
    }
  }
  return platform::kExitSuccess;
}

}  // namespace

int RunImport(platform::Console& console, const ImportOptions& options) {
  if (options.printMapping) {
    console.Print(DefaultMappingText(), false);
    return platform::kExitSuccess;
  }
  Importer importer(console, options);
  return importer.Run();
}

}  // namespace traxgen::import
