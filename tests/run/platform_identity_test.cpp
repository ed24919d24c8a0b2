// The Windows build against this one: the same sources give the same
// TEMP.TMP, terrain file, console text and exit status, byte for byte. Runs
// when TRAXGEN_WINDOWS_EXE names the Windows traxgen.exe and TRAXGEN_WINE
// the program that runs it (scripts/run-tests sets both); skipped otherwise.
#ifndef _WIN32

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support.hpp"
#ifdef TRAXGEN_IMPORT
#include "import/osm_extract.hpp"
#endif

namespace traxgen {
namespace {

using testing::ExeRun;
using testing::RunProcess;
using testing::ScratchDir;

// The name is taken from the fixtures folder and may climb out of it, as "../../examples/town.sca"
// does.
std::string Fixture(const std::string& name) {
  return testing::ReadWholeFile(std::string(TRAXGEN_FIXTURES) + "/" + name);
}

// One command line that both builds run. Exit status and both output streams are compared for
// every case, so a case lists in files only what it leaves on disk.
struct Case {
  std::string name;
  std::string source;               // written as source.sca
  std::vector<std::string> args;    // empty: the dialogue
  std::string input;                // standard input
  // Relative to the run's folder. Each must also be non-empty on Linux, so a case that writes to
  // standard output or is expected to fail leaves the list empty.
  std::vector<std::string> files;   // compared besides the streams
};

// The bytes of a source made by the benchmark's generator.
std::string Generated(double megabytes, int cellsAcross, int seed) {
  ScratchDir dir;
  const ExeRun made = RunProcess(dir.path(), {TRAXGEN_GENERATOR, "gen.sca",
                                              std::to_string(megabytes),
                                              std::to_string(cellsAcross), std::to_string(seed)});
  // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
  // function returns a string. After a failed run the test is marked failed but carries on to the
  // read below.
  EXPECT_EQ(made.status, 0) << made.err;
  return dir.Read("gen.sca");
}

// The Linux run of each case is the reference: no expected bytes are stored, only the two runs are
// compared.
TEST(PlatformIdentity, WindowsWritesTheSameBytes) {
  const char* windowsExe = std::getenv("TRAXGEN_WINDOWS_EXE");
  const char* wine = std::getenv("TRAXGEN_WINE");
  // Checked before the cases are built, since building them already runs the generator three
  // times.
  if (windowsExe == nullptr || wine == nullptr) {
    GTEST_SKIP() << "TRAXGEN_WINDOWS_EXE and TRAXGEN_WINE are not set";
  }
  const std::string town = Fixture("../../examples/town.sca");
  const std::vector<std::string> both = {"OUTPUT.ASM", "TEMP.TMP"};
  // Up to twenty further reads of the dialogue find an empty line instead of the end of the input.
  const std::string pauses(20, '\n');
  const Case cases[] = {
      {"the example", town, {"source.sca"}, "", both},
      {"the example in the dialogue", town, {}, "\nsource.sca\n" + pauses, both},
      {"the dialogue in German", town, {"--lang", "de"}, "\nsource.sca\n" + pauses, both},
      {"standard input to standard output", town, {"-", "-o", "-", "--no-keep-temp"}, town, {}},
      {"a folder of output", town, {"source.sca", "-v", "-o", "out/"}, "",
       {"out/source.ASM", "out/TEMP.TMP"}},
      {"generated, 2 x 2 cells", Generated(0.3, 2, 11), {"source.sca"}, "", both},
      {"generated, 6 x 6 cells", Generated(0.3, 6, 12), {"source.sca"}, "", both},
      {"generated, 32 x 32 cells", Generated(0.3, 32, 13), {"source.sca"}, "", both},
      {"lines ending in LF and CR", Fixture("golden/outlines.sca"), {"source.sca"}, "", both},
      {"a malformed source", "RefPoint( rel :a 1 N47:30:00 E008:30:00 )\nRRStart( 4 5 0 0 0\n",
       {"source.sca"}, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh folders for each case and each build, so output left by another run can't stand in for
    // a file that was not written.
    ScratchDir onLinux, onWindows;
    for (const ScratchDir* dir : {&onLinux, &onWindows}) {
      dir->Write("source.sca", c.source);
      // Only the case with "-o out/" writes here, but every case gets the folder so that both
      // sides start alike.
      std::filesystem::create_directory(dir->path() / "out");
    }
    // The argument lists differ only in what starts the program. The cases name their files
    // relative to the folder, so a message that repeats an argument reads the same on both sides.
    std::vector<std::string> linuxArgs = {TRAXGEN_EXE}, windowsArgs = {wine, windowsExe};
    linuxArgs.insert(linuxArgs.end(), c.args.begin(), c.args.end());
    windowsArgs.insert(windowsArgs.end(), c.args.begin(), c.args.end());
    const ExeRun linux = RunProcess(onLinux.path(), linuxArgs, c.input);
    const ExeRun windows = RunProcess(onWindows.path(), windowsArgs, c.input);
    // Compared with Linux and not with 0, as the malformed source is a case too.
    EXPECT_EQ(windows.status, linux.status);
    EXPECT_EQ(windows.out, linux.out);
    EXPECT_EQ(windows.err, linux.err);
    for (const std::string& file : c.files) {
      SCOPED_TRACE(file);
      // Two empty files would compare equal, so the reference has to hold something.
      EXPECT_FALSE(onLinux.Read(file).empty());
      EXPECT_EQ(onWindows.Read(file), onLinux.Read(file));
    }
  }
}

#ifdef TRAXGEN_IMPORT
// traxgen import of the same extract or GeoJSON writes the same source on
// both, with the same messages; a format only the Linux build reads is
// answered on Windows with the formats it reads.
TEST(PlatformIdentity, WindowsImportsToTheSameSource) {
  const char* windowsExe = std::getenv("TRAXGEN_WINDOWS_EXE");
  const char* wine = std::getenv("TRAXGEN_WINE");
  if (windowsExe == nullptr || wine == nullptr) {
    GTEST_SKIP() << "TRAXGEN_WINDOWS_EXE and TRAXGEN_WINE are not set";
  }
  // The shapes differ on purpose: a line of three points, a line in two parts, a polygon with a
  // hole, and a ring whose two diagonals cross.
  const std::string geojson = R"({"type": "FeatureCollection", "features": [
 {"type": "Feature", "id": 1, "properties": {"highway": "motorway", "width": "30 m"},
  "geometry": {"type": "LineString", "coordinates": [[8.49, 47.5], [8.51, 47.5013], [8.5301, 47.49]]}},
 {"type": "Feature", "id": 2, "properties": {"highway": "residential", "lanes": "3"},
  "geometry": {"type": "MultiLineString", "coordinates": [[[8.5, 47.5], [8.5, 47.501]], [[8.52, 47.5], [8.521, 47.502]]]}},
 {"type": "Feature", "id": 5, "properties": {"natural": "water"},
  "geometry": {"type": "Polygon", "coordinates": [
    [[8.495, 47.5], [8.55, 47.5], [8.55, 47.51], [8.495, 47.51], [8.495, 47.5]],
    [[8.544, 47.504], [8.546, 47.504], [8.546, 47.506], [8.544, 47.504]]]}},
 {"type": "Feature", "id": 7, "properties": {"natural": "water"},
  "geometry": {"type": "Polygon", "coordinates": [[[8.5, 47.5], [8.51, 47.51], [8.51, 47.5], [8.5, 47.51], [8.5, 47.5]]]}}
]})";
  // Hides the Case above within this test. It has no list of files, because the one file to
  // compare is worked out from args[1], which must therefore be the input's name.
  struct Case {
    std::string name;
    std::vector<std::string> args;
    bool same;  // false: the Windows build does not read the format
  };
  // The GeoJSON box really cuts: the motorway starts west of it at 8.49 and ends south of it at
  // 47.49, while the lake's hole, from 8.544 on, lies wholly east of 8.53.
  const Case cases[] = {
      {"an extract with a lake and an island", {"import", "lake.osm.pbf", "--stats"}, true},
      {"its node locations in a file", {"import", "lake.osm.pbf", "-o", "lake.sca", "--node-locations", "file"}, true},
      {"its lines in a box", {"import", "lake.osm.pbf", "-o", "lake.sca", "--layer", "lines",
                              "--bbox", "8.53,47.36,8.56,47.37", "--where", "highway IS NOT NULL"}, true},
      {"GeoJSON", {"import", "map.geojson", "--stats", "-v"}, true},
      {"GeoJSON in a box, simplified", {"import", "map.geojson", "-o", "map.sca", "--bbox",
                                        "8.5,47.495,8.53,47.505", "--simplify", "3"}, true},
      {"OSM XML", {"import", "lake.osm", "-o", "lake.sca"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir onLinux, onWindows;
    for (const ScratchDir* dir : {&onLinux, &onWindows}) {
      testing::WriteOsm(dir->File("lake.osm.pbf"), testing::LakeExtract());
      testing::WriteOsm(dir->File("lake.osm"), testing::LakeExtract());
      dir->Write("map.geojson", geojson);
    }
    // The extract is written once per folder. If the two differed, a difference in the imported
    // sources would say nothing about the builds.
    EXPECT_EQ(onWindows.Read("lake.osm.pbf"), onLinux.Read("lake.osm.pbf"));
    std::vector<std::string> linuxArgs = {TRAXGEN_EXE}, windowsArgs = {wine, windowsExe};
    linuxArgs.insert(linuxArgs.end(), c.args.begin(), c.args.end());
    windowsArgs.insert(windowsArgs.end(), c.args.begin(), c.args.end());
    const ExeRun linux = RunProcess(onLinux.path(), linuxArgs);
    const ExeRun windows = RunProcess(onWindows.path(), windowsArgs);
    // Holds for the OSM XML case as well: Linux reads every format listed here.
    EXPECT_EQ(linux.status, 0) << linux.err;
    // Cut at the first dot, not the last: "lake.osm.pbf" gives "lake.sca" and "map.geojson" gives
    // "map.sca". A case with -o has to name this same file; one without it relies on the
    // importer's default name.
    const std::string written = c.args[1].substr(0, c.args[1].find('.')) + ".sca";
    if (!c.same) {
      EXPECT_EQ(windows.status, 3);
      // rfind with position 0 matches only at the start of the text, so this checks the beginning
      // of the message and leaves the list of formats after it open.
      EXPECT_EQ(windows.err.rfind("traxgen: " + c.args[1] + ": cannot be read: this build of "
                                  "traxgen reads OpenStreetMap extracts", 0), 0u) << windows.err;
      // A refused import must not leave an output file behind.
      EXPECT_FALSE(std::filesystem::exists(onWindows.path() / written));
      // Linux succeeded on this input, so the comparisons below can't hold for it.
      continue;
    }
    EXPECT_EQ(windows.status, linux.status);
    EXPECT_EQ(windows.out, linux.out);
    EXPECT_EQ(windows.err, linux.err);
    // Makes sure the import produced a source at all, as two empty ones would pass the next check.
    EXPECT_NE(onLinux.Read(written).find("RefPoint"), std::string::npos);
    EXPECT_EQ(onWindows.Read(written), onLinux.Read(written));
  }
}
#endif  // TRAXGEN_IMPORT

}  // namespace
}  // namespace traxgen

#endif  // _WIN32
