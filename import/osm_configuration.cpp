// The configuration of GDAL's OpenStreetMap driver that the import reads
// with: the tags that choose a feature's kind and width arrive as fields of
// their own (the rest stay in other_tags, where the mapping finds them too),
// and closed ways of water areas become polygons.
#include "import/gdal_source.hpp"

namespace traxgen::import {

namespace {

constexpr std::string_view kOsmConfiguration = R"(# traxgen import: configuration of GDAL's OSM driver
closed_ways_are_polygons=aeroway,amenity,boundary,building,craft,geological,historic,landuse,leisure,military,natural,office,place,shop,sport,tourism,water,highway=platform,public_transport=platform,waterway=riverbank,waterway=dock

[points]
osm_id=yes
attributes=name,highway,railway,waterway,natural,landuse,place
ignore=created_by,converted_by,source,time,ele,note,todo,openGeoDB:,fixme,FIXME

[lines]
osm_id=yes
attributes=name,highway,railway,waterway,natural,landuse,width,lanes,bridge,tunnel,layer
ignore=created_by,converted_by,source,time,ele,note,todo,openGeoDB:,fixme,FIXME

[multipolygons]
osm_id=yes
attributes=name,type,natural,water,waterway,landuse,leisure,building,highway,width,amenity
ignore=area,created_by,converted_by,source,time,ele,note,todo,openGeoDB:,fixme,FIXME

[multilinestrings]
osm_id=yes
attributes=name,type,route,highway,waterway,natural,width
ignore=area,created_by,converted_by,source,time,ele,note,todo,openGeoDB:,fixme,FIXME

[other_relations]
osm_id=yes
attributes=name,type
ignore=area,created_by,converted_by,source,time,ele,note,todo,openGeoDB:,fixme,FIXME
)";

}  // namespace

std::string_view OsmConfiguration() { return kOsmConfiguration; }

}  // namespace traxgen::import
