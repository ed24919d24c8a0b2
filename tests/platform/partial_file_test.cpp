// Files written under a partial name and renamed when complete.
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/file_system.hpp"
#include "platform/line_writer.hpp"
#include "platform/partial_file.hpp"
#include "string_lines.hpp"
#include "test_support.hpp"

namespace traxgen::platform {
namespace {

namespace fs = std::filesystem;
using traxgen::testing::ScratchDir;
using traxgen::testing::StringLineWriter;

// Each partial file has a name of its own beside its final name, and takes
// that name only when it is committed; without that it goes.
TEST(PartialFile, HasANameOfItsOwnUntilCommitted) {
  ScratchDir dir;
  dir.Write("x.asm", "old");
  fs::permissions(dir.path() / "x.asm", fs::perms::owner_read | fs::perms::owner_write);
  PartialFile first(dir.File("x.asm"));
  PartialFile second(dir.File("x.asm"));
  EXPECT_NE(first.path(), second.path());
  for (const PartialFile* file : {&first, &second}) {
    const std::string name = fs::path(file->path()).filename().string();
    EXPECT_TRUE(IsPartialNameOf(name, "x.asm")) << name;
    EXPECT_EQ(dir.Read(name), "");
  }
#ifndef _WIN32  // Windows files have no permission bits
  EXPECT_EQ(fs::status(first.path()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
#endif
  auto writer = first.Writer();
  writer->WriteLine("new");
  writer->Close();
  // Read back through its own descriptor, whatever takes the names.
  dir.Write(fs::path(second.path()).filename().string(), "another run's bytes");
  StringLineWriter copy;
  FileRangeCopier(first.descriptor(), "x.asm").Copy(0, 5, copy);
  EXPECT_EQ(copy.text(), "new\r\n");
  EXPECT_THROW(first.Commit(PartialFile::Naming::kNew), FileError);  // x.asm is there
  EXPECT_EQ(dir.Read("x.asm"), "old");
  first.Commit(PartialFile::Naming::kReplace);
  EXPECT_EQ(dir.Read("x.asm"), "new\r\n");
  const std::string secondName = second.path();
  second.Remove();
  EXPECT_FALSE(PathExists(secondName));
  std::string third;
  {
    const PartialFile dropped(dir.File("y.asm"));
    third = dropped.path();
    EXPECT_TRUE(PathExists(third));
  }
  EXPECT_FALSE(PathExists(third));
  EXPECT_FALSE(PathExists(dir.File("y.asm")));
}

// A partial file that no run holds is one left by a run that was killed:
// the next partial file of that name removes it. One that a live run holds,
// a folder, and other names stay.
TEST(PartialFile, RemovesOnlyThoseLeftByRunsThatAreGone) {
  ScratchDir dir;
  const std::string left = "x.asm." + NewPartialMark() + ".partial";
  dir.Write(left, "left by a killed run");
  const PartialFile live(dir.File("x.asm"));
  const std::string liveName = fs::path(live.path()).filename().string();
  EXPECT_FALSE(PathExists(dir.File(left)));
  fs::create_directory(dir.path() / ("x.asm." + NewPartialMark() + ".partial"));
  const std::vector<std::string> others = {"x.asm.partial", "x.asm.abc.partial",
                                           "x.asm.ABCDEF.partial", "y.asm.abcdef.partial",
                                           "x.asm.abcdef.part"};
  for (const std::string& name : others) dir.Write(name, "mine");
  const PartialFile next(dir.File("x.asm"));
  EXPECT_EQ(dir.Read(liveName), "");
  std::size_t folders = 0;
  for (const auto& entry : fs::directory_iterator(dir.path())) folders += entry.is_directory();
  EXPECT_EQ(folders, 1u);
  for (const std::string& name : others) EXPECT_EQ(dir.Read(name), "mine") << name;
}

// The names are those of partial files of one final name only.
TEST(PartialFile, NamesAreToldApart) {
  const std::string mark = NewPartialMark();
  EXPECT_EQ(mark.size(), 6u);
  EXPECT_NE(mark, NewPartialMark());
  EXPECT_EQ(PartialName("out/x.asm", mark), "out/x.asm." + mark + ".partial");
  EXPECT_TRUE(IsPartialNameOf("x.asm." + mark + ".partial", "x.asm"));
  EXPECT_FALSE(IsPartialNameOf("x.asm." + mark + ".partial", "x.as"));
  EXPECT_FALSE(IsPartialNameOf("x.asm.abc-ef.partial", "x.asm"));
  EXPECT_FALSE(IsPartialNameOf("x.asm.abcdefg.partial", "x.asm"));
}

TEST(PartialFile, RenameWithoutReplacingLeavesAFileThatAppeared) {
  ScratchDir dir;
  dir.Write("a.partial", "complete");
  dir.Write("a", "appeared meanwhile");
  EXPECT_THROW(RenameWithoutReplacing(dir.File("a.partial"), dir.File("a")), FileError);
  EXPECT_EQ(dir.Read("a"), "appeared meanwhile");
  EXPECT_EQ(dir.Read("a.partial"), "complete");
  fs::remove(dir.path() / "a");
  RenameWithoutReplacing(dir.File("a.partial"), dir.File("a"));
  EXPECT_EQ(dir.Read("a"), "complete");
  EXPECT_FALSE(PathExists(dir.File("a.partial")));
}

#ifndef _WIN32
TEST(PartialFile, ReadableCopyOfAFifoIsReadOnceAndRemoved) {
  ScratchDir dir;
  dir.Write("plain", "a\r\nb");
  {
    const ReadableCopy same(dir.File("plain"));
    EXPECT_EQ(same.path(), dir.File("plain"));  // a regular file is read where it is
  }
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  std::string copyPath;
  {
    std::thread writer([&] { dir.Write("fifo", "a\r\nb\rc"); });
    const ReadableCopy copy(dir.File("fifo"));
    writer.join();
    copyPath = copy.path();
    EXPECT_NE(copyPath, dir.File("fifo"));
    EXPECT_EQ(traxgen::testing::ReadWholeFile(copyPath), "a\r\nb\rc");  // byte for byte
  }
  EXPECT_FALSE(PathExists(copyPath));
  EXPECT_THROW(ReadableCopy(dir.File("missing")), FileError);
}

// A copy holds at most as many bytes as it is given, and ends after a line
// that is too long to be read.
TEST(PartialFile, ReadableCopyOfAFifoIsBounded) {
  ScratchDir dir;
  const std::string longLine = "a\r\n" + std::string(kMaxLineBytes + 2 * kReadChunk, 'x');
  struct Case {
    const char* name;
    std::string stream;
    std::uint64_t most;
    bool fails;
    std::uint64_t copiedAtMost;
  };
  const Case cases[] = {
      {"more than it may hold", std::string(5000, 'y') + "\r\n", 4096, true, 0},
      {"just what it may hold", std::string(4094, 'y') + "\r\n", 4096, false, 4096},
      {"a line beyond the bound", longLine + "\r\nb\r\n", kMostStreamCopy, false,
       kMaxLineBytes + 2 * kReadChunk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir.path() / "fifo");
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
    std::thread writer([&] {
      // The reader may stop early; its end closes, and the write fails.
      const auto old = std::signal(SIGPIPE, SIG_IGN);
      std::FILE* f = std::fopen(dir.File("fifo").c_str(), "wb");
      if (f != nullptr) {
        std::fwrite(c.stream.data(), 1, c.stream.size(), f);
        std::fclose(f);
      }
      std::signal(SIGPIPE, old);
    });
    try {
      const ReadableCopy copy(dir.File("fifo"), c.most);
      EXPECT_FALSE(c.fails);
      const std::string copied = traxgen::testing::ReadWholeFile(copy.path());
      EXPECT_LE(copied.size(), c.copiedAtMost);
      EXPECT_EQ(copied, c.stream.substr(0, copied.size()));
    } catch (const FileError& e) {
      EXPECT_TRUE(c.fails) << e.what();
      EXPECT_EQ(std::string(e.what()), dir.File("fifo") + ": holds more than 4096 bytes, the most "
                                                          "that is read of a stream");
    }
    writer.join();
  }
}
#endif

}  // namespace
}  // namespace traxgen::platform
