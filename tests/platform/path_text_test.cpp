// File names beyond ASCII, with blanks and in folders reach the system as
// they are (on Windows through its wide-character calls).
#include "platform/path_text.hpp"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/file_system.hpp"
#include "platform/line_writer.hpp"
#include "test_support.hpp"

namespace traxgen::platform {
namespace {

using traxgen::testing::ScratchDir;

TEST(FileNames, WrittenFoundReadRenamedAndRemoved) {
  // A hex escape takes in all hex digits that follow it, so the literal is split after \x9f;
  // otherwise the "e" of the name would become part of the escape.
  const char* const names[] = {"plain.sca", "Stra\xc3\x9f" "e M\xc3\xbc" "nchen.sca",
                               "\xe6\x9d\xb1\xe4\xba\xac.sca", "sub folder/with blank.sca"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    ScratchDir dir;
    std::filesystem::create_directory(dir.path() / "sub folder");
    const std::string path = dir.File(name);
    {
      FileLineWriter writer(path, FileLineWriter::Mode::kCreateNew);
      writer.WriteLine("RoadCont( 1 0 2 )");
      writer.Close();
    }
    EXPECT_TRUE(PathExists(path));
    EXPECT_TRUE(IsRegularFile(path));
    EXPECT_FALSE(IsDirectory(path));
    // 17 characters of text plus the CR and LF that WriteLine puts after them make 19 bytes.
    EXPECT_EQ(FileSize(path), 19u);
    EXPECT_TRUE(SameFile(path, path));
    EXPECT_EQ(dir.Read(name), "RoadCont( 1 0 2 )\r\n");
    // The file exists by now, so creating it anew must fail; the checks below also show that its
    // line and its 19 bytes survive the attempt.
    EXPECT_THROW(FileLineWriter(path, FileLineWriter::Mode::kCreateNew), FileError);
    {
      // Closed again before the rename, which Windows refuses for an open file.
      FileLineReader reader(path);
      EXPECT_EQ(reader.ReadLine(), "RoadCont( 1 0 2 )");
    }

    // The added ä (c3 a4 in UTF-8) makes the target a non-ASCII name even for plain.sca.
    const std::string renamed = path + ".\xc3\xa4";
    RenameFile(path, renamed);
    EXPECT_FALSE(PathExists(path));
    EXPECT_EQ(FileSize(renamed), 19u);
    RemoveFile(renamed);
    EXPECT_FALSE(PathExists(renamed));
  }
}

TEST(FileNames, PathTextKeepsUtf8) {
  const std::string name = "Ausgabe/\xc3\x9c" "bersicht.ASM";
  EXPECT_EQ(NameOf(PathOf(name).filename()), "\xc3\x9c" "bersicht.ASM");
  // The folder and the UTF-8 bytes of the stem have to survive the change of extension.
  EXPECT_EQ(NameOf(PathOf(name).replace_extension(".TMP")), "Ausgabe/\xc3\x9c" "bersicht.TMP");
  EXPECT_TRUE(EndsInSeparator("out/"));
  EXPECT_FALSE(EndsInSeparator("out"));
  EXPECT_FALSE(EndsInSeparator(""));
#ifdef _WIN32
  EXPECT_TRUE(EndsInSeparator("out\\"));
#else
  EXPECT_FALSE(EndsInSeparator("out\\"));  // a backslash is part of a POSIX name
#endif
}

TEST(FileNames, SamePathFollowsTheSystemsRulesForCase) {
  ScratchDir dir;
  dir.Write("OUTPUT.ASM", "x");
#ifdef _WIN32
  EXPECT_TRUE(SamePath(dir.File("OUTPUT.ASM"), dir.File("output.asm")));
  EXPECT_TRUE(SamePath(dir.File("NEW.ASM"), dir.File("new.asm")));  // not there yet
  // This test creates neither sub nor NEW.ASM, so the step back through .. has to be resolved
  // without them on disk.
  EXPECT_TRUE(SamePath(dir.File("sub/../NEW.ASM"), dir.File("NEW.ASM")));
#else
  // The two spellings count as different files here, though just the upper-case one was written.
  EXPECT_FALSE(SamePath(dir.File("OUTPUT.ASM"), dir.File("output.asm")));
  EXPECT_TRUE(SamePath(dir.File("sub/../NEW.ASM"), dir.File("NEW.ASM")));
#endif
}

}  // namespace
}  // namespace traxgen::platform
