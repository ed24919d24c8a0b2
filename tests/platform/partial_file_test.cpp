// Files written under a partial name and renamed when complete.
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/file_system.hpp"
#include "platform/line_writer.hpp"
#include "test_support.hpp"

namespace traxgen::platform {
namespace {

namespace fs = std::filesystem;
using traxgen::testing::ScratchDir;

TEST(PartialFile, ReplacesAStaleOneAndTakesThePermissionsOfTheFileItReplaces) {
  ScratchDir dir;
  dir.Write("x.asm", "old");
  fs::permissions(dir.path() / "x.asm", fs::perms::owner_read | fs::perms::owner_write);
  dir.Write("x.asm.partial", "left by a killed run");
  auto file = CreatePartialFile(dir.File("x.asm"));
  EXPECT_EQ(file->path(), dir.File("x.asm.partial"));
  file->WriteLine("new");
  file->Close();
  EXPECT_EQ(dir.Read("x.asm.partial"), "new\r\n");
#ifndef _WIN32  // Windows files have no permission bits
  EXPECT_EQ(fs::status(dir.path() / "x.asm.partial").permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
#endif
  // A folder of that name is no file of a killed run: it stays, and the
  // message names it.
  fs::create_directory(dir.path() / "y.asm.partial");
  try {
    CreatePartialFile(dir.File("y.asm"));
    ADD_FAILURE() << "a folder was taken for a partial file";
  } catch (const FileError& e) {
    EXPECT_EQ(e.file(), dir.File("y.asm.partial"));
  }
  EXPECT_TRUE(fs::is_directory(dir.path() / "y.asm.partial"));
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
#endif

}  // namespace
}  // namespace traxgen::platform
