#include "scan/prepared_source.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/line_reader.hpp"
#include "test_support.hpp"

namespace traxgen {
namespace {

using testing::ScratchDir;

std::vector<std::string> ReadAll(platform::LineReader& reader) {
  std::vector<std::string> lines;
  std::string line;
  while (reader.ReadLine(line)) lines.push_back(line);
  return lines;
}

// Cut into blocks of whole lines (of 16 KiB), a source gives the lines of
// the plain reading, also where a line, or a CR LF, straddles a block's end,
// where a file has only CR line ends and where one line is longer than
// several blocks.
TEST(PreparedSource, LinesAreThoseOfThePlainReading) {
  constexpr std::size_t kBlock = 16 * 1024;
  struct Case {
    const char* name;
    std::size_t at;    // where the straddling text begins
    const char* text;  // written at, the rest filled with short lines
    const char* fill;
  };
  const Case cases[] = {
      {"CR LF split", kBlock - 1, "\r\n", "ab\r\n"},
      {"CR alone at a block's end", kBlock - 1, "\rnext", "ab\r"},
      {"CR line ends only", 10, "\r", "RoadCont( 1 0 2 )\r"},
      {"long line", kBlock - 10, "a line of twenty-one\n", "cd\n"},
      {"last line without its end", 3 * kBlock, "RoadCont( 1 0 2 )", "ef\r\n"},
      {"lines of several blocks", 10, nullptr, "gh\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text;
    if (c.text == nullptr) {
      text = "first\n" + std::string(5 * kBlock + 5, 'x') + "\r\n" + std::string(kBlock, 'y');
    } else {
      while (text.size() < c.at) text += c.fill;
      text.resize(c.at);
      text += c.text;
      if (c.at < 3 * kBlock) {
        while (text.size() < 3 * kBlock + 100) text += c.fill;
      }
    }
    ScratchDir dir;
    dir.Write("src", text);
    platform::FileLineReader plainFile(dir.File("src"));
    const std::vector<std::string> plain = ReadAll(plainFile);
    for (const unsigned threads : {1u, 3u}) {
      platform::FileLineReader file(dir.File("src"));
      PreparedSource prepared(file, threads);
      EXPECT_TRUE(ReadAll(prepared) == plain) << threads << " threads";
    }
  }
}

// A scan that stops early ends the threads without reading the rest.
TEST(PreparedSource, AScanThatStopsEarlyEndsTheThreads) {
  ScratchDir dir;
  dir.Write("src", std::string(4 * 1024 * 1024, '\n'));
  platform::FileLineReader file(dir.File("src"));
  PreparedSource prepared(file, 4);
  std::string line;
  EXPECT_TRUE(prepared.ReadLine(line));
}

}  // namespace
}  // namespace traxgen
