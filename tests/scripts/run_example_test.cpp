// scripts/run-example when a step fails: its one line says so, and the
// output of that step, kept in the log, is shown. The script runs on a copy
// of the scripts, with the programs it calls replaced by small fakes.
#ifndef _WIN32
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support.hpp"

namespace traxgen {
namespace {

namespace fs = std::filesystem;

const std::string kScripts = std::string(TRAXGEN_FIXTURES) + "/../../scripts";

// Every package reads as installed, so that nothing is installed.
constexpr const char* kDpkgQuery = "#!/bin/sh\necho 'install ok installed'\n";
constexpr const char* kRsvgConvert = "#!/bin/sh\nexit 0\n";

struct FailingStep {
  const char* name;
  const char* cmake;    // the fake cmake
  const char* traxgen;  // the program the fake cmake builds, if any
  const char* lines;    // what the script says on standard output
  const char* shown;    // the failing command's output, shown on standard error
  int status;
};

const FailingStep kFailingSteps[] = {
    {"the build",
     "#!/bin/sh\necho 'CMake Error: no compiler (a fake)'\nexit 7\n", nullptr,
     "building traxgen in build-example/ ... failed\n", "CMake Error: no compiler (a fake)", 7},
    {"the check",
     "#!/bin/sh\n[ \"$1\" = --build ] && cp fake-traxgen build-example/traxgen\nexit 0\n",
     "#!/bin/sh\n[ \"$1\" = inspect ] || exit 0\n"
     "echo 'traxgen: OUTPUT.ASM:12: a fault (a fake)' >&2\nexit 1\n",
     "building traxgen in build-example/ ... done\n"
     "converting examples/town.sca into example-out/ ... done\n"
     "checking OUTPUT.ASM against the source ... failed\n",
     "traxgen: OUTPUT.ASM:12: a fault (a fake)", 1},
};

void WriteProgram(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
  }
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
}

TEST(RunExample, AFailingStepShowsItsOutputFromTheLog) {
  for (const FailingStep& row : kFailingSteps) {
    SCOPED_TRACE(row.name);
    testing::ScratchDir dir;
    const fs::path root = dir.path() / "repository";
    for (const char* script : {"run-example", "install-deps", "steps.bash"}) {
      fs::create_directories(root / "scripts");
      fs::copy_file(kScripts + "/" + script, root / "scripts" / script);
    }
    const fs::path fakes = dir.path() / "fakes";
    WriteProgram(fakes / "cmake", row.cmake);
    WriteProgram(fakes / "dpkg-query", kDpkgQuery);
    WriteProgram(fakes / "rsvg-convert", kRsvgConvert);
    if (row.traxgen) WriteProgram(root / "fake-traxgen", row.traxgen);

    // As a script started on its own, also where the tests run as a step of
    // another script.
    const std::string path = fakes.string() + ":" + std::getenv("PATH");
    const testing::ExeRun run = testing::RunProcess(
        root, {"env", "-u", "TRAXGEN_IN_STEP", "-u", "TRAXGEN_STEP_LOG", "-u", "TRAXGEN_STEP_RESULT",
               "PATH=" + path, "bash", "scripts/run-example"});
    EXPECT_EQ(run.status, row.status);
    EXPECT_EQ(run.out, row.lines);
    EXPECT_NE(run.err.find(row.shown), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("build-example/run-example.log"), std::string::npos) << run.err;
    const std::string log = testing::ReadWholeFile((root / "build-example/run-example.log").string());
    EXPECT_NE(log.find(row.shown), std::string::npos) << log;
  }
}

}  // namespace
}  // namespace traxgen
#endif
