#include "platform/line_reader.hpp"

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/line_writer.hpp"
#include "string_lines.hpp"
#include "test_support.hpp"

namespace traxgen::platform {
namespace {

using namespace std::string_literals;
using traxgen::testing::CrLf;
using traxgen::testing::ScratchDir;
using traxgen::testing::SplitLines;
using traxgen::testing::StringLineWriter;

// The reader's first read from the file takes this many bytes.
constexpr std::size_t kFirstChunk = 64 * 1024;

using Lines = std::vector<std::string>;

struct FileRead {
  Lines lines;
  std::vector<std::uint64_t> offsets;  // before each line, then at the end
};

FileRead ReadFile(const std::string& path) {
  FileRead result;
  FileLineReader reader(path);
  while (!reader.AtEnd()) {
    result.offsets.push_back(reader.Offset());
    result.lines.push_back(reader.ReadLine());
  }
  result.offsets.push_back(reader.Offset());
  return result;
}

// Splits text by the same rules and reads it back from a file.
void ExpectLines(const std::string& text, const Lines& expected) {
  EXPECT_EQ(SplitLines(text), expected);
  ScratchDir dir;
  dir.Write("src", text);
  const FileRead read = ReadFile(dir.File("src"));
  EXPECT_EQ(read.lines, expected);
  EXPECT_EQ(read.offsets.back(), text.size());
}

TEST(LineSplitting, LineEnds) {
  struct Case {
    std::string text;
    Lines lines;
  };
  const std::string longLine(3 * kFirstChunk + 17, 'x');
  const Case cases[] = {
      {"", {}},
      {"a\r\n", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\n\nb\r\rc\n\r", {"a", "", "b", "", "c", ""}},
      {"a\n\r\nb", {"a", "", "b"}},
      {"a\r\nlast", {"a", "last"}},
      {"\r\n", {""}},
      {"\n\n", {"", ""}},
      {"a\0b\r\n\0"s, {"a\0b"s, "\0"s}},
      {longLine + "\r\nshort", {longLine, "short"}},
      {"head\n" + longLine, {"head", longLine}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("text of " + std::to_string(c.text.size()) + " bytes: " + c.text.substr(0, 20));
    ExpectLines(c.text, c.lines);
  }
}

// The line end is looked for sixteen bytes at a time (with SSE2), then
// eight: each end after zero to thirty-three other bytes, among them bytes
// that differ from CR or LF in one bit only, found as a byte-by-byte search
// finds it, from every start.
TEST(LineSplitting, LineEndPositionAtEachByteOfAWord) {
  const auto byByte = [](std::string_view text, std::size_t pos) {
    while (pos < text.size() && text[pos] != '\r' && text[pos] != '\n') ++pos;
    return pos;
  };
  const std::string others = "\x8a\x8d\x0b\x0c\t\x0e\x1a\x1d\0\xff\x2a\x2dx ";
  std::mt19937 random(5);
  for (std::size_t before = 0; before < 34; ++before) {
    for (const char* end : {"\r\n", "\r", "\n", "\n\r", ""}) {
      std::string line;
      for (std::size_t k = 0; k < before; ++k) line += others[random() % others.size()];
      const std::string text = line + end + "after";
      for (std::size_t pos = 0; pos <= text.size(); ++pos) {
        SCOPED_TRACE(std::to_string(before) + " bytes [" + end + "] from " + std::to_string(pos));
        EXPECT_EQ(LineEndPosition(text, pos), byByte(text, pos));
      }
      SCOPED_TRACE(std::to_string(before) + " bytes [" + end + "]");
      Lines expected = {line};
      if (*end != 0) expected.push_back("after");
      if (*end == 0) expected.front() += "after";
      if (std::string_view(end) == "\n\r") expected.insert(expected.begin() + 1, "");
      ExpectLines(text, expected);
    }
  }
}

TEST(LineSplitting, LineEndAtChunkBoundary) {
  const char* ends[] = {"\r\n", "\r", "\n", "\r\n\n", "\r\r\n", "\n\r"};
  for (std::size_t crAt : {kFirstChunk - 2, kFirstChunk - 1, kFirstChunk}) {
    for (const char* end : ends) {
      SCOPED_TRACE("line end " + std::to_string(crAt) + " [" + end + "]");
      const std::string first(crAt, 'a');
      Lines expected = SplitLines(std::string("x") + end + "b");
      expected.front() = first;
      ExpectLines(first + end + "b", expected);
    }
  }
}

TEST(FileLineReader, OffsetsAddressTheRecordsForRangeCopy) {
  ScratchDir dir;
  const std::string text = "one\r\ntwo\nthree\rfour";
  dir.Write("src", text);
  const FileRead read = ReadFile(dir.File("src"));
  EXPECT_EQ(read.offsets, (std::vector<std::uint64_t>{0, 5, 9, 15, 19}));

  FileRangeCopier copier(dir.File("src"));
  StringLineWriter out;
  copier.Copy(read.offsets[1], read.offsets[3] - read.offsets[1], out);
  copier.Copy(0, 0, out);
  copier.Copy(read.offsets[0], read.offsets[1], out);
  EXPECT_EQ(out.text(), "two\nthree\rone\r\n");
}

// A file cut short while it is read, behind the reading or ahead of it,
// ends with an error after the lines read before its end; read line by
// line or in pieces. One that grows is read to its new end.
TEST(FileLineReader, AFileCutShortWhileItIsReadIsAnError) {
  std::string text;
  for (int i = 0; text.size() < 3 * kReadChunk; ++i) text += "line " + std::to_string(i) + "\r\n";
  struct Case {
    const char* name;
    std::uintmax_t size;  // the file's size once the first line is read
    bool cut;
  };
  const Case cases[] = {{"behind the reading", 100, true},
                        {"ahead of the reading", 2 * kReadChunk + 7, true},
                        {"grown", 0, false}};
  for (const Case& c : cases) {
    for (const bool raw : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (raw ? ", in pieces" : ", by lines"));
      ScratchDir dir;
      dir.Write("src", text);
      FileLineReader reader(dir.File("src"));
      std::string line;
      ASSERT_TRUE(reader.ReadLine(line));
      if (c.cut) {
        std::filesystem::resize_file(dir.path() / "src", c.size);
      } else {
        dir.Write("src", text + text);
      }
      std::string read = line + "\r\n";
      const auto readAll = [&] {
        if (raw) {
          char piece[1000];
          for (std::size_t got; (got = reader.ReadRaw(piece, sizeof piece)) > 0;) {
            read.append(piece, got);
          }
        } else {
          while (reader.ReadLine(line)) read += line + "\r\n";
        }
      };
      if (!c.cut) {
        readAll();
        EXPECT_TRUE(read == text + text);
        continue;
      }
      try {
        readAll();
        ADD_FAILURE() << "no error";
      } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()), dir.File("src") + ": was cut short while it was read: " +
                                             std::to_string(c.size) + " of its " +
                                             std::to_string(text.size()) + " bytes are left");
      }
      // What was read lies in the file as it was.
      EXPECT_EQ(text.compare(0, read.size(), read), 0);
    }
  }
}

}  // namespace
}  // namespace traxgen::platform
