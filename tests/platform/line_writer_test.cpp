#include "platform/line_writer.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/file_system.hpp"
#include "string_lines.hpp"
#include "test_support.hpp"

namespace traxgen::platform {
namespace {

using traxgen::testing::CrLf;
using traxgen::testing::ScratchDir;
using traxgen::testing::StringLineWriter;

// The reader's first read from the file takes this many bytes.
constexpr std::size_t kFirstChunk = 64 * 1024;

using Lines = std::vector<std::string>;

// What a consumer was handed: each line with its two offsets.
struct TakenLines : LineConsumer {
  void Line(std::string_view line, std::uint64_t begin, std::uint64_t next) override {
    taken.push_back(std::string(line) + "@" + std::to_string(begin) + "-" + std::to_string(next));
  }
  Lines taken;
};

// The tap hands over the lines, with their offsets, that a reader finds in
// the bytes written, also where texts hold line ends of their own, a CR LF
// is split between two writes or the last line lacks its line end.
TEST(TappedLineWriter, HandsOverTheLinesAReaderFindsInWhatWasWritten) {
  struct Write {
    bool raw;
    std::string bytes;
  };
  using Writes = std::vector<Write>;
  const std::vector<Writes> cases = {
      {},
      {{false, ""}, {false, "VTPStartCellID 0, 1, 1"}, {false, "datamark"}},
      {{false, "a\rb"}, {false, "c\nd\r"}, {false, "e"}},
      {{true, "raw\r"}, {true, "\nnext\r"}, {false, "x"}, {true, "\r"}, {true, "y"}},
      {{false, "one"}, {true, "two\r\n\rthree"}, {false, " more"}, {true, "last"}},
      {{false, "x"}, {true, "ends in CR\r"}},
  };
  for (const Writes& writes : cases) {
    ScratchDir dir;
    TakenLines tapped;
    std::uint64_t end = 0;
    {
      FileLineWriter file(dir.File("t"), FileLineWriter::Mode::kReplace);
      TappedLineWriter tap(file, tapped);
      for (const Write& w : writes) w.raw ? tap.WriteRaw(w.bytes) : tap.WriteLine(w.bytes);
      end = tap.Finish();
    }
    const std::string text = dir.Read("t");
    SCOPED_TRACE(text);
    EXPECT_EQ(end, text.size());
    TakenLines read;
    FileLineReader reader(dir.File("t"));
    EXPECT_EQ(FeedLines(reader, read), text.size());
    EXPECT_EQ(tapped.taken, read.taken);
  }
}

// Known lines go to the file but not to the consumer, and the lines after
// them keep their offsets in the file, also after a text with a line end of
// its own.
TEST(TappedLineWriter, KnownLinesAreWrittenAndOnlyCounted) {
  ScratchDir dir;
  TakenLines tapped;
  {
    FileLineWriter file(dir.File("t"), FileLineWriter::Mode::kReplace);
    TappedLineWriter tap(file, tapped);
    tap.WriteLine("first");
    tap.WriteKnownLines("known\r\nlines\r\n");
    tap.WriteLine("a\rb");
    tap.WriteKnownLines("more\r\n");
    tap.WriteLine("last");
    EXPECT_EQ(tap.Finish(), 38u);
  }
  EXPECT_EQ(dir.Read("t"), "first\r\nknown\r\nlines\r\na\rb\r\nmore\r\nlast\r\n");
  EXPECT_EQ(tapped.taken, (Lines{"first@0-7", "a@21-23", "b@23-26", "last@32-38"}));
}

// Lines written in place through the tap go to the room of the file and are
// counted as known lines are. After bytes that wait for their line end the
// tap gives no room, nor does it over a writer without room of its own:
// the lines handed to WriteKnownLines instead are read as any others.
TEST(TappedLineWriter, RoomIsTheFilesAndCountedAsKnownLines) {
  ScratchDir dir;
  TakenLines tapped;
  {
    FileLineWriter file(dir.File("t"), FileLineWriter::Mode::kReplace);
    TappedLineWriter tap(file, tapped);
    tap.WriteLine("first");
    const std::string_view known = "known\r\nlines\r\n";
    char* room = tap.Room(100);
    ASSERT_NE(room, nullptr);
    tap.Commit(std::copy(known.begin(), known.end(), room));
    tap.WriteRaw("open");
    EXPECT_EQ(tap.Room(100), nullptr);
    tap.WriteKnownLines(" line\r\n");
    room = tap.Room(10);
    ASSERT_NE(room, nullptr);
    tap.Commit(room);
    tap.WriteLine("last");
    EXPECT_EQ(tap.Finish(), 38u);
  }
  EXPECT_EQ(dir.Read("t"), "first\r\nknown\r\nlines\r\nopen line\r\nlast\r\n");
  EXPECT_EQ(tapped.taken, (Lines{"first@0-7", "open line@21-32", "last@32-38"}));

  StringLineWriter memory;
  TappedLineWriter tap(memory, tapped);
  EXPECT_EQ(tap.Room(100), nullptr);
}

// A range past the end of the file of size bytes at path is reported.
void ExpectShortFile(FileRangeCopier& copier, const std::string& path, std::size_t size,
                     LineWriter& out) {
  try {
    copier.Copy(size - 2, 3, out);
    FAIL() << "no error for a range past the end";
  } catch (const FileError& e) {
    EXPECT_EQ(e.reason(), "unexpected end of file");
    EXPECT_EQ(e.file(), path);
  }
}

TEST(FileRangeCopier, CopiesRangesLongerThanItsBufferAndReportsAShortFile) {
  ScratchDir dir;
  std::string text;
  for (int i = 0; text.size() < 5 * kFirstChunk; ++i) text += std::to_string(i) + ",";
  dir.Write("tmp", text);
  FileRangeCopier copier(dir.File("tmp"));
  StringLineWriter out;
  copier.Copy(3, text.size() - 4, out);
  EXPECT_EQ(out.text(), text.substr(3, text.size() - 4));

  ExpectShortFile(copier, dir.File("tmp"), text.size(), out);
}

// Into a file the ranges are read straight into its write buffer: whatever
// the buffer holds before, and for ranges longer than it (1 MiB), the file
// holds the lines and ranges in the order written.
TEST(FileRangeCopier, CopiesIntoAFileAroundTheLinesWrittenBeside) {
  ScratchDir dir;
  std::string text;
  for (int i = 0; text.size() < 3 * 1024 * 1024; ++i) text += std::to_string(i) + ",";
  dir.Write("tmp", text);
  struct Case {
    std::size_t before;  // bytes written before the copy
    std::uint64_t offset;
    std::uint64_t length;
  };
  const Case cases[] = {
      {0, 0, 10}, {5, 7, 2 * 1024 * 1024 + 3}, {1024 * 1024 - 1, 1, 5}, {1024 * 1024, 0, 1},
      {100, 3, text.size() - 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    const std::string path = dir.File("out");
    std::string expected;
    {
      FileRangeCopier copier(dir.File("tmp"));
      FileLineWriter out(path, FileLineWriter::Mode::kReplace);
      out.WriteRaw(std::string(c.before, 'x'));
      copier.Copy(c.offset, c.length, out);
      copier.Copy(c.offset, 0, out);
      out.WriteLine("end");
      out.Close();
    }
    expected = std::string(c.before, 'x') + text.substr(c.offset, c.length) + "end\r\n";
    EXPECT_EQ(testing::ReadWholeFile(path), expected);
  }

  FileRangeCopier copier(dir.File("tmp"));
  FileLineWriter out(dir.File("short"), FileLineWriter::Mode::kReplace);
  ExpectShortFile(copier, dir.File("tmp"), text.size(), out);
}

TEST(FileLineWriter, WritesCrLfLinesAndRawBytes) {
  ScratchDir dir;
  const std::string path = dir.File("out.asm");
  dir.Write("out.asm", "old contents that must go away");
  FileLineWriter writer(path, FileLineWriter::Mode::kReplace);
  writer.WriteLine("; first");
  writer.WriteLine("");
  writer.WriteRaw("raw\nbytes\r\n");
  writer.WriteLine("last");
  writer.Close();
  EXPECT_EQ(dir.Read("out.asm"), "; first\r\n\r\nraw\nbytes\r\nlast\r\n");

  StringLineWriter memory;
  memory.WriteLine("a");
  memory.WriteRaw("b\n");
  memory.WriteLine("");
  EXPECT_EQ(memory.text(), "a\r\nb\n\r\n");
}

TEST(FileLineWriter, ManyLinesAllArriveInOrder) {
  ScratchDir dir;
  Lines lines;
  for (int i = 0; i < 100000; ++i) lines.push_back("line " + std::to_string(i));
  {
    FileLineWriter writer(dir.File("big"), FileLineWriter::Mode::kReplace);
    for (const std::string& line : lines) writer.WriteLine(line);
    writer.Close();
  }
  EXPECT_EQ(dir.Read("big"), CrLf(lines));
  FileLineReader reader(dir.File("big"));
  Lines read;
  while (!reader.AtEnd()) read.push_back(reader.ReadLine());
  EXPECT_EQ(read, lines);
}

TEST(FileLineWriter, DestructorWritesWhatIsPending) {
  ScratchDir dir;
  { FileLineWriter(dir.File("t"), FileLineWriter::Mode::kReplace).WriteLine("kept"); }
  EXPECT_EQ(dir.Read("t"), "kept\r\n");
  {
    FileLineWriter large(dir.File("b"), FileLineWriter::Mode::kReplace);
    large.WriteRaw(std::string(3 * 1024 * 1024, 'x'));
    large.WriteLine("kept");
  }
  EXPECT_TRUE(dir.Read("b") == std::string(3 * 1024 * 1024, 'x') + "kept\r\n");
}

// A file reserved ahead as it grows holds the bytes written and, once
// closed or given up, no blocks beyond its end: closed, and dropped without
// a close.
TEST(FileLineWriter, ReservedAsItGrowsKeepsNoBlocksBeyondItsEnd) {
  const std::string bytes = std::string(3 * 1024 * 1024, 'x');
  for (const char* how : {"closed", "dropped"}) {
    SCOPED_TRACE(how);
    ScratchDir dir;
    const std::string path = dir.File("temp");
    {
      FileLineWriter writer(path, FileLineWriter::Mode::kReplace);
      writer.ReserveAsItGrows();
      writer.WriteRaw(bytes);
      writer.WriteLine("kept");
      if (how != std::string_view("dropped")) writer.Close();
    }
    EXPECT_TRUE(dir.Read("temp") == bytes + "kept\r\n");
#ifndef _WIN32
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_LT(static_cast<std::uint64_t>(info.st_blocks) * 512, bytes.size() + 1024 * 1024);
#endif
  }
}

// Bytes of the given size that tell their place: a digit for each.
std::string Numbered(std::size_t size, char first) {
  std::string bytes(size, ' ');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(first + i % 10);
  return bytes;
}

// What is written in place in the room of the write buffer is written as
// WriteKnownLines writes it, wherever the room falls against the buffer
// (which is flushed once it holds kWriteChunk bytes and holds kReadChunk
// more): a commit that fills it to the flush, room that ends where the
// buffer ends or that goes past it (the buffer is flushed first), room
// larger than the whole buffer, and room of which nothing is used.
TEST(FileLineWriter, RoomIsWrittenAsKnownLines) {
  struct Case {
    const char* name;
    std::size_t before;  // bytes in the buffer before the room
    std::size_t room;
    std::size_t used;
  };
  const Case cases[] = {
      {"small", 10, 100, 60},
      {"fills the buffer to its flush", kWriteChunk - 50, 50, 50},
      {"ends where the buffer ends", kWriteChunk - 1, kReadChunk + 1, kReadChunk + 1},
      {"past the end of the buffer", kWriteChunk - 1, kReadChunk + 2, kReadChunk},
      {"larger than the buffer", 5, 3 * kWriteChunk, 3 * kWriteChunk - 7},
      {"nothing used", 7, 1000, 0},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = Numbered(c.before, 'a'), lines = Numbered(c.used, '0');
    {
      FileLineWriter out(dir.File("room"), FileLineWriter::Mode::kReplace);
      // In pieces that stay in the buffer, as a long run would not.
      for (std::size_t at = 0; at < before.size(); at += 1000) {
        out.WriteRaw(std::string_view(before).substr(at, 1000));
      }
      char* room = out.Room(c.room);
      std::copy(lines.begin(), lines.end(), room);
      out.Commit(room + lines.size());
      out.WriteLine("after");
      out.Close();
    }
    EXPECT_EQ(dir.Read("room"), before + lines + "after\r\n");
  }

  // Many records of any length, across many flushes, against the same
  // written with WriteKnownLines.
  std::string expected;
  {
    FileLineWriter out(dir.File("records"), FileLineWriter::Mode::kReplace);
    FileLineWriter known(dir.File("known"), FileLineWriter::Mode::kReplace);
    for (std::size_t i = 0; expected.size() < 3 * kWriteChunk; ++i) {
      const std::string record = Numbered((i * 7919) % 20000, static_cast<char>('0' + i % 7));
      char* room = out.Room(record.size() + i % 100);
      out.Commit(std::copy(record.begin(), record.end(), room));
      known.WriteKnownLines(record);
      expected += record;
      if (i % 3 == 0) {
        out.WriteLine("comment");
        known.WriteLine("comment");
        expected += "comment\r\n";
      }
    }
  }
  EXPECT_EQ(dir.Read("records"), expected);
  EXPECT_EQ(dir.Read("known"), expected);
}

TEST(FileLineWriter, CreateNewRefusesAnExistingFile) {
  ScratchDir dir;
  FileLineWriter(dir.File("new"), FileLineWriter::Mode::kCreateNew).Close();
  EXPECT_TRUE(PathExists(dir.File("new")));
  dir.Write("new", "keep");
  try {
    FileLineWriter writer(dir.File("new"), FileLineWriter::Mode::kCreateNew);
    FAIL() << "an existing file was opened";
  } catch (const FileError& e) {
    EXPECT_EQ(e.reason(), "File exists");
  }
  EXPECT_EQ(dir.Read("new"), "keep");
}

TEST(FileLineWriter, FullDeviceReportsTheReasonAndStopsWriting) {
  if (!PathExists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  FileLineWriter writer("/dev/full", FileLineWriter::Mode::kReplace);
  writer.WriteLine("x");
  try {
    writer.Close();
    FAIL() << "no error writing to a full device";
  } catch (const FileError& e) {
    EXPECT_EQ(e.reason(), "No space left on device");
    EXPECT_EQ(std::string(e.what()), "/dev/full: No space left on device");
  }
  EXPECT_THROW(writer.WriteLine("y"), FileError);
  EXPECT_NO_THROW(writer.Close());
}

#ifndef _WIN32
// A write past the file size limit names the file, comes from a later write
// or from Close, and nothing more is written.
TEST(FileLineWriter, AWriteErrorStopsTheWriting) {
  ScratchDir dir;
  testing::FileSizeLimit limit(3 * 1024 * 1024);
  FileLineWriter writer(dir.File("out"), FileLineWriter::Mode::kReplace, "out.asm");
  try {
    for (int i = 0; i < 10000; ++i) writer.WriteLine(std::string(1000, 'x'));
    writer.Close();
    FAIL() << "no error past the limit";
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()), "out.asm: File too large");
  }
  EXPECT_THROW(writer.WriteLine("y"), FileError);
  EXPECT_NO_THROW(writer.Close());
}
#endif

}  // namespace
}  // namespace traxgen::platform
