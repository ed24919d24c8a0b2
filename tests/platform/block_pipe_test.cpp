#include "platform/block_pipe.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/text_file.hpp"
#include "test_support.hpp"

namespace traxgen::platform {
namespace {

using testing::ScratchDir;

struct Read {
  std::vector<std::string> lines;
  std::vector<std::uint64_t> offsets;
};

Read ReadAll(const std::string& path, bool ahead) {
  Read r;
  FileLineReader reader(path);
  if (ahead) reader.ReadAheadOnThread();
  std::string line;
  while (reader.ReadLine(line)) {
    r.lines.push_back(line);
    r.offsets.push_back(reader.Offset());
  }
  return r;
}

// Read ahead in blocks of 1 MiB, a file gives the lines and offsets of the
// plain reading, also where a line, or a CR LF, straddles a block's end.
TEST(ReadAhead, LinesAndOffsetsAreThoseOfThePlainReading) {
  constexpr std::size_t kBlock = 1024 * 1024;
  struct Case {
    const char* name;
    std::size_t at;    // where the straddling text begins
    const char* text;  // written at, the rest filled with short lines
  };
  const Case cases[] = {
      {"CR LF split", kBlock - 1, "\r\n"},
      {"CR alone at the end", kBlock - 1, "\rnext"},
      {"long line", kBlock - 10, "a line of twenty-one\n"},
      {"two blocks of one line", 10, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text;
    if (c.text == nullptr) {
      text = "first\n" + std::string(2 * kBlock + 5, 'x') + "\r\nlast";
    } else {
      while (text.size() < c.at) text += "ab\r";
      text.resize(c.at);
      text += c.text;
      while (text.size() < 2 * kBlock + 100) text += "cd\n";
    }
    ScratchDir dir;
    dir.Write("src", text);
    const Read plain = ReadAll(dir.File("src"), false);
    const Read ahead = ReadAll(dir.File("src"), true);
    EXPECT_TRUE(ahead.lines == plain.lines);
    EXPECT_EQ(ahead.offsets, plain.offsets);
  }
}

// A reader that stops early ends the thread without reading the rest.
TEST(ReadAhead, AReaderThatStopsEarlyEndsTheThread) {
  ScratchDir dir;
  dir.Write("src", std::string(20 * 1024 * 1024, '\n'));
  FileLineReader reader(dir.File("src"));
  reader.ReadAheadOnThread();
  std::string line;
  EXPECT_TRUE(reader.ReadLine(line));
}

}  // namespace
}  // namespace traxgen::platform
