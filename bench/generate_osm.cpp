// Writes a synthetic OpenStreetMap extract for the import benchmark: WAYS
// ways of NODES nodes each, wandering in steps of about 30 m over a square
// of 0.5 degree near 47 N 8 E, tagged with a cycle of highway values (some
// of which the built-in mapping skips), some with lanes or width; every
// 50th way a small lake, a closed ring tagged natural=water, and every
// 500th pair of lakes a multipolygon of a lake with an island. As OSM XML,
// or as PBF (through libosmium) when FILE ends in .pbf.
//
// usage: traxgen_generate_osm FILE WAYS [NODES] [SEED]
#include <osmium/builder/osm_object_builder.hpp>
#include <osmium/io/pbf_output.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Random {
  std::uint64_t state;
  double Next() {  // 0..1
    state = state * 6364136223846793005u + 1442695040888963407u;
    return static_cast<double>(state >> 11) / 9007199254740992.0;
  }
};

constexpr const char* kHighways[] = {"primary", "secondary", "residential", "service",
                                     "footway", "tertiary",  "track",       "motorway"};
constexpr long kLakeEvery = 50;
constexpr long kMultipolygonEvery = 500;  // lakes: this one the outer, the next the island

struct Tag {
  std::string key, value;
};

// The tags of way w (counted from 0).
std::vector<Tag> WayTags(long w) {
  if (w % kLakeEvery == kLakeEvery - 1) {
    const long lake = w / kLakeEvery;
    if (lake % kMultipolygonEvery < 2) return {};  // a ring of a multipolygon
    return {{"natural", "water"}};
  }
  std::vector<Tag> tags = {{"highway", kHighways[w % 8]}};
  if (w % 5 == 0) tags.push_back({"lanes", std::to_string(1 + w % 4)});
  if (w % 7 == 0) tags.push_back({"width", std::to_string(6 + w % 9) + " m"});
  return tags;
}

// The lon, lat of the nodes of way w; centre is that of the last lake.
std::vector<std::pair<double, double>> WayNodes(long w, long nodes, Random& random,
                                                std::pair<double, double>& centre) {
  std::vector<std::pair<double, double>> points;
  double lon = 8.0 + random.Next() * 0.5, lat = 47.0 + random.Next() * 0.5;
  const bool ring = w % kLakeEvery == kLakeEvery - 1;
  const long lake = w / kLakeEvery;
  // An island lies in the lake before it, a third of its size.
  const bool island = ring && lake % kMultipolygonEvery == 1;
  if (ring && !island) centre = {lon, lat};
  const double radius = island ? 0.0005 : 0.0015;
  for (long n = 0; n < nodes; ++n) {
    if (ring) {
      const double angle = 2 * M_PI * static_cast<double>(n) / static_cast<double>(nodes);
      const double cx = island ? centre.first : lon, cy = island ? centre.second : lat;
      points.push_back({cx + radius * std::cos(angle), cy + radius * 0.7 * std::sin(angle)});
      continue;
    }
    points.push_back({lon, lat});
    lon += (random.Next() - 0.5) * 0.0008;
    lat += (random.Next() - 0.5) * 0.0005;
  }
  return points;
}

int WriteXml(const char* path, long ways, long nodes, Random& random) {
  std::FILE* out = std::fopen(path, "w");
  if (!out) {
    std::perror(path);
    return 3;
  }
  std::fprintf(out, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<osm version=\"0.6\" generator=\"traxgen_generate_osm\">\n");
  long id = 0;
  std::pair<double, double> centre;
  for (long w = 0; w < ways; ++w) {
    for (const auto& [lon, lat] : WayNodes(w, nodes, random, centre)) {
      std::fprintf(out, "  <node id=\"%ld\" lat=\"%.7f\" lon=\"%.7f\"/>\n", ++id, lat, lon);
    }
  }
  for (long w = 0; w < ways; ++w) {
    std::fprintf(out, "  <way id=\"%ld\">", w + 1);
    for (long n = 0; n < nodes; ++n) std::fprintf(out, "<nd ref=\"%ld\"/>", w * nodes + n + 1);
    if (w % kLakeEvery == kLakeEvery - 1) std::fprintf(out, "<nd ref=\"%ld\"/>", w * nodes + 1);
    for (const Tag& t : WayTags(w)) {
      std::fprintf(out, "<tag k=\"%s\" v=\"%s\"/>", t.key.c_str(), t.value.c_str());
    }
    std::fprintf(out, "</way>\n");
  }
  for (long w = kLakeEvery - 1; w + kLakeEvery < ways; w += kLakeEvery * kMultipolygonEvery) {
    std::fprintf(out, "  <relation id=\"%ld\"><member type=\"way\" ref=\"%ld\" role=\"outer\"/>"
                      "<member type=\"way\" ref=\"%ld\" role=\"inner\"/>"
                      "<tag k=\"type\" v=\"multipolygon\"/><tag k=\"natural\" v=\"water\"/>"
                      "</relation>\n", w + 1, w + 1, w + kLakeEvery + 1);
  }
  std::fprintf(out, "</osm>\n");
  return std::fclose(out) == 0 ? 0 : 3;
}

void AddTags(osmium::memory::Buffer& buffer, osmium::builder::Builder& parent,
             const std::vector<Tag>& tags) {
  osmium::builder::TagListBuilder builder(buffer, &parent);
  for (const Tag& t : tags) builder.add_tag(t.key, t.value);
}

int WritePbf(const char* path, long ways, long nodes, Random& random) {
  osmium::io::Header header;
  header.set("generator", "traxgen_generate_osm");
  osmium::io::Writer writer(path, header, osmium::io::overwrite::allow);
  constexpr std::size_t kBufferSize = 16 * 1024 * 1024;
  osmium::memory::Buffer buffer(kBufferSize);
  const auto flush = [&] {
    if (buffer.committed() > kBufferSize - 64 * 1024) {
      writer(std::move(buffer));
      buffer = osmium::memory::Buffer(kBufferSize);
    }
  };
  long id = 0;
  std::pair<double, double> centre;
  for (long w = 0; w < ways; ++w) {
    for (const auto& [lon, lat] : WayNodes(w, nodes, random, centre)) {
      {
        osmium::builder::NodeBuilder node(buffer);
        node.set_id(++id).set_version(1).set_visible(true).set_location(osmium::Location(lon, lat));
        node.set_user("");
      }
      buffer.commit();
      flush();
    }
  }
  for (long w = 0; w < ways; ++w) {
    {
      osmium::builder::WayBuilder way(buffer);
      way.set_id(w + 1).set_version(1).set_visible(true);
      way.set_user("");
      {
        osmium::builder::WayNodeListBuilder refs(buffer, &way);
        for (long n = 0; n < nodes; ++n) refs.add_node_ref(w * nodes + n + 1);
        if (w % kLakeEvery == kLakeEvery - 1) refs.add_node_ref(w * nodes + 1);
      }
      AddTags(buffer, way, WayTags(w));
    }
    buffer.commit();
    flush();
  }
  for (long w = kLakeEvery - 1; w + kLakeEvery < ways; w += kLakeEvery * kMultipolygonEvery) {
    {
      osmium::builder::RelationBuilder relation(buffer);
      relation.set_id(w + 1).set_version(1).set_visible(true);
      relation.set_user("");
      {
        osmium::builder::RelationMemberListBuilder members(buffer, &relation);
        members.add_member(osmium::item_type::way, w + 1, "outer");
        members.add_member(osmium::item_type::way, w + kLakeEvery + 1, "inner");
      }
      AddTags(buffer, relation, {{"type", "multipolygon"}, {"natural", "water"}});
    }
    buffer.commit();
    flush();
  }
  writer(std::move(buffer));
  writer.close();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s FILE WAYS [NODES] [SEED]\n", argv[0]);
    return 2;
  }
  const long ways = std::atol(argv[2]);
  const long nodes = argc > 3 ? std::atol(argv[3]) : 10;
  Random random{argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 1};
  const std::string path = argv[1];
  if (path.size() > 4 && path.compare(path.size() - 4, 4, ".pbf") == 0) {
    return WritePbf(argv[1], ways, nodes, random);
  }
  return WriteXml(argv[1], ways, nodes, random);
}
