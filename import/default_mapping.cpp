// The built-in rules for OpenStreetMap tags. Widths are the whole width of
// the way in metres; the terrain file holds 10 to 255 m, so narrower ways
// are drawn 10 m wide. The terrain file paints its roads on the ground, so
// ways in tunnels are left out.
#include "import/mapping.hpp"

namespace traxgen::import {

namespace {

constexpr std::string_view kDefaultMapping = R"([
  {"note": "route and waterway relations: their member ways are mapped one by one",
   "match": {"type": ["route", "waterway"]}, "kind": "skip"},
  {"note": "ways in tunnels: the terrain would draw them over the ground above; bridges stay",
   "match": {"tunnel": ["yes", "building_passage"]}, "kind": "skip"},
  {"note": "a waterway in a culvert runs under the road above it",
   "match": {"tunnel": "culvert", "waterway": "*"}, "kind": "skip"},
  {"match": {"highway": "motorway"}, "kind": "road", "type": 2, "width": 25},
  {"match": {"highway": "trunk"}, "kind": "road", "type": 2, "width": 20},
  {"match": {"highway": ["motorway_link", "trunk_link"]}, "kind": "road", "type": 2, "width": 8},
  {"match": {"highway": "primary"}, "kind": "road", "type": 3, "width": 14},
  {"match": {"highway": "secondary"}, "kind": "road", "type": 3, "width": 12},
  {"match": {"highway": "tertiary"}, "kind": "road", "type": 3, "width": 10},
  {"match": {"highway": ["primary_link", "secondary_link", "tertiary_link"]},
   "kind": "road", "type": 3, "width": 8},
  {"match": {"highway": ["unclassified", "residential", "living_street"]},
   "kind": "road", "type": 4, "width": 8},
  {"match": {"highway": "service"}, "kind": "road", "type": 4, "width": 5},
  {"match": {"waterway": "river"}, "kind": "river", "width": 20},
  {"match": {"waterway": "canal"}, "kind": "river", "width": 15},
  {"note": "land on the left, as OpenStreetMap draws it",
   "match": {"natural": "coastline"}, "kind": "coastline", "width": 20},
  {"match": {"natural": "water"}, "kind": "lake"},
  {"match": {"waterway": "riverbank"}, "kind": "lake"},
  {"match": {"landuse": "reservoir"}, "kind": "lake"},
  {"note": "footways, paths, tracks, railways and the rest: counted by value",
   "match": {"highway": "*"}, "kind": "skip"},
  {"match": {"railway": "*"}, "kind": "skip"},
  {"match": {"waterway": "*"}, "kind": "skip"},
  {"match": {"natural": "*"}, "kind": "skip"},
  {"match": {"landuse": "*"}, "kind": "skip"},
  {"match": {"building": "*"}, "kind": "skip"}
]
)";

}  // namespace

// The view points at a constant that lasts for the whole run, so callers may keep it.
std::string_view DefaultMappingText() { return kDefaultMapping; }

const Mapping& DefaultMapping() {
  // Parsed on the first call and then shared; should ReadMapping throw, the next call tries again.
  static const Mapping mapping = ReadMapping(kDefaultMapping, "built in");
  return mapping;
}

}  // namespace traxgen::import
