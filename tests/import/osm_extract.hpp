// OpenStreetMap extracts for the import tests, written through libosmium in
// the test itself: as .osm.pbf, or as .osm XML, by the file's name.
#pragma once

#include <osmium/builder/osm_object_builder.hpp>
#include <osmium/io/pbf_output.hpp>
#include <osmium/io/xml_output.hpp>
#include <osmium/memory/buffer.hpp>

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace traxgen::testing {

using OsmTags = std::vector<std::pair<std::string, std::string>>;

// Longitude comes first, as in osmium::Location. The default for tags lets an untagged node be
// written as {1, 8.54, 47.37}.
struct OsmNode {
  long long id;
  double lon, lat;
  OsmTags tags = {};
};

// A closed way repeats its first node at the end. The ids need not occur among the nodes of the
// extract, which is how a test makes one cut off at its edge.
struct OsmWay {
  long long id;
  std::vector<long long> nodes;
  OsmTags tags = {};
};

struct OsmMember {
  char type;  // 'n', 'w' or 'r'
  long long ref;
  std::string role;
};

struct OsmRelation {
  long long id;
  std::vector<OsmMember> members;
  OsmTags tags = {};
};

struct OsmExtract {
  std::vector<OsmNode> nodes;
  std::vector<OsmWay> ways;
  std::vector<OsmRelation> relations;
};

// Appends the tag list as a part of the object parent is building. Call it while parent is open
// and no other list builder is: both would write at the end of the same buffer.
inline void AddTags(osmium::memory::Buffer& buffer, osmium::builder::Builder& parent,
                    const OsmTags& tags) {
  osmium::builder::TagListBuilder builder(buffer, &parent);
  for (const auto& [key, value] : tags) builder.add_tag(key, value);
}

// Writes the extract to path; the objects in the order given (nodes, ways,
// relations, as extracts hold them).
inline void WriteOsm(const std::string& path, const OsmExtract& extract) {
  // Starts at one mebibyte and grows, so larger extracts do not run out of room.
  osmium::memory::Buffer buffer(1024 * 1024, osmium::memory::Buffer::auto_grow::yes);
  for (const OsmNode& n : extract.nodes) {
    {
      // The inner block ends the builder before commit: its destructor pads the object to the
      // alignment the buffer needs. The same holds for ways and relations below.
      osmium::builder::NodeBuilder builder(buffer);
      builder.set_id(n.id).set_version(1).set_visible(true).set_location(
          osmium::Location(n.lon, n.lat));
      // The user name is stored ahead of the lists, so it has to be set before the tags are added.
      builder.set_user("");
      AddTags(buffer, builder, n.tags);
    }
    buffer.commit();
  }
  for (const OsmWay& w : extract.ways) {
    {
      osmium::builder::WayBuilder builder(buffer);
      builder.set_id(w.id).set_version(1).set_visible(true);
      builder.set_user("");
      {
        // A way holds node ids without positions. The block closes this list before AddTags opens
        // the next one.
        osmium::builder::WayNodeListBuilder nodes(buffer, &builder);
        for (const long long ref : w.nodes) nodes.add_node_ref(ref);
      }
      AddTags(buffer, builder, w.tags);
    }
    buffer.commit();
  }
  for (const OsmRelation& r : extract.relations) {
    {
      osmium::builder::RelationBuilder builder(buffer);
      builder.set_id(r.id).set_version(1).set_visible(true);
      builder.set_user("");
      {
        osmium::builder::RelationMemberListBuilder members(buffer, &builder);
        for (const OsmMember& m : r.members) {
          members.add_member(osmium::char_to_item_type(m.type), m.ref, m.role);
        }
      }
      AddTags(buffer, builder, r.tags);
    }
    buffer.commit();
  }
  osmium::io::Header header;
  header.set("generator", "traxgen test");
  // The suffix of path selects the format, and an existing file is replaced.
  osmium::io::Writer writer(path, header, osmium::io::overwrite::allow);
  writer(std::move(buffer));
  // Closing waits for the output to be finished and throws if writing failed; the destructor alone
  // would swallow that error.
  writer.close();
}

// A lake with an island (a multipolygon of two untagged ways), roads, a
// river, a footway, a tagged node, and a pond drawn as one closed way.
inline OsmExtract LakeExtract() {
  OsmExtract e;
  e.nodes = {{1, 8.5400, 47.3700}, {2, 8.5500, 47.3700}, {3, 8.5500, 47.3750},
             {4, 8.5400, 47.3750}, {5, 8.5440, 47.3720}, {6, 8.5460, 47.3720},
             {7, 8.5460, 47.3730}, {10, 8.5300, 47.3650}, {11, 8.5400, 47.3660},
             {12, 8.5600, 47.3680}, {13, 8.5300, 47.3640}, {14, 8.5500, 47.3630},
             {15, 8.5600, 47.3630, {{"highway", "traffic_signals"}}},
             {16, 8.5700, 47.3700, {{"created_by", "JOSM"}}},
             {20, 8.5800, 47.3800}, {21, 8.5810, 47.3800}, {22, 8.5810, 47.3810}};
  // The ids ascend, as readers of sorted extracts require. Ways 204 and 205 go round the same
  // three nodes in opposite directions, so the tags alone make one a lake and the other a road.
  e.ways = {{100, {1, 2, 3, 4, 1}},
            {101, {5, 6, 7, 5}},
            {200, {10, 11, 12}, {{"highway", "primary"}, {"lanes", "4"}, {"name", "Lakeside Road"}}},
            {201, {13, 14}, {{"highway", "footway"}}},
            {202, {13, 10}, {{"waterway", "river"}, {"width", "92'"}}},
            {203, {14, 15}, {{"highway", "service"}, {"surface", "gravel"}}},
            {204, {20, 21, 22, 20}, {{"natural", "water"}}},
            {205, {20, 22, 21, 20}, {{"highway", "residential"}}}};
  e.relations = {{300,
                  {{'w', 100, "outer"}, {'w', 101, "inner"}},
                  {{"type", "multipolygon"}, {"natural", "water"}}}};
  return e;
}

}  // namespace traxgen::testing
