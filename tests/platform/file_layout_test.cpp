#include "platform/file_layout.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/file_error.hpp"
#include "platform/line_writer.hpp"
#include "platform/thread_start.hpp"
#include "string_lines.hpp"
#include "test_support.hpp"

namespace traxgen::platform {
namespace {

using namespace std::string_literals;
using traxgen::testing::ScratchDir;
using traxgen::testing::StringLineWriter;

// A piece of a layout: a range of the source file, or a line when line is
// set, or lines that carry their ends when withEnds is set too.
struct LayoutPiece {
  std::uint64_t offset;
  std::uint64_t length;
  const char* line = nullptr;
  bool withEnds = false;
};

FileLayout MakeLayout(const std::vector<LayoutPiece>& pieces) {
  FileLayout layout;
  for (const LayoutPiece& p : pieces) {
    if (p.line != nullptr && p.withEnds) {
      layout.AddLines(p.line);
    } else if (p.line != nullptr) {
      layout.AddLines(p.line + "\r\n"s);
    } else {
      layout.AddRange(p.offset, p.length);
    }
  }
  return layout;
}

// What a layout stands for, made from the source's bytes.
std::string LayoutBytes(const std::vector<LayoutPiece>& pieces, const std::string& source) {
  std::string bytes;
  for (const LayoutPiece& p : pieces) {
    if (p.line != nullptr) {
      bytes += p.line + (p.withEnds ? ""s : "\r\n"s);
    } else {
      bytes += source.substr(p.offset, p.length);
    }
  }
  return bytes;
}

// Writes a line, the layout and a line into path, as the assembly does, on
// threads threads (0: in order).
void WriteAroundLayout(const std::string& path, const FileLayout& layout, const std::string& source,
                       unsigned threads, std::size_t stretch) {
  FileLineWriter out(path, FileLineWriter::Mode::kReplace, "out.asm");
  if (threads > 0) out.WriteLayoutsOnThreads(threads, stretch);
  out.WriteLine("head");
  FileRangeCopier ranges(source);
  out.WriteLayout(layout, ranges);
  out.WriteLine("tail");
  out.Close();
}

// A source file of numbers, 5000 bytes and a few, written as tmp in dir.
std::string WriteNumbers(const ScratchDir& dir) {
  std::string source;
  for (int i = 0; source.size() < 5000; ++i) source += std::to_string(i) + ",";
  dir.Write("tmp", source);
  return source;
}

// Written on any number of threads, in stretches of any size, a layout
// gives the bytes of the plain writing, between what is written before and
// after it.
TEST(FileLayout, OnThreadsItIsWrittenAsInOrder) {
  ScratchDir dir;
  const std::string source = WriteNumbers(dir);
  std::vector<LayoutPiece> manyCells;
  for (std::uint64_t cell = 0; cell < 40; ++cell) {
    for (std::uint64_t r = 0; r <= cell % 3; ++r) {
      manyCells.push_back({cell * 97 + r * 13, 5 + cell * 3});
    }
    if (cell % 2 == 0) {
      manyCells.push_back({0, 0, "    DataMark"});
      manyCells.push_back({0, 0, "; ----"});
      manyCells.push_back({0, 0, "Cellv_1_2    EQU  VTPCellID 0,  1,  2"});
    } else {
      manyCells.push_back(
          {0, 0, "    DataMark\r\n; ----\r\nCellv_1_2    EQU  VTPCellID 0,  1,  2\r\n", true});
    }
  }
  // Ranges that follow each other in the file, adjacent or a few bytes
  // apart, more of them in a row than one read takes, and ranges that lie
  // before or over the one before.
  std::vector<LayoutPiece> following, backwards;
  for (std::uint64_t i = 0, at = 0; i < 70; at += 20 + i % 4, ++i) following.push_back({at, 20});
  for (std::uint64_t i = 0; i < 40; ++i) backwards.push_back({4000 - i * (i % 2 == 0 ? 50 : 10), 30});
  const struct {
    const char* name;
    std::vector<LayoutPiece> pieces;
  } cases[] = {
      {"empty", {}},
      {"ranges that follow each other", following},
      {"ranges before and over the one before", backwards},
      {"one cell", {{10, 200}, {0, 0, "mark"}, {0, 0, ""}, {0, 0, "equ"}}},
      {"many cells", manyCells},
      {"ranges of 0 bytes", {{5, 0}, {0, 0, "a"}, {7, 0}, {0, 3}, {9, 0}, {0, 0, "b"}, {4999, 0}}},
      {"lines with their ends, and none",
       {{0, 0, "a\r\nb\r\n", true}, {0, 0, "", true}, {3, 4}, {0, 0, "", true}, {0, 0, "c\r\n", true}}},
      {"one long range", {{1, source.size() - 1}, {0, 0, "end"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FileLayout layout = MakeLayout(c.pieces);
    const std::string expected = "head\r\n" + LayoutBytes(c.pieces, source) + "tail\r\n";
    EXPECT_EQ(layout.size(), expected.size() - 12);
    StringLineWriter memory;
    memory.WriteLine("head");
    FileRangeCopier ranges(dir.File("tmp"));
    memory.WriteLayout(layout, ranges);
    memory.WriteLine("tail");
    EXPECT_TRUE(memory.text() == expected);
    for (const std::size_t stretch : {std::size_t{1}, std::size_t{7}, std::size_t{256},
                                      kWriteChunk}) {
      for (unsigned threads = 0; threads <= 5; ++threads) {
        SCOPED_TRACE(std::to_string(threads) + " threads, stretch " + std::to_string(stretch));
        WriteAroundLayout(dir.File("out"), layout, dir.File("tmp"), threads, stretch);
        EXPECT_TRUE(dir.Read("out") == expected);
      }
    }
  }
}

// Where a thread cannot be started, at any of its starts, fewer threads
// write the bytes of the layout.
TEST(FileLayout, ThreadsThatCannotStartLeaveTheBytesAsTheyAre) {
  ScratchDir dir;
  const std::string source = WriteNumbers(dir);
  std::vector<LayoutPiece> pieces;
  for (std::uint64_t i = 0; i < 200; ++i) {
    pieces.push_back({i * 617 % 4900, 23});
    if (i % 5 == 0) pieces.push_back({0, 0, "mark"});
  }
  const FileLayout layout = MakeLayout(pieces);
  const std::string expected = "head\r\n" + LayoutBytes(pieces, source) + "tail\r\n";
  for (const unsigned threads : {2u, 4u}) {
    int starts = 0;
    {
      const ScopedThreadStartFault none(1000);
      WriteAroundLayout(dir.File("out"), layout, dir.File("tmp"), threads, 64);
      starts = none.starts();
    }
#ifdef _WIN32
    EXPECT_EQ(starts, 0);  // a layout is written in order there
#else
    EXPECT_EQ(starts, static_cast<int>(threads) - 1);
#endif
    for (int failing = 1; failing <= starts; ++failing) {
      for (const bool andLater : {false, true}) {
        SCOPED_TRACE(std::to_string(threads) + " threads, start " + std::to_string(failing) +
                     (andLater ? " and later" : "") + " refused");
        const ScopedThreadStartFault fault(failing, andLater);
        WriteAroundLayout(dir.File("out"), layout, dir.File("tmp"), threads, 64);
        EXPECT_TRUE(dir.Read("out") == expected);
      }
    }
  }
}

// A source file shorter than a range is a FileError naming it, and a write
// that fails one naming the file written, on any number of threads; the
// file is given up.
TEST(FileLayout, ErrorsOnThreadsAreThoseOfThePlainWriting) {
  ScratchDir dir;
  const std::string source(3000, 's');
  dir.Write("tmp", source);
  const FileLayout past = MakeLayout({{0, 100}, {0, 0, "x"}, {source.size() - 2, 3}, {0, 0, "y"}});
  for (unsigned threads = 0; threads <= 5; ++threads) {
    SCOPED_TRACE(threads);
    try {
      WriteAroundLayout(dir.File("out"), past, dir.File("tmp"), threads, 7);
      FAIL() << "no error for a range past the end";
    } catch (const FileError& e) {
      EXPECT_EQ(std::string(e.what()), dir.File("tmp") + ": unexpected end of file");
    }
#ifndef _WIN32
    testing::FileSizeLimit limit(1000);
    try {
      WriteAroundLayout(dir.File("out"), MakeLayout({{0, source.size()}}), dir.File("tmp"),
                        threads, 64);
      FAIL() << "no error past the limit";
    } catch (const FileError& e) {
      EXPECT_EQ(std::string(e.what()), "out.asm: File too large");
    }
#endif
  }
}

}  // namespace
}  // namespace traxgen::platform
