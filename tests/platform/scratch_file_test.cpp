#include "platform/scratch_file.hpp"

#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/file_error.hpp"
#include "test_support.hpp"

namespace traxgen::platform {
namespace {

using traxgen::testing::ScratchDir;

// What is appended is read back from any offset, and the file has no name
// in the folder it lies in, nor leaves one.
TEST(ScratchFile, ReadsBackWhatWasAppendedAndLeavesNoFile) {
  ScratchDir dir;
  {
    ScratchFile scratch(dir.File("TEMP.TMP"));
    std::string appended;
    for (int i = 0; i < 3000; ++i) {
      const std::string piece =
          std::to_string(i) + std::string(static_cast<std::size_t>(i % 97), 'x');
      scratch.Append(piece);
      appended += piece;
    }
    ASSERT_EQ(scratch.size(), appended.size());
    const struct {
      std::size_t offset, length;
    } reads[] = {{0, appended.size()}, {1, 0}, {12345, 70000}, {appended.size() - 1, 1}};
    for (const auto& r : reads) {
      SCOPED_TRACE(r.offset);
      std::string got(r.length, '?');
      scratch.ReadAt(r.offset, got.data(), r.length);
      EXPECT_TRUE(got == appended.substr(r.offset, r.length));
    }
    std::string past(2, '?');
    EXPECT_THROW(scratch.ReadAt(appended.size() - 1, past.data(), 2), FileError);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

#ifndef _WIN32
// A write that fails is a FileError that names the folder of the file, also
// beside a file named without its folder.
TEST(ScratchFile, AFailingWriteNamesTheFolder) {
  ScratchDir dir;
  testing::CurrentDir in(dir.path());
  const struct {
    std::string beside;
    std::string folder;
  } cases[] = {{dir.File("TEMP.TMP"), dir.path().string()},
               {"TEMP.TMP", std::filesystem::current_path().string()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.beside);
    ScratchFile scratch(c.beside);
    scratch.Append(std::string(600, 'x'));
    testing::FileSizeLimit limit(1000);
    try {
      scratch.Append(std::string(600, 'y'));
      FAIL() << "no error past the limit";
    } catch (const FileError& e) {
      // In the folder given, or where its file system has no such files, in
      // the system's.
      const std::string what = e.what();
      EXPECT_TRUE(what == "scratch file in " + c.folder + ": File too large" ||
                  what == std::string("scratch file in ") + P_tmpdir + ": File too large")
          << what;
    }
  }
}
#endif

}  // namespace
}  // namespace traxgen::platform
