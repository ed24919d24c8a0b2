// File faults through the real program: each gives a message naming the
// file, a non-zero exit status, and leaves the user's files as they were.
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "test_support.hpp"

namespace traxgen {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDir;

const char* const kSource = "RefPoint( rel :a 1 N47:30 E8:30 )\r\nRoadStart( 5 0 0 0 )\r\n"
                            "RoadCont( 100 0 100 )\r\n";

// Every entry of a folder with what it holds (links as their target).
std::map<std::string, std::string> Contents(const ScratchDir& dir) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (entry.is_symlink()) {
      entries[name] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      entries[name] = "folder";
    } else {
      entries[name] = dir.Read(name);
    }
  }
  return entries;
}

struct Fault {
  const char* name;
  std::function<void(const ScratchDir&)> arrange;
  std::string argument;  // the source named on the command line
  std::string message;   // the start of the error line
  bool tempChanges;   // TEMP.TMP is emptied before the fault shows
  std::string where;  // the folder to run in; the scratch folder when empty
};

void ExpectFaultReported(const Fault& f) {
  SCOPED_TRACE(f.name);
  ScratchDir dir;
  dir.Write("OUTPUT.ASM", "an earlier terrain file");
  dir.Write("notes.txt", "the user's notes");
  dir.Write("TEMP.TMP", "an earlier intermediate file");
  dir.Write("town.sca", kSource);
  f.arrange(dir);
  auto before = Contents(dir);

  const testing::ExeRun run =
      testing::RunTraxgen(f.where.empty() ? dir.path() : fs::path(f.where), {f.argument});
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.err.rfind(f.message, 0), 0u) << run.err;
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;

  auto after = Contents(dir);
  if (f.tempChanges) before["TEMP.TMP"] = after["TEMP.TMP"] = "";
  EXPECT_EQ(after, before);  // no terrain file of this run and nothing else changed
}

TEST(FileFaults, EachIsReportedAndTouchesNoFileOfTheUser) {
  const auto nothing = [](const ScratchDir&) {};
  [[maybe_unused]] const auto link = [](const char* name, const char* target) {
    return [=](const ScratchDir& d) {
      fs::remove(d.path() / name);
      fs::create_symlink(target, d.path() / name);
    };
  };
  ScratchDir source;  // a source outside the folder the run works in
  source.Write("town.sca", kSource);
  const Fault faults[] = {
#ifndef _WIN32  // devices, links and system folders of POSIX
      {"TEMP.TMP a link to a device", link("TEMP.TMP", "/dev/full"), "town.sca",
       "traxgen: TEMP.TMP: is a device; the intermediate file is read back, so it must be a file",
       false, ""},
      {"TEMP.TMP in a folder that does not exist", link("TEMP.TMP", "gone/TEMP.TMP"), "town.sca",
       "traxgen: TEMP.TMP: No such file or directory", false, ""},
      // Nothing can be created in /proc, not even by root.
      {"a folder where no file can be created", nothing, source.File("town.sca"),
       "traxgen: TEMP.TMP: ", false, "/proc"},
      {"the source is a link to a removed file", link("vanished.sca", "removed.sca"), "vanished.sca",
       "traxgen: vanished.sca: No such file or directory", true, ""},
      // Reading this file fails at its first byte, after the terrain file
      // was created.
      {"the source cannot be read", nothing, "/proc/self/mem",
       "traxgen: /proc/self/mem: Input/output error", true, ""},
#endif
      {"TEMP.TMP is a folder",
       [](const ScratchDir& d) {
         fs::remove(d.path() / "TEMP.TMP");
         fs::create_directory(d.path() / "TEMP.TMP");
       },
       "town.sca", "traxgen: TEMP.TMP: Is a directory", false, ""},
      {"the source does not exist", nothing, "gone.sca",
       "traxgen: gone.sca: No such file or directory", true, ""},
      {"the source is a folder", [](const ScratchDir& d) { fs::create_directory(d.path() / "src"); },
       "src", "traxgen: src: is a directory", true, ""},
      {"every output name is taken",
       [](const ScratchDir& d) {
         for (int i = 1; i <= 98; ++i) d.Write("OUTPUT" + std::to_string(i) + ".ASM", "taken");
       },
       "town.sca", "traxgen: OUTPUT.ASM: this name and OUTPUT1.ASM to OUTPUT98.ASM are all taken",
       true, ""},
  };
  for (const Fault& f : faults) ExpectFaultReported(f);
}

#ifndef _WIN32
// A terrain file that grows past the file size limit (TEMP.TMP stays below
// it) is reported as any write error, also when a thread writes it, and no
// terrain file is left.
TEST(FileFaults, ATerrainFilePastTheSizeLimitIsRemoved) {
  for (const char* threads : {"1", "2"}) {
    SCOPED_TRACE(threads);
    ScratchDir dir;
    dir.Write("town.sca", kSource);
    testing::ExeRun run;
    {
      testing::FileSizeLimit limit(2048);
      run = testing::RunTraxgen(dir.path(), {"town.sca", "--threads", threads});
    }
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "traxgen: OUTPUT.ASM: File too large\n");
    EXPECT_FALSE(fs::exists(dir.path() / "OUTPUT.ASM"));
    EXPECT_FALSE(fs::exists(dir.path() / "OUTPUT.ASM.partial"));
  }
}

// Permission bits do not stop root, who runs CI; these cases run only for
// other users.
TEST(FileFaults, PermissionsThatForbidTheFiles) {
  if (::geteuid() == 0) GTEST_SKIP() << "root is not stopped by permission bits";
  const Fault faults[] = {
      {"the source is unreadable", [](const ScratchDir& d) { ::chmod(d.File("town.sca").c_str(), 0); },
       "town.sca", "traxgen: town.sca: Permission denied", true, ""},
      // TEMP.TMP exists and can be written; the terrain file cannot be made.
      {"the folder is read-only",
       [](const ScratchDir& d) { ::chmod(d.path().c_str(), 0555); }, "town.sca",
       "traxgen: OUTPUT1.ASM: Permission denied", true, ""},
  };
  for (const Fault& f : faults) ExpectFaultReported(f);
}

#endif  // _WIN32

}  // namespace
}  // namespace traxgen
