/*
 * Checks the rules that turn the tags of map data into roads, rivers, coastlines, lakes or
 * nothing: first those built in, then rules parsed from JSON text. Tags wraps a map as the lookup
 * FindRule asks for values; FindRule returns a pointer to the first rule that fits and writes the
 * deciding tag as "key=value" into its last argument. Texts that are no mapping must make
 * ReadMapping throw a MappingError with the line and the reason. The tables of cases run in loops,
 * with SCOPED_TRACE naming the case that fails.
 */
#include "import/mapping.hpp"

#include <map>

#include <gtest/gtest.h>

namespace traxgen::import {
namespace {

// The lookup owns its tags: they are moved into the lambda, so a temporary map passed in may end
// before the lookup is called. A missing key gives nullopt, while a key with an empty value gives
// an empty text, so the two stay distinct for FindRule.
AttributeLookup Tags(std::map<std::string, std::string> tags) {
  return [tags = std::move(tags)](std::string_view key) -> std::optional<std::string> {
    // The map compares with the plain std::less of std::string, which has no lookup by
    // string_view, hence the temporary string.
    const auto it = tags.find(std::string(key));
    if (it == tags.end()) return std::nullopt;
    return it->second;
  };
}

TEST(DefaultMapping, OpenStreetMapTags) {
  struct Case {
    std::map<std::string, std::string> tags;
    FeatureKind kind;
    int typeCode;
    double width;
    const char* matched;
  };
  // The last column tells which tag decided, not just that one did: highway=primary with
  // tunnel=yes must report tunnel=yes, so the tunnel rule has to come before the road rule. A
  // culvert rules out a waterway but not a road, which keeps its code 3 and 14 metres.
  const Case cases[] = {
      {{{"highway", "motorway"}}, FeatureKind::kRoad, 2, 25, "highway=motorway"},
      {{{"highway", "trunk"}}, FeatureKind::kRoad, 2, 20, "highway=trunk"},
      {{{"highway", "trunk_link"}}, FeatureKind::kRoad, 2, 8, "highway=trunk_link"},
      {{{"highway", "primary"}}, FeatureKind::kRoad, 3, 14, "highway=primary"},
      {{{"highway", "secondary"}}, FeatureKind::kRoad, 3, 12, "highway=secondary"},
      {{{"highway", "tertiary"}}, FeatureKind::kRoad, 3, 10, "highway=tertiary"},
      {{{"highway", "secondary_link"}}, FeatureKind::kRoad, 3, 8, "highway=secondary_link"},
      {{{"highway", "living_street"}}, FeatureKind::kRoad, 4, 8, "highway=living_street"},
      {{{"highway", "residential"}}, FeatureKind::kRoad, 4, 8, "highway=residential"},
      {{{"highway", "service"}}, FeatureKind::kRoad, 4, 5, "highway=service"},
      {{{"waterway", "river"}}, FeatureKind::kRiver, 5, 20, "waterway=river"},
      {{{"waterway", "canal"}}, FeatureKind::kRiver, 5, 15, "waterway=canal"},
      {{{"natural", "coastline"}}, FeatureKind::kCoastline, 6, 20, "natural=coastline"},
      {{{"natural", "water"}, {"type", "multipolygon"}}, FeatureKind::kLake, 0, 0,
       "natural=water"},
      {{{"waterway", "riverbank"}}, FeatureKind::kLake, 0, 0, "waterway=riverbank"},
      {{{"landuse", "reservoir"}}, FeatureKind::kLake, 0, 0, "landuse=reservoir"},
      {{{"highway", "footway"}}, FeatureKind::kSkip, 0, 0, "highway=footway"},
      {{{"highway", "track"}}, FeatureKind::kSkip, 0, 0, "highway=track"},
      {{{"railway", "rail"}}, FeatureKind::kSkip, 0, 0, "railway=rail"},
      {{{"waterway", "stream"}}, FeatureKind::kSkip, 0, 0, "waterway=stream"},
      {{{"building", "yes"}}, FeatureKind::kSkip, 0, 0, "building=yes"},
      // Route relations are skipped even when they carry a road tag.
      {{{"type", "route"}, {"highway", "primary"}}, FeatureKind::kSkip, 0, 0, "type=route"},
      // Ways in tunnels would be painted on the ground above them; bridges stay.
      {{{"highway", "primary"}, {"tunnel", "yes"}}, FeatureKind::kSkip, 0, 0, "tunnel=yes"},
      {{{"highway", "service"}, {"tunnel", "building_passage"}}, FeatureKind::kSkip, 0, 0,
       "tunnel=building_passage"},
      {{{"waterway", "river"}, {"tunnel", "culvert"}}, FeatureKind::kSkip, 0, 0,
       "tunnel=culvert"},
      {{{"highway", "primary"}, {"tunnel", "culvert"}}, FeatureKind::kRoad, 3, 14,
       "highway=primary"},
      {{{"highway", "primary"}, {"tunnel", "no"}}, FeatureKind::kRoad, 3, 14, "highway=primary"},
      {{{"highway", "motorway"}, {"bridge", "yes"}}, FeatureKind::kRoad, 2, 25,
       "highway=motorway"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.matched);
    std::string matched;
    // The rule is read after this statement ends, so the mapping from DefaultMapping() has to
    // outlive the call; a temporary would leave the pointer dangling.
    const MappingRule* rule = FindRule(DefaultMapping(), Tags(c.tags), matched);
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->kind, c.kind);
    EXPECT_EQ(matched, c.matched);
    // Lakes and skipped features have no type code or width to compare; the zeros in their rows
    // just fill the columns.
    if (c.kind == FeatureKind::kRoad || c.kind == FeatureKind::kRiver ||
        c.kind == FeatureKind::kCoastline) {
      EXPECT_EQ(rule->typeCode, c.typeCode);
      EXPECT_EQ(rule->width.metres, c.width);
    }
  }
  std::string matched;
  // No matching rule gives a null pointer, unlike a footway, which finds a rule of kind kSkip. A
  // highway tag with an empty value finds none either, though the lookup reports the key as
  // present.
  EXPECT_EQ(FindRule(DefaultMapping(), Tags({{"amenity", "school"}}), matched), nullptr);
  EXPECT_EQ(FindRule(DefaultMapping(), Tags({{"highway", ""}}), matched), nullptr);
  // Roads take their width from the feature; coastlines do not.
  const MappingRule* road = FindRule(DefaultMapping(), Tags({{"highway", "primary"}}), matched);
  EXPECT_EQ(road->width.widthField, "width");
  EXPECT_EQ(road->width.lanesField, "lanes");
  const MappingRule* coast =
      FindRule(DefaultMapping(), Tags({{"natural", "coastline"}}), matched);
  EXPECT_EQ(coast->width.widthField, "");
}

TEST(ReadMapping, FirstMatchWinsWithListsAndAnyValue) {
  const Mapping m = ReadMapping(R"([
    {"match": {"kind": ["major", "main"], "paved": "*"}, "kind": "road", "type": 2,
     "width": 18, "width_field": "BREITE", "lanes_field": ""},
    {"match": {"kind": "*"}, "kind": "river"},
    {"match": {}, "kind": "poly"}
  ])", "rules.json");
  ASSERT_EQ(m.rules.size(), 3u);
  EXPECT_EQ(m.rules[0].line, 2);
  EXPECT_EQ(m.rules[1].line, 4);
  EXPECT_EQ(m.rules[2].line, 5);
  struct Case {
    std::map<std::string, std::string> tags;
    std::size_t rule;
    const char* matched;
  };
  // A rule fits when its keys are all matched: kind=main without paved fails rule 0 and falls to
  // rule 1, whose "*" takes the value main. Rule 2 asks for no key, so it catches the rest and
  // reports "any".
  const Case cases[] = {
      {{{"kind", "main"}, {"paved", "yes"}}, 0, "kind=main"},
      {{{"kind", "main"}}, 1, "kind=main"},  // paved missing: the next rule
      {{{"kind", "path"}, {"paved", "yes"}}, 1, "kind=path"},
      {{{"other", "x"}}, 2, "any"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.matched);
    std::string matched;
    // Comparing addresses shows that the result points into m.rules rather than at a copy, so it
    // is valid just as long as the mapping.
    EXPECT_EQ(FindRule(m, Tags(c.tags), matched), &m.rules[c.rule]);
    EXPECT_EQ(matched, c.matched);
  }
  EXPECT_EQ(m.rules[0].width.widthField, "BREITE");
  EXPECT_EQ(m.rules[0].width.lanesField, "");
  EXPECT_EQ(m.rules[0].width.metres, 18);
  // The river rule gives neither type nor width, yet gets 5 and 20, the same numbers the built-in
  // mapping has for waterway=river.
  EXPECT_EQ(m.rules[1].typeCode, 5);  // the river's own
  EXPECT_EQ(m.rules[1].width.metres, 20);
}

TEST(ReadMapping, ErrorsNameTheLineAndWhatIsWrong) {
  // Wraps a 1 in depth pairs of open and close, so nested("[", "]", 3) is [[[1]]]. The result is
  // balanced, which leaves the depth as its one fault.
  const auto nested = [](const char* open, const char* close, int depth) {
    std::string text;
    for (int k = 0; k < depth; ++k) text += open;
    text += "1";
    for (int k = 0; k < depth; ++k) text += close;
    return text;
  };
  struct Case {
    std::string text;
    long line;
    const char* message;
  };
  const Case cases[] = {
      {"[\n  {\"match\": {}, \"kind\": \"road\"},\n  {\"match\": {} \"kind\": \"road\"}\n]", 3,
       "not JSON"},
      {"{\"rules\": []}", 1, "a mapping is a list of rules"},
      {"[]", 1, "the mapping has no rules"},
      {"[\n  {\"match\": {}, \"kind\": \"road\"},\n  {\"match\": {}, \"kind\": \"street\"}\n]", 3,
       "\"kind\" is \"street\"; it must be one of road, river"},
      {"[\n\n  {\"match\": {}}\n]", 3, "the rule has no \"kind\""},
      {"[ {\"kind\": \"road\"} ]", 1, "the rule needs \"match\""},
      {"[\n  {\"match\": {\"highway\": 3}, \"kind\": \"road\"}\n]", 2,
       "\"highway\" takes a text or a list of texts"},
      {"[\n  {\"match\": {\"highway\": [\"a\", 1]}, \"kind\": \"road\"}\n]", 2,
       "the values of \"highway\" must be texts"},
      {"[\n  {\"match\": {}, \"kind\": \"road\", \"type\": 7}\n]", 2,
       "the type code of a road start is a whole number 2..6"},
      {"[\n  {\"match\": {}, \"kind\": \"road\", \"type\": 2.5}\n]", 2, "\"type\" is 2.5"},
      {"[\n  {\"match\": {}, \"kind\": \"road\", \"width\": -3}\n]", 2,
       "a number of metres above 0"},
      {"[\n  {\"match\": {}, \"kind\": \"lake\", \"width\": 30}\n]", 2, "a lake takes none"},
      {"[\n  {\"match\": {}, \"kind\": \"road\", \"widht\": 30}\n]", 2, "unknown key \"widht\""},
      {"[\n  {\"match\": {}, \"kind\": \"road\", \"width_field\": 1}\n]", 2, "names a field"},
      {"[\n  {\"match\": {}, \"kind\": \"road\"},\n  \"road\"\n]", 3, "a rule is an object"},
      {"[ {\"note\": \"a [brace} in \\\"text\\\"\",\n  \"match\": {}, \"kind\": \"road\"},\n"
       "  {\"match\": {}, \"kind\": 4} ]",
       3, "\"kind\" is 4"},
      // Nesting the JSON library would follow to the end of the stack.
      {"[\n" + nested("[", "]", 100000) + "\n]", 2, "nested more than 32 deep"},
      {"[\n  {\"kind\": \"road\",\n   \"match\": " + nested("{\"a\": ", "}", 100000) + "}\n]",
       3, "nested more than 32 deep"},
      // Numbers beyond the range of a double; a text that looks like one is none.
      {"[\n  {\"match\": {}, \"kind\": \"road\",\n   \"width\": 1e999}\n]", 3,
       "the number 1e999 is too large"},
      {"[\n  {\"note\": \"1e999\", \"match\": {\"lanes\": \"2\"}, \"kind\": \"road\"},\n"
       "  {\"match\": {}, \"kind\": \"road\", \"width\": -2.5e400}\n]",
       3, "the number -2.5e400 is too large"},
  };
  for (const Case& c : cases) {
    // The nested cases run to 200,001 and more characters; the trace shows just their beginning.
    SCOPED_TRACE(c.text.substr(0, 80));
    try {
      // The expectations sit in the handler, so a call that returns normally would pass unnoticed
      // without the failure below. An exception of another type, such as one from the JSON
      // library, is not caught here and fails the test.
      ReadMapping(c.text, "m.json");
      ADD_FAILURE() << "no error";
    } catch (const MappingError& e) {
      EXPECT_EQ(e.line(), c.line);
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(DefaultMapping, ItsTextIsAMappingFile) {
  // ReadMapping throws on a faulty text, so getting past this line already shows that the built-in
  // text parses.
  const Mapping again = ReadMapping(DefaultMappingText(), "again");
  EXPECT_EQ(again.rules.size(), DefaultMapping().rules.size());
  EXPECT_EQ(DefaultMapping().name, "built in");
}

}  // namespace
}  // namespace traxgen::import
