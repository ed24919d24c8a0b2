// The traxgen executable from the command line: options, streams, several
// sources, exit statuses, and the dialogue when no argument is given.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/line_reader.hpp"
#include "run/command_line_support.hpp"
#include "test_support.hpp"

namespace traxgen {
namespace {

namespace fs = std::filesystem;
using testing::ExeRun;
using testing::RunTraxgen;
using testing::Fixture;
using testing::kBadSource;
using testing::ScratchDir;
using testing::Sources;

// The version text is compared whole, the help texts only by fragments, so help can be reworded as
// long as the listed pieces stay. The expected texts follow the same preprocessor symbols as the
// build, so this test and the executable must be compiled with the same TRAXGEN_ settings.
TEST(CommandLine, HelpAndVersion) {
  Sources dir;
  const ExeRun help = dir.Run({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* part : {"Usage: traxgen", "-o, --output FILE", "--no-keep-temp", "--lang",
                           "--progress, --no-progress", "Exit status:", "3  a file could not",
                           "130"}) {
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
  }
  // Written like a manual page: none of the parser's own notation.
  const ExeRun inspectHelp = dir.Run({"inspect", "--help"});
  EXPECT_EQ(inspectHelp.status, 0);
  EXPECT_NE(inspectHelp.out.find("Usage: traxgen inspect [SOURCE] FILE..."), std::string::npos);
  // The search is case-sensitive and covers the whole page: the word OPTIONS in capitals anywhere
  // in either help text fails the test. FILE by itself is allowed, since the usage lines contain
  // it; ":FILE" is not.
  for (const std::string& text : {help.out, inspectHelp.out}) {
    for (const char* artefact : {"TEXT", "{en,de}", "Excludes", "{false}", "SUBCOMMAND",
                                 "OPTIONS", ":FILE", "REQUIRED"}) {
      EXPECT_EQ(text.find(artefact), std::string::npos) << artefact;
    }
  }
  const std::string versionText = std::string("traxgen ") + TRAXGEN_VERSION +
#ifdef TRAXGEN_GERMAN
                                  "\ndefault language: de\n"
#else
                                  "\ndefault language: en\n"
#endif
                                  "Copyright (c) the TRAXGEN authors; free software under the "
                                  "MIT licence,\ngiven in the file LICENSE that comes with the "
                                  "program\n";
  // Each build's help says what that build does: the usage of import where
  // it has import, the interruptions of its own system.
  const bool importUsage = help.out.find("traxgen import DATASET") != std::string::npos;
#ifdef TRAXGEN_IMPORT
  EXPECT_TRUE(importUsage);
#else
  EXPECT_FALSE(importUsage);
#endif
  for (const std::string& text : {help.out, inspectHelp.out}) {
#ifdef _WIN32
    EXPECT_NE(text.find("129, 130  ended by closing the console window (129), or by Ctrl-C or\n"
                        "     Ctrl-Break (130)"),
              std::string::npos);
    // The digits 143 must not occur anywhere in the page, so an unrelated number containing them
    // would fail here too.
    EXPECT_EQ(text.find("143"), std::string::npos);
#else
    EXPECT_NE(text.find("129, 130, 143  ended by SIGHUP, SIGINT (Ctrl-C) or SIGTERM"),
              std::string::npos);
#endif
  }
  for (const char* flag : {"--version", "-V"}) {
    const ExeRun version = dir.Run({flag});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, versionText);
  }
#ifndef TRAXGEN_IMPORT
  // A build without import says why, in --help and when import is asked for.
  EXPECT_NE(help.out.find("has no \"traxgen import\""), std::string::npos);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"import", "map.osm", "-o", "map.sca"},
        std::vector<std::string>{"import", "--help"}}) {
    // Both commands begin with "import"; the second word tells them apart in a failure message.
    SCOPED_TRACE(args[1]);
    const ExeRun import = dir.Run(args);
    EXPECT_EQ(import.status, 2);
    EXPECT_NE(import.err.find("has no \"traxgen import\": it reads map data through GDAL"),
              std::string::npos)
        << import.err;
    EXPECT_FALSE(dir.Has("map.sca"));
  }
#endif
}

// Each command line gets its own folder, so a file left by one case cannot make a later one fail
// or be refused for another reason.
TEST(CommandLine, WrongUsageIsStatusTwoAndTouchesNoFile) {
  // Usage is judged before files are looked at: sub/one_road.sca does not exist, yet the status is
  // 2 and not the 3 of a missing file. That case fails because both sources would become
  // out/one_road.ASM. Other cases give standard input twice, or two sources for one output or
  // picture. The two tile patterns each lack a placeholder: the first has only {z}, the second has
  // no {z}.
  const std::vector<std::vector<std::string>> cases = {
      {"-x", "one_road.sca"},
      {"--lang", "fr", "one_road.sca"},
      {"-q", "-v", "one_road.sca"},
      {"one_road.sca", "bad.sca", "-o", "x.asm"},
      {"-", "-", "-o", "-"},
      {"-", "-o", "out/"},
      {"one_road.sca", "bad.sca", "--svg", "x.svg"},
      {"one_road.sca", "sub/one_road.sca", "-o", "out/"},
      {"inspect"},
      {"-o", "x.asm"},
      {"one_road.sca", "--html", "m.html", "--basemap", "https://tiles.example/{z}.png"},
      {"inspect", "x.asm", "--html", "m.html", "--basemap", "{x}/{y}.png"},
  };
  for (const auto& args : cases) {
    std::string trace;
    for (const std::string& a : args) trace += a + " ";
    SCOPED_TRACE(trace);
    Sources dir;
    const ExeRun run = dir.Run(args);
    EXPECT_EQ(run.status, 2);
    // rfind with position 0 can match only at the very start, so this is a "starts with" check.
    // The tests below use the same form.
    EXPECT_EQ(run.err.rfind("traxgen: ", 0), 0u) << run.err;
    EXPECT_FALSE(dir.Has("TEMP.TMP") || dir.Has("OUTPUT.ASM") || dir.Has("x.asm"));
  }
}

TEST(CommandLine, OutputFileIsRefusedWhenItExistsUnlessForced) {
  Sources dir;
  // Nothing exists yet, so no --force is needed; this run also shows that the two fixtures are
  // what a normal conversion gives.
  const ExeRun first = dir.Run({"one_road.sca", "-o", "x.asm"});
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(dir.Read("x.asm"), Fixture("one_road.OUTPUT.ASM"));
  EXPECT_EQ(dir.Read("TEMP.TMP"), Fixture("one_road.TEMP.TMP"));

  // Both files get contents that no conversion produces. Finding these words again later proves
  // that a run left the file alone, which the fixture's own contents could not show.
  dir.Write("x.asm", "mine");
  dir.Write("TEMP.TMP", "an earlier intermediate file");
  const ExeRun refused = dir.Run({"one_road.sca", "-o", "x.asm"});
  EXPECT_EQ(refused.status, 3);
  EXPECT_EQ(refused.err, "traxgen: x.asm: exists already; nothing was written "
                         "(give --force to replace it)\n");
  EXPECT_EQ(dir.Read("x.asm"), "mine");
  // The intermediate file counts as well: the refusal has to come before TEMP.TMP is opened for
  // writing, or its old contents would be lost although nothing was converted.
  EXPECT_EQ(dir.Read("TEMP.TMP"), "an earlier intermediate file");

  // A forced run that fails keeps the old file; one that succeeds replaces it.
  const ExeRun failed = dir.Run({"bad.sca", "-f", "-o", "x.asm"});
  // This run had leave to replace x.asm and still must not. The old file may give way only once
  // the conversion has succeeded, so opening it for writing at the start would break the next
  // check.
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(dir.Read("x.asm"), "mine");
  const ExeRun forced = dir.Run({"one_road.sca", "--force", "-o", "x.asm"});
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_EQ(dir.Read("x.asm"), Fixture("one_road.OUTPUT.ASM"));
  // By now a refused, a failed and a forced run have used this folder; none of them may leave a
  // file with ".partial" in its name.
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    EXPECT_EQ(entry.path().filename().string().find(".partial"), std::string::npos);
  }
  // The output is the source under another spelling, so comparing the two arguments as text would
  // not notice it. --force does not lift this refusal, and the source must keep its contents.
  const ExeRun itself = dir.Run({"one_road.sca", "--force", "-o", "./one_road.sca"});
  EXPECT_EQ(itself.status, 3);
  EXPECT_EQ(dir.Read("one_road.sca"), Fixture("one_road.sca"));
}

#ifndef _WIN32  // POSIX permissions and links
TEST(CommandLine, ForcedReplacementKeepsPermissionsAndLinks) {
  Sources dir;
  dir.Write("x.asm", "mine");
  fs::permissions(dir.path() / "x.asm", fs::perms::owner_read | fs::perms::owner_write);
  // The link's target is relative and is resolved from the link's own folder, so it reaches x.asm
  // wherever the scratch folder lies.
  fs::create_symlink("x.asm", dir.path() / "link.asm");
  ASSERT_EQ(dir.Run({"one_road.sca", "-q", "-f", "-o", "link.asm"}).status, 0);
  // is_symlink looks at the link itself. Renaming a finished file onto link.asm would turn the
  // link into an ordinary file and leave "mine" in x.asm, so the replacement has to happen at the
  // link's target.
  EXPECT_TRUE(fs::is_symlink(dir.path() / "link.asm"));
  EXPECT_EQ(dir.Read("x.asm"), Fixture("one_road.OUTPUT.ASM"));
  // The file was limited to reading and writing by its owner. A newly created file put in its
  // place would have default permissions unless the old ones were carried over.
  EXPECT_EQ(fs::status(dir.path() / "x.asm").permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
}
#endif

TEST(CommandLine, StandardInputAndOutput) {
  Sources dir;
  // With no file name to go by, the intermediate file lands in the working folder under its usual
  // name, as checked below.
  const ExeRun run = dir.Run({"-", "-o", "-"}, Fixture("one_road.sca"));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, Fixture("one_road.OUTPUT.ASM"));
  // The screen text moves to standard error, out of the terrain file's way.
  EXPECT_NE(run.err.find("1  block found"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("Output is to: <stdout>"), std::string::npos) << run.err;
  EXPECT_EQ(dir.Read("TEMP.TMP"), Fixture("one_road.TEMP.TMP"));

  const ExeRun bad = dir.Run({"-", "-q"}, kBadSource);
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err.rfind("traxgen: <stdin>:2: ", 0), 0u) << bad.err;
  EXPECT_FALSE(dir.Has("OUTPUT.ASM"));
}

TEST(CommandLine, FullDiskAndMissingFilesAreStatusThree) {
  Sources dir;
#ifndef _WIN32  // a device of Linux
  // /dev/full can be opened, but writing to it fails for lack of space. With a small output held
  // in a buffer the failure may appear only when that is flushed, so the result of flushing must
  // be checked too. --force is needed because the device already exists.
  const ExeRun full = dir.Run({"one_road.sca", "-q", "--force", "-o", "/dev/full"});
  EXPECT_EQ(full.status, 3);
  EXPECT_EQ(full.err, "traxgen: /dev/full: No space left on device\n");
#endif
  const ExeRun missing = dir.Run({"missing.sca"});
  EXPECT_EQ(missing.status, 3);
  EXPECT_EQ(missing.err, "traxgen: missing.sca: No such file or directory\n");
  const ExeRun noFolder = dir.Run({"one_road.sca", "-o", "nowhere/x.asm"});
  EXPECT_EQ(noFolder.status, 3);
  // Only the folder is fixed here: the path in the message may be that of the output or of the
  // intermediate file, which by default lies beside it.
  EXPECT_EQ(noFolder.err.rfind("traxgen: nowhere/", 0), 0u) << noFolder.err;
}

TEST(CommandLine, IntermediateFilePlaces) {
  Sources dir;
  fs::create_directories(dir.path() / "out");
  fs::create_directories(dir.path() / "work");
  // Beside the output by default; where --temp says otherwise.
  ASSERT_EQ(dir.Run({"one_road.sca", "-q", "-o", "out/a.asm"}).status, 0);
  EXPECT_EQ(dir.Read("out/TEMP.TMP"), Fixture("one_road.TEMP.TMP"));
  ASSERT_EQ(dir.Run({"one_road.sca", "-q", "-o", "out/b.asm", "--temp", "work/t.tmp"}).status, 0);
  EXPECT_EQ(dir.Read("work/t.tmp"), Fixture("one_road.TEMP.TMP"));
  EXPECT_EQ(dir.Read("out/b.asm"), Fixture("one_road.OUTPUT.ASM"));
  // Holds for both runs above: neither may also leave an intermediate file in the working folder.
  EXPECT_FALSE(dir.Has("TEMP.TMP"));

  // --no-keep-temp removes it after success only.
  ASSERT_EQ(dir.Run({"one_road.sca", "-q", "--no-keep-temp", "--temp", "work/c.tmp"}).status, 0);
  EXPECT_FALSE(dir.Has("work/c.tmp"));
  EXPECT_EQ(dir.Read("OUTPUT.ASM"), Fixture("one_road.OUTPUT.ASM"));
  // The run names no output although OUTPUT.ASM exists from the run before. That is no refusal,
  // since the next free name is taken, so the status is the 1 of a malformed source.
  ASSERT_EQ(dir.Run({"bad.sca", "-q", "--no-keep-temp", "--temp", "work/d.tmp"}).status, 1);
  EXPECT_TRUE(dir.Has("work/d.tmp"));
  // Neither file exists at this point, so the clash must be found from the names alone; otherwise
  // output and intermediate text would go to the same file.
  EXPECT_EQ(dir.Run({"one_road.sca", "-o", "x.asm", "--temp", "x.asm"}).status, 3);
}

TEST(CommandLine, SeveralSourcesGoOnAfterAFailure) {
  Sources dir;
  dir.Write("town.sca",
            testing::ReadWholeFile(std::string(TRAXGEN_FIXTURES) + "/../../examples/town.sca"));
  fs::create_directories(dir.path() / "out");
  // A folder that exists is accepted with or without the closing slash.
  for (const char* folder : {"out", "out/"}) {
    SCOPED_TRACE(folder);
    // The folder is emptied first because the runs do not use --force: the first turn's files
    // would be refused on the second, and could also satisfy its checks.
    fs::remove_all(dir.path() / "out");
    fs::create_directories(dir.path() / "out");
    const ExeRun run = dir.Run({"-q", "one_road.sca", "bad.sca", "town.sca", "-o", folder});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("traxgen: bad.sca:2: ", 0), 0u) << run.err;
    EXPECT_EQ(dir.Read("out/one_road.ASM"), Fixture("one_road.OUTPUT.ASM"));
    // town.sca comes after bad.sca on the command line, so its output shows that the run went on
    // past the failure.
    EXPECT_TRUE(dir.Has("out/town.ASM"));
    EXPECT_FALSE(dir.Has("out/bad.ASM"));
  }
  // Without -o each takes the next free OUTPUT*.ASM; a file error outweighs a
  // malformed source in the status.
  const ExeRun run = dir.Run({"-q", "one_road.sca", "bad.sca", "missing.sca", "town.sca"});
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(dir.Read("OUTPUT.ASM"), Fixture("one_road.OUTPUT.ASM"));
  // A failed source uses up no number: one_road takes OUTPUT.ASM, bad and missing leave nothing,
  // and town takes OUTPUT1.ASM. The comparison needs out/town.ASM from the last turn of the loop.
  EXPECT_EQ(dir.Read("OUTPUT1.ASM"), dir.Read("out/town.ASM"));
  EXPECT_FALSE(dir.Has("OUTPUT2.ASM"));
}

TEST(CommandLine, QuietVerboseAndLanguage) {
  Sources dir;
  const ExeRun quiet = dir.Run({"-q", "one_road.sca", "-o", "q.asm"});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.out, "");
  EXPECT_EQ(quiet.err, "");

  const ExeRun verbose = dir.Run({"-v", "one_road.sca", "-o", "v.asm"});
  EXPECT_EQ(verbose.status, 0);
  // The report goes from the inside outwards: the road, then its block, then the whole source.
  // Comparing it exactly also fixes singular and plural, as in "2 points in 1 record" and "0 cell
  // borders".
  EXPECT_EQ(verbose.err,
            "traxgen: one_road.sca:3: road 1: 2 points in 1 record, 0 cell borders crossed\n"
            "traxgen: one_road.sca:2: block 1: 1 road, 2 points in 1 record\n"
            "traxgen: one_road.sca: 1 block, 1 road, 2 points in 1 record, 1 cell\n");
  // Two roads, each in a cell of its own: neither crosses a border.
  dir.Write("two.sca", Fixture("one_road.sca") +
                           "RefPoint( rel :far 1 N40:00:00 E002:00:00 )\r\n"
                           "RRStart( 4 5 0 0 0 )\r\nRoadCont( 100 0 0 )\r\n");
  const ExeRun two = dir.Run({"-v", "two.sca", "-o", "two.asm"});
  EXPECT_NE(two.err.find("two.sca:6: road 2: 2 points in 1 record, 0 cell borders crossed\n"),
            std::string::npos) << two.err;
  // Going from the first road to the second is a jump, not a crossing. A tracer that kept the last
  // cell from one road to the next would count it and print this text.
  EXPECT_EQ(two.err.find("1 cell border crossed"), std::string::npos) << two.err;
  // The leading comma keeps a larger count such as "12 cells" from matching.
  EXPECT_NE(two.err.find(", 2 cells\n"), std::string::npos) << two.err;
  // Standard output is a file: no progress dots in it.
  EXPECT_EQ(verbose.out, quiet.out + "\n\n                        1  block found \n\n"
                         "                        Output is to: v.asm\n\n\n");

  const ExeRun german = dir.Run({"--lang", "de", "one_road.sca", "-o", "d.asm"});
  EXPECT_NE(german.out.find("1  Anweisung geändert"), std::string::npos) << german.out;
  EXPECT_NE(german.out.find("Ausgabedatei: d.asm"), std::string::npos) << german.out;
  // The language changes the screen text but not a byte of the terrain file.
  EXPECT_EQ(dir.Read("d.asm"), dir.Read("q.asm"));
  // --lang alone: the dialogue in that text set.
  const ExeRun dialogue = dir.Run({"--lang", "de"}, "n\n");
  EXPECT_EQ(dialogue.status, 0);
  EXPECT_NE(dialogue.out.find("von den TRAXGEN-Entwicklern"), std::string::npos);
}

// Over a megabyte of source: a long road of short steps.
std::string BigSource() {
  std::string big = "RefPoint( rel :big 1 N47:30:00 E008:30:00 )\r\nRRStart( 4 5 0 0 0 )\r\n";
  // The loop stops with the first line that reaches 1,200,000 bytes. A line has at most 24 bytes,
  // so the size stays below 1,200,024 and is shown as 1.2 MB. The remainders keep the numbers
  // short, and a single RRStart makes it all one road.
  for (int i = 1; big.size() < 1'200'000; ++i) {
    big += "RoadCont( " + std::to_string(i % 2000) + " 0 " + std::to_string(i % 1000) + " )\r\n";
  }
  return big;
}

TEST(CommandLine, ProgressOnlyWhereAskedAndNeverInTheTerrainFile) {
  Sources dir;
  dir.Write("big.sca", BigSource());
  // Standard error is a file here, not a terminal: no progress by default.
  const ExeRun plain = dir.Run({"big.sca", "-o", "-"});
  EXPECT_EQ(plain.status, 0);
  // The progress line begins with a carriage return to overwrite itself, so the absence of that
  // character shows that none was written.
  EXPECT_EQ(plain.err.find('\r'), std::string::npos);
  const ExeRun asked = dir.Run({"big.sca", "--progress", "-o", "-"});
  EXPECT_EQ(asked.status, 0);
  EXPECT_NE(asked.err.find("\rtraxgen: big.sca: "), std::string::npos);
  EXPECT_NE(asked.err.find(" MB read, 1 road, "), std::string::npos);
  // Progress goes to standard error, so the terrain file on standard output is the same with and
  // without it.
  EXPECT_EQ(asked.out, plain.out);
  // No dots where no terminal shows them, nor where the progress line
  // shows the same.
  EXPECT_EQ(plain.err.rfind("\n\n", 0), 0u) << plain.err;
  EXPECT_EQ(asked.err.find(".\n"), std::string::npos) << asked.err;
  const ExeRun off = dir.Run({"big.sca", "--progress", "--no-progress", "-q"});
  EXPECT_EQ(off.err, "");
}

#ifndef _WIN32  // script(1)
TEST(CommandLine, ProgressIsOnByDefaultOnATerminal) {
  Sources dir;
  dir.Write("big.sca", BigSource());
  // script(1) gives the program a terminal; its standard error goes there.
  const std::string command = "cd '" + dir.path().string() + "' && script -qec \"'" +
                              TRAXGEN_EXE + "' big.sca -o big.asm > /dev/null\" /dev/null > tty.txt";
  // The inner redirection discards standard output, so only standard error reaches the terminal,
  // whose text script copies to tty.txt. Its -e option passes on the program's exit status, which
  // is why 0 here means that the conversion itself succeeded.
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_NE(dir.Read("tty.txt").find("\rtraxgen: big.sca: 1.2 of 1.2 MB read, 1 road, "),
            std::string::npos)
      << dir.Read("tty.txt");
}
#endif

// The dots and the echo of an inverted outline are for a person at a
// terminal: the dots show on one, the echo only when asked for with -v.
#ifndef _WIN32  // script(1)
TEST(CommandLine, DotsOnATerminalAndTheOutlineEchoWithVerbose) {
  Sources dir;
  // The outline has three points after the leading 2: -300 0 -200, then 400 0 -250, then 350 0
  // 300. The echo expected below runs backwards from the last to the second, and the first is not
  // in it.
  dir.Write("island.sca", "; island invert\r\nRefPoint( rel :i 1 N46:11 E006:11 )\r\n"
                          "Points( 2 -300 0 -200 400 0 -250 350 0 300 )\r\n");
  const std::string command = "cd '" + dir.path().string() + "' && script -qec \"'" +
                              TRAXGEN_EXE + "' island.sca -o tty.asm\" /dev/null > tty.txt";
  ASSERT_EQ(std::system(command.c_str()), 0);
  // The terminal turns each line feed into carriage return and line feed, hence ".\r\n" here.
  // Without a terminal the same place holds two bare line feeds and no dot.
  EXPECT_EQ(dir.Read("tty.txt").rfind(".\r\n", 0), 0u) << dir.Read("tty.txt");
  const std::string echo = "RoadCont( 350  0 300  ) \nRoadCont( 400  0 -250  ) \n";
  EXPECT_EQ(dir.Read("tty.txt").find("RoadCont("), std::string::npos);
  const ExeRun plain = dir.Run({"island.sca", "-o", "plain.asm"});
  EXPECT_EQ(plain.out.rfind("\n\n", 0), 0u) << plain.out;
  EXPECT_EQ(plain.out.find("RoadCont("), std::string::npos) << plain.out;
  const ExeRun verbose = dir.Run({"-v", "island.sca", "-o", "verbose.asm"});
  // Position 0 means that the echo comes before all other screen text.
  EXPECT_EQ(verbose.out.find(echo), 0u) << verbose.out;
  // What the screen shows must not affect the result: the verbose, plain and terminal runs give
  // identical terrain files.
  EXPECT_EQ(dir.Read("verbose.asm"), dir.Read("plain.asm"));
  EXPECT_EQ(dir.Read("tty.asm"), dir.Read("plain.asm"));
}
#endif

TEST(CommandLine, PicturesAtConversionTimeAndInspect) {
  Sources dir;
  // The terrain file goes to standard output while both pictures are written as files, so neither
  // these nor the screen text may mix into it.
  const ExeRun run = dir.Run({"one_road.sca", "-q", "-o", "-", "--svg", "r.svg", "--geojson",
                              "r.geojson", "--no-keep-temp"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, Fixture("one_road.OUTPUT.ASM"));
  EXPECT_NE(dir.Read("r.svg").find("<svg "), std::string::npos);
  EXPECT_NE(dir.Read("r.geojson").find("\"FeatureCollection\""), std::string::npos);
  EXPECT_FALSE(dir.Has("TEMP.TMP"));

  // Read back with its source, the terrain file gives the same GeoJSON.
  dir.Write("one.asm", run.out);
  const ExeRun sound = dir.Run({"inspect", "one_road.sca", "one.asm", "--geojson", "i.geojson"});
  EXPECT_EQ(sound.status, 0) << sound.err;
  EXPECT_NE(sound.out.find("one.asm: terrain file, 81 lines, sound"), std::string::npos);
  // The same, apart from the line numbers, which are those of the file read.
  auto features = [&](const char* name) {
    // The document is parsed rather than compared as text, so spacing and the order of keys do not
    // matter. Erasing a key that a feature lacks does nothing, so features without some of the
    // three line numbers pass through unharmed.
    nlohmann::json json = nlohmann::json::parse(dir.Read(name));
    for (auto& feature : json["features"]) {
      for (const char* key : {"line", "terrain_line", "temp_line"})
        feature["properties"].erase(key);
    }
    return json;
  };
  EXPECT_EQ(features("i.geojson"), features("r.geojson"));

  // A picture never takes the place of the run's own files, nor of the other
  // picture, also before they exist.
  const std::vector<std::vector<std::string>> clashes = {
      {"one_road.sca", "--svg", "OUTPUT.ASM"},
      {"one_road.sca", "-o", "n.asm", "--geojson", "./n.asm"},
      {"one_road.sca", "--temp", "t.tmp", "--svg", "t.tmp"},
      {"one_road.sca", "--svg", "p", "--geojson", "p"},
  };
  // The clash must be found from the paths, as these files do not exist yet: "./n.asm" has to be
  // recognised as n.asm, and the first case clashes with the default output name. The refusal
  // comes before anything is written, which the fresh folder lets the last check show.
  for (const auto& args : clashes) {
    Sources clean;
    const ExeRun clash = clean.Run(args);
    EXPECT_EQ(clash.status, 3) << args.back();
    EXPECT_NE(clash.err.find("give the picture its own name"), std::string::npos) << clash.err;
    EXPECT_FALSE(clean.Has("OUTPUT.ASM") || clean.Has("n.asm") || clean.Has("p"));
  }

  // Existing pictures are kept unless forced.
  const ExeRun refused = dir.Run({"inspect", "one.asm", "--svg", "r.svg"});
  EXPECT_EQ(refused.status, 3);
  EXPECT_EQ(refused.err, "traxgen: r.svg: exists already; nothing was written "
                         "(give --force to replace it)\n");
  EXPECT_EQ(dir.Run({"inspect", "one.asm", "-f", "--svg", "r.svg"}).status, 0);
  // --force lets a picture replace an older picture, but not the source being read.
  EXPECT_EQ(dir.Run({"one_road.sca", "-f", "-o", "-", "--svg", "one_road.sca"}).status, 3);
  EXPECT_EQ(dir.Read("one_road.sca"), Fixture("one_road.sca"));

  std::string broken = run.out;
  // The search text and its replacement both have 17 characters, so only one digit changes and the
  // line numbers stay as they were. Only the first occurrence is altered, and the message must
  // name its line, 24. If the text were absent, replace would throw and the test would fail.
  broken.replace(broken.find("VTPPolyMethod2  5"), 17, "VTPPolyMethod2  6");
  dir.Write("broken.asm", broken);
  const ExeRun faulty = dir.Run({"inspect", "broken.asm"});
  EXPECT_EQ(faulty.status, 1);
  EXPECT_EQ(faulty.err.rfind("traxgen: broken.asm:24: ", 0), 0u) << faulty.err;
}

TEST(CommandLine, DialogueIsUnchangedWithoutArguments) {
  Sources dir;
  // The three answers are "y" to go on, the name of the source, and an empty line that accepts the
  // default output name, OUTPUT.ASM.
  const ExeRun run = dir.Run({}, "y\none_road.sca\n\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // The whole dialogue is compared, prompts and blank lines included, so any change to its wording
  // or spacing needs a new fixture.
  EXPECT_EQ(run.out, Fixture("one_road.dialogue.txt"));
  EXPECT_EQ(dir.Read("OUTPUT.ASM"), Fixture("one_road.OUTPUT.ASM"));
  EXPECT_EQ(dir.Read("TEMP.TMP"), Fixture("one_road.TEMP.TMP"));
}

}  // namespace
}  // namespace traxgen
