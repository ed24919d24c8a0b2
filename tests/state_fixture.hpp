// A conversion state wired to in-memory streams: the source lines come from
// a string, TEMP.TMP is kept in memory and the console is scripted.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "output/cell_section.hpp"
#include "platform/line_reader.hpp"
#include "state/conversion_state.hpp"
#include "state/source_diagnostics.hpp"
#include "string_lines.hpp"
#include "test_support.hpp"

namespace traxgen::testing {

struct StateFixture {
  // source: the lines that follow the statement under test (they are read
  // when a statement is completed); answers: what is typed at prompts.
  explicit StateFixture(std::string_view sourceText = "",
                        std::vector<std::string> answers = {})
      : console(std::move(answers)), source(sourceText) {
    s.io.console = &console;
    s.io.source = &source;
    s.io.temp = &tempWriter;
    s.io.sourceLabel = "test.scm";
    s.io.sourceLine = 1;
    s.io.statementLine = 1;
  }
  StateFixture(const StateFixture&) = delete;
  StateFixture& operator=(const StateFixture&) = delete;

  // What has been written to TEMP.TMP, split into lines.
  std::vector<std::string> TempLines() const { return testing::SplitLines(temp.text()); }

  // The buffered positions of the current road.
  std::vector<std::pair<float, float>> Buffered() const {
    std::vector<std::pair<float, float>> points;
    for (std::size_t i = 0; i < s.road.points.size(); ++i) {
      points.emplace_back(s.road.points[i].x, s.road.points[i].y);
    }
    return points;
  }

  ScriptedConsole console;
  testing::StringLineReader source;
  testing::StringLineWriter temp;
  PlainTempWriter tempWriter{temp};
  ConversionState s;
};

// A block at 47.5 N, 8.5 E, scale 1, as a RefPoint sets it: its reference
// point lies in cell 402, 120 at 5169, 11334.
inline void SwissBlock(ConversionState& s) {
  s.block.count = 1;
  s.block.referenceLatitude = 47.5;
  s.block.referenceLongitude = 8.5;
  s.block.scale = 1;
}

// What a road has become: its buffered positions, its records, its end,
// its texture and width.
struct RoadSnapshot {
  std::vector<std::pair<float, float>> buffered;
  std::string temp;
  double lastLongitude, lastLatitude;
  float texture, width;
};

inline RoadSnapshot Snapshot(const StateFixture& f) {
  const RoadTrace& road = f.s.road;
  return {f.Buffered(), f.temp.text(), road.lastPoint.longitude, road.lastPoint.latitude,
          road.texture, road.width};
}

inline void ExpectSameRoad(const RoadSnapshot& actual, const RoadSnapshot& expected) {
  EXPECT_EQ(actual.buffered, expected.buffered);
  EXPECT_EQ(actual.temp, expected.temp);
  EXPECT_EQ(actual.lastLongitude, expected.lastLongitude);
  EXPECT_EQ(actual.lastLatitude, expected.lastLatitude);
  EXPECT_EQ(actual.texture, expected.texture);
  EXPECT_EQ(actual.width, expected.width);
}

}  // namespace traxgen::testing
