/*
 * Opens paths that cannot be opened and checks the FileError each one throws, then removes a file
 * twice. The opening cases run from one table, so a reader, a range copier and a writer are held
 * to the same form of message, path then reason.
 */
#include "platform/file_system.hpp"

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/line_reader.hpp"
#include "platform/line_writer.hpp"
#include "test_support.hpp"

namespace traxgen::platform {
namespace {

using traxgen::testing::ScratchDir;

TEST(FileErrors, MissingFilesAndFolders) {
  ScratchDir dir;
  const std::string missing = dir.File("MISSING.SCA");
  const std::string folder = dir.path().string();
  struct Case {
    const char* what;
    std::string path;
    std::function<void(const std::string&)> open;
    const char* reason;
  };
  // Each lambda only constructs its object, so the error has to come from the opening itself,
  // before any read or write.
  auto reader = [](const std::string& p) { FileLineReader r(p); };
  auto copier = [](const std::string& p) { FileRangeCopier c(p); };
  auto writer = [](const std::string& p) { FileLineWriter w(p, FileLineWriter::Mode::kReplace); };
  const Case cases[] = {
      {"reader, missing", missing, reader, "No such file or directory"},
      {"reader, folder", folder, reader, "is a directory"},
      {"copier, missing", missing, copier, "No such file or directory"},
      {"writer, no such folder", dir.File("no/such"), writer, "No such file or directory"},
      {"writer, folder", folder, writer, "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.open(c.path);
      // Unlike FAIL, this does not return from the test, so the remaining cases still run.
      ADD_FAILURE() << "opened";
    } catch (const FileError& e) {
      EXPECT_EQ(e.file(), c.path);
      // Compared exactly, case included: for a folder the reader says "is a directory", the writer
      // "Is a directory".
      EXPECT_EQ(e.reason(), c.reason);
      EXPECT_EQ(std::string(e.what()), c.path + ": " + c.reason);
    }
  }
  EXPECT_FALSE(PathExists(missing));
}

TEST(Files, RemoveFile) {
  ScratchDir dir;
  dir.Write("f", "a\r\nb");
  RemoveFile(dir.File("f"));
  EXPECT_FALSE(PathExists(dir.File("f")));
  // The file is already gone here, and an exception from this second call would fail the test.
  RemoveFile(dir.File("f"));
}

}  // namespace
}  // namespace traxgen::platform
