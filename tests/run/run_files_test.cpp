// What a run leaves in its folder when it is interrupted, when its streams
// are closed pipes, and where its files may go: no file under a final name
// is ever incomplete, and no file of the user's is touched by a refused run.
#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "run/command_line_support.hpp"
#include "run/process_support.hpp"
#include "test_support.hpp"

namespace traxgen {
namespace {

namespace fs = std::filesystem;
using testing::ExeRun;
using testing::Names;
#ifndef _WIN32
using testing::Descriptors;
using testing::LargeSource;
using testing::WaitFor;
using testing::WaitForPartialBytes;
#endif
using testing::RunTraxgen;
using testing::Fixture;
using testing::ScratchDir;
using testing::Sources;

// Signals, pipes and FIFOs are those of POSIX systems.
#ifndef _WIN32
TEST(Interrupt, EndsLikeAFailureWithTheShellsStatus) {
  const std::string source = LargeSource();
  struct Case {
    const char* name;
    int signal;
    std::vector<std::string> args;
    const char* watched;  // the signal goes once its partial file holds bytes
  };
  const Case cases[] = {
      {"Ctrl-C", SIGINT, {"big.sca"}, "TEMP.TMP"},
      {"SIGTERM", SIGTERM, {"big.sca", "-o", "big.asm"}, "TEMP.TMP"},
      {"SIGHUP", SIGHUP, {"big.sca", "-o", "sub/"}, "sub/TEMP.TMP"},
      {"Ctrl-C with a forced replacement", SIGINT, {"big.sca", "-f", "-o", "old.asm"},
       "TEMP.TMP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    dir.Write("big.sca", source);
    dir.Write("old.asm", "the user's own terrain file");
    Descriptors fds;
    const int pid = testing::StartTraxgen(dir.path(), c.args,
                                          fds.Open("/dev/null", O_RDONLY),
                                          fds.Open(dir.File("out"), O_WRONLY | O_CREAT),
                                          fds.Open(dir.File("err"), O_WRONLY | O_CREAT));
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(WaitForPartialBytes(dir.path() / c.watched));  // the child is ended either way
    ::kill(pid, c.signal);
    EXPECT_EQ(testing::WaitForExit(pid), 128 + c.signal);
    EXPECT_NE(dir.Read("err").find("traxgen: interrupted\n"), std::string::npos) << dir.Read("err");
    // The partial terrain file is gone, no final name was given to it, and
    // the intermediate file has its name with what was written.
    std::set<std::string> expected = {"big.sca", "old.asm", "out", "err"};
    if (std::string(c.watched) == "TEMP.TMP") expected.insert("TEMP.TMP");
    if (std::string(c.watched) == "sub/TEMP.TMP") {
      expected.insert("sub");
      EXPECT_EQ(Names(dir.path() / "sub"), std::set<std::string>{"TEMP.TMP"});
    }
    EXPECT_EQ(Names(dir.path()), expected);
    EXPECT_GT(fs::file_size(dir.path() / c.watched), 0u);
    EXPECT_EQ(dir.Read("old.asm"), "the user's own terrain file");
  }
}

// A terrain file that goes to a pipe nobody reads waits in a write; the
// signal ends that wait too.
TEST(Interrupt, EndsAWriteThatWaitsOnAFullPipe) {
  ScratchDir dir;
  dir.Write("big.sca", LargeSource());
  Descriptors fds;
  const auto [readEnd, writeEnd] = fds.Pipe();
  const int pid = testing::StartTraxgen(dir.path(), {"big.sca", "-q", "-o", "-"},
                                        fds.Open("/dev/null", O_RDONLY), writeEnd,
                                        fds.Open(dir.File("err"), O_WRONLY | O_CREAT));
  ASSERT_GT(pid, 0);
  const int capacity = ::fcntl(readEnd, F_GETPIPE_SZ);
  ASSERT_GT(capacity, 0);
  // The terrain file has all but filled the pipe (partly filled pages stay
  // so): the program is at or in its write that waits.
  constexpr int kPage = 4096;
  int pending = 0;
  EXPECT_TRUE(WaitFor([&] {
    return ::ioctl(readEnd, FIONREAD, &pending) == 0 && pending > capacity - kPage;
  })) << pending << " of " << capacity;
  ::kill(pid, SIGTERM);
  EXPECT_EQ(testing::WaitForExit(pid), 128 + SIGTERM);
  EXPECT_EQ(dir.Read("err"), "traxgen: interrupted\n");
  EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"big.sca", "TEMP.TMP", "err"}));
}

TEST(ClosedPipe, FailsOnlyWhereTheTerrainFileIsLost) {
  ScratchDir reference;
  const std::string source = LargeSource();
  reference.Write("big.sca", source);
  ASSERT_EQ(RunTraxgen(reference.path(), {"big.sca", "-q"}).status, 0);
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool errorsToo;  // standard error is the closed pipe as well
    bool readFirst;  // the reader takes ten bytes before it goes (head -c 10)
    int status;
    std::set<std::string> files;
  };
  const Case cases[] = {
      // "traxgen big.sca -o - | head -c 10": the terrain file is lost.
      {"the terrain file", {"big.sca", "-q", "-o", "-"}, false, true, 3, {"big.sca", "TEMP.TMP", "err"}},
      // The summary and the messages are lost; the files are written.
      {"the summary", {"big.sca"}, false, false, 0, {"big.sca", "TEMP.TMP", "OUTPUT.ASM", "err"}},
      {"the summary and the messages", {"big.sca", "-v", "-o", "big.asm"}, true, false, 0,
       {"big.sca", "TEMP.TMP", "big.asm", "err"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    dir.Write("big.sca", source);
    Descriptors fds;
    const auto [readEnd, writeEnd] = fds.Pipe();
    const int err = fds.Open(dir.File("err"), O_WRONLY | O_CREAT);
    const int pid = testing::StartTraxgen(dir.path(), c.args, fds.Open("/dev/null", O_RDONLY),
                                          writeEnd, c.errorsToo ? writeEnd : err);
    ASSERT_GT(pid, 0);
    fds.Close(writeEnd);
    if (c.readFirst) {
      char head[10];
      EXPECT_GE(::read(readEnd, head, sizeof head), 0);
    }
    fds.Close(readEnd);
    EXPECT_EQ(testing::WaitForExit(pid), c.status) << dir.Read("err");
    EXPECT_EQ(Names(dir.path()), c.files);
    if (c.status == 3) {
      EXPECT_EQ(dir.Read("err"), "traxgen: <stdout>: Broken pipe\n");
      EXPECT_EQ(dir.Read("TEMP.TMP"), reference.Read("TEMP.TMP"));
    } else {
      const std::string output = c.files.count("big.asm") ? "big.asm" : "OUTPUT.ASM";
      EXPECT_TRUE(dir.Read(output) == reference.Read("OUTPUT.ASM"));
    }
  }
}

#endif  // _WIN32

TEST(OutputPlaces, RefusedBeforeAnyFileIsTouched) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* message;
    const char* existing = nullptr;  // a file of the user's there before
  };
  const Case cases[] = {
      {"a missing folder", {"one_road.sca", "-o", "nowhere/x.asm"},
       "traxgen: nowhere/: the folder does not exist; nowhere/x.asm cannot be written there\n"},
      {"a missing folder below", {"one_road.sca", "-o", "a/b/x.asm"},
       "traxgen: a/b/: the folder does not exist; a/b/x.asm cannot be written there\n"},
      {"--temp as the output chosen", {"one_road.sca", "--temp", "OUTPUT.ASM"},
       "traxgen: OUTPUT.ASM: the intermediate file and the terrain file must differ\n"},
      {"--temp as a folder", {"one_road.sca", "--temp", "."}, "traxgen: .: Is a directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sources dir;
    std::set<std::string> names = {"one_road.sca", "bad.sca"};
    if (c.existing != nullptr) {
      dir.Write(c.existing, Fixture("one_road.sca"));
      names.insert(c.existing);
    }
    const ExeRun run = dir.Run(c.args);
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, c.message);
    EXPECT_EQ(Names(dir.path()), names);
    if (c.existing != nullptr) {
      EXPECT_EQ(dir.Read(c.existing), Fixture("one_road.sca"));
    }
  }
}

TEST(OutputPlaces, FolderWithATrailingSlashIsMade) {
  Sources dir;
  const ExeRun run = dir.Run({"one_road.sca", "-q", "-o", "made/deeper/"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(dir.Read("made/deeper/one_road.ASM"), Fixture("one_road.OUTPUT.ASM"));
  EXPECT_EQ(dir.Read("made/deeper/TEMP.TMP"), Fixture("one_road.TEMP.TMP"));
  // A missing source makes no folder.
  EXPECT_EQ(dir.Run({"missing.sca", "-o", "other/"}).status, 3);
  EXPECT_FALSE(dir.Has("other"));
}

// Partial files that a killed run left go with the next run that writes a
// file of their name.
TEST(OutputPlaces, PartialFilesLeftByAKilledRunAreRemoved) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"one_road.sca"}, {"one_road.sca", "-o", "OUTPUT.ASM"},
        {"one_road.sca", "-f", "-o", "OUTPUT.ASM"}}) {
    SCOPED_TRACE(args.size());
    Sources dir;
    dir.Write("OUTPUT.ASM.k1ll3d.partial", "left by a run that was killed");
    dir.Write("TEMP.TMP.k1ll3d.partial", "left by a run that was killed");
    if (args.size() == 4) dir.Write("OUTPUT.ASM", "old");
    ASSERT_EQ(dir.Run(args).status, 0);
    EXPECT_EQ(dir.Read("OUTPUT.ASM"), Fixture("one_road.OUTPUT.ASM"));
    EXPECT_EQ(dir.Read("TEMP.TMP"), Fixture("one_road.TEMP.TMP"));
    EXPECT_EQ(Names(dir.path()),
              (std::set<std::string>{"one_road.sca", "bad.sca", "OUTPUT.ASM", "TEMP.TMP"}));
  }
}

#ifdef _WIN32
TEST(OutputPlaces, DevicesAreWrittenToWithoutForce) {
  Sources dir;
  const std::set<std::string> before = Names(dir.path());
  // NUL is the device, also in lower case and with an ending.
  for (const char* device : {"NUL", "nul.asm"}) {
    SCOPED_TRACE(device);
    const ExeRun null = dir.Run({"one_road.sca", "-q", "-o", device});
    EXPECT_EQ(null.status, 0) << null.err;
    EXPECT_EQ(dir.Read("TEMP.TMP"), Fixture("one_road.TEMP.TMP"));
  }
  std::set<std::string> after = Names(dir.path());
  after.erase("TEMP.TMP");
  EXPECT_EQ(after, before);  // nothing under the device's name, no partial file
  dir.Write("mine.asm", "mine");
  EXPECT_EQ(dir.Run({"one_road.sca", "-q", "-o", "mine.asm"}).status, 3);
  EXPECT_EQ(dir.Read("mine.asm"), "mine");
}
#else
TEST(OutputPlaces, DevicesAreWrittenToWithoutForce) {
  Sources dir;
  const ExeRun null = dir.Run({"one_road.sca", "-q", "-o", "/dev/null"});
  EXPECT_EQ(null.status, 0) << null.err;
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  // TEMP.TMP stays in the current folder, out of /dev.
  EXPECT_EQ(dir.Read("TEMP.TMP"), Fixture("one_road.TEMP.TMP"));
  // Standard output is a regular file here; /dev/stdout writes to it.
  const ExeRun out = dir.Run({"one_road.sca", "-q", "-o", "/dev/stdout"});
  EXPECT_EQ(out.status, 0) << out.err;
  EXPECT_EQ(out.out, Fixture("one_road.OUTPUT.ASM"));
  // A regular file still needs --force.
  dir.Write("mine.asm", "mine");
  EXPECT_EQ(dir.Run({"one_road.sca", "-q", "-o", "mine.asm"}).status, 3);
  EXPECT_EQ(dir.Read("mine.asm"), "mine");
}

#endif

TEST(OutputPlaces, NoKeepTempKeepsItWhenAPictureFailed) {
  Sources dir;
  const ExeRun run =
      dir.Run({"one_road.sca", "-q", "--no-keep-temp", "--svg", "nowhere/x.svg"});
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.err, "traxgen: nowhere/x.svg: No such file or directory\n");
  EXPECT_EQ(dir.Read("TEMP.TMP"), Fixture("one_road.TEMP.TMP"));
  EXPECT_EQ(dir.Read("OUTPUT.ASM"), Fixture("one_road.OUTPUT.ASM"));
}

TEST(SeveralSources, EachSummaryNamesItsSourceAndTheTotalsFollow) {
  Sources dir;
  dir.Write("town.sca",
            testing::ReadWholeFile(std::string(TRAXGEN_FIXTURES) + "/../../examples/town.sca"));
  const ExeRun run = dir.Run({"one_road.sca", "bad.sca", "town.sca", "-o", "out/"});
  EXPECT_EQ(run.status, 1);
  const std::string summary = "\n\n                        1  block found \n\n"
                              "                        Source:       one_road.sca\n"
                              "                        Output is to: out/one_road.ASM\n\n\n";
  EXPECT_EQ(run.out.find(summary), 0u) << run.out;  // no dots: standard output is a file
  EXPECT_NE(run.out.find("                        Source:       town.sca\n"
                         "                        Output is to: out/town.ASM\n"),
            std::string::npos);
  EXPECT_EQ(run.out.find("Source:       bad.sca"), std::string::npos);
  const std::string totals = "traxgen: 3 sources, 1 failed; 4 blocks found\n";
  ASSERT_GE(run.out.size(), totals.size());
  EXPECT_EQ(run.out.substr(run.out.size() - totals.size()), totals) << run.out;
  // Quiet: neither.
  EXPECT_EQ(dir.Run({"-q", "one_road.sca", "town.sca", "-o", "quiet/"}).out, "");
}

TEST(Pictures, GoToStandardOutputWithDash) {
  Sources dir;
  const ExeRun svg = dir.Run({"one_road.sca", "--svg", "-", "-o", "x.asm"});
  ASSERT_EQ(svg.status, 0) << svg.err;
  EXPECT_EQ(svg.out.rfind("<?xml", 0), 0u) << svg.out.substr(0, 80);
  EXPECT_NE(svg.err.find("Output is to: x.asm"), std::string::npos);  // the summary moved
  EXPECT_FALSE(dir.Has("-"));
  const ExeRun geojson = dir.Run({"inspect", "x.asm", "--geojson", "-"});
  ASSERT_EQ(geojson.status, 0) << geojson.err;
  EXPECT_EQ(nlohmann::json::parse(geojson.out)["type"], "FeatureCollection");
  EXPECT_NE(geojson.err.find("x.asm: terrain file"), std::string::npos);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"one_road.sca", "-o", "-", "--svg", "-"},
        {"one_road.sca", "--svg", "-", "--geojson", "-"},
        {"inspect", "x.asm", "--svg", "-", "--geojson", "-"}}) {
    const ExeRun both = dir.Run(args);
    EXPECT_EQ(both.status, 2);
    EXPECT_EQ(both.err, "traxgen: only one output can go to standard output (-)\n");
  }
}

TEST(InspectCommand, SeveralFilesTheirFormByContentAndQuiet) {
  Sources dir;
  dir.Write("a.asm", Fixture("one_road.OUTPUT.ASM"));
  dir.Write("t.tmp", Fixture("one_road.TEMP.TMP"));
  dir.Write("none.tmp", Fixture("no_cells.TEMP.TMP"));
  const ExeRun run = dir.Run({"inspect", "a.asm", "t.tmp", "none.tmp", "-v"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("a.asm: terrain file, 81 lines, sound"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("t.tmp: TEMP.TMP, "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("none.tmp: TEMP.TMP, "), std::string::npos) << run.out;
  EXPECT_EQ(run.err, "traxgen: a.asm: read as a terrain file, by its first lines\n"
                     "traxgen: t.tmp: read as an intermediate file, by its first lines\n"
                     "traxgen: none.tmp: read as an intermediate file, by its first lines\n");

  std::string broken = Fixture("one_road.OUTPUT.ASM");
  broken.replace(broken.find("VTPPolyMethod2  5"), 17, "VTPPolyMethod2  6");
  dir.Write("broken.asm", broken);
  const ExeRun quiet = dir.Run({"inspect", "-q", "a.asm", "broken.asm"});
  EXPECT_EQ(quiet.status, 1);
  EXPECT_EQ(quiet.out, "");
  EXPECT_EQ(quiet.err.rfind("traxgen: broken.asm:24: ", 0), 0u) << quiet.err;

  // A source before inspect is not converted.
  const ExeRun ambiguous = dir.Run({"one_road.sca", "inspect", "a.asm"});
  EXPECT_EQ(ambiguous.status, 2);
  EXPECT_NE(ambiguous.err.find("ambiguous"), std::string::npos) << ambiguous.err;
  EXPECT_FALSE(dir.Has("OUTPUT.ASM") || dir.Has("TEMP.TMP"));
}

#ifndef _WIN32
TEST(InspectCommand, ReadsAFifoOnce) {
  // The same name in both folders: the pictures' titles agree.
  Sources fifo, file;
  ASSERT_EQ(::mkfifo(fifo.File("one.asm").c_str(), 0600), 0);
  file.Write("one.asm", Fixture("one_road.OUTPUT.ASM"));
  std::thread writer([&] { fifo.Write("one.asm", Fixture("one_road.OUTPUT.ASM")); });
  const ExeRun run = fifo.Run({"inspect", "one.asm", "--svg", "p.svg"});
  writer.join();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("one.asm: terrain file, 81 lines, sound"), std::string::npos) << run.out;
  const ExeRun fromFile = file.Run({"inspect", "one.asm", "--svg", "p.svg"});
  ASSERT_EQ(fromFile.status, 0);
  EXPECT_EQ(run.out, fromFile.out);
  EXPECT_NE(fifo.Read("p.svg").find("<polyline"), std::string::npos);
  EXPECT_EQ(fifo.Read("p.svg"), file.Read("p.svg"));
}
#endif

}  // namespace
}  // namespace traxgen
