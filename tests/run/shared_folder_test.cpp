// Conversions that run at once in one folder: each run writes its own
// partial files and reads back its own intermediate file, so that every
// terrain file is the one its source makes alone, whatever the others do.
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "run/process_support.hpp"
#include "test_support.hpp"

namespace traxgen {
namespace {

using testing::ExeRun;
using testing::Names;
using testing::RunTraxgen;
using testing::ScratchDir;

constexpr int kSources = 4;
#ifdef _WIN32
constexpr int kRounds = 2;  // each start of a program under wine takes long
#else
constexpr int kRounds = 5;
#endif

// Source k: a road of steps of a few metres from a RefPoint of its own, of
// a length of its own, so that no two make the same files and runs that
// start together end apart.
std::string Source(int k) {
  std::string source = "RefPoint( rel :s" + std::to_string(k) + " 1 N4" + std::to_string(k) +
                       ":30:00 E008:30:00 )\r\nRRStart( 4 5 0 0 0 )\r\n";
  const int lines = 40'000 + 30'000 * k;
  for (int i = 1; i < lines; ++i) {
    source += "RoadCont( " + std::to_string(i % (5 + k)) + " 0 " + std::to_string(i % 7) +
              " )\r\n";
  }
  return source;
}

std::string SourceName(int k) { return "s" + std::to_string(k) + ".sca"; }

// The name the summary gives the terrain file.
std::string OutputOf(const ExeRun& run) {
  const std::string mark = "Output is to: ";
  const std::size_t at = run.out.find(mark);
  if (at == std::string::npos) return {};
  const std::size_t from = at + mark.size();
  return run.out.substr(from, run.out.find_first_of("\r\n", from) - from);
}

struct Solo {
  std::string terrain;
  std::string temp;
};

TEST(SharedFolder, EachRunWritesTheFilesOfItsSourceAlone) {
  std::vector<std::string> sources;
  std::vector<Solo> solos;
  for (int k = 0; k < kSources; ++k) {
    sources.push_back(Source(k));
    ScratchDir alone;
    alone.Write("s.sca", sources.back());
    ASSERT_EQ(RunTraxgen(alone.path(), {"s.sca", "-q"}).status, 0);
    solos.push_back({alone.Read("OUTPUT.ASM"), alone.Read("TEMP.TMP")});
  }
  struct Case {
    const char* name;
    // The arguments of source k's run.
    std::vector<std::string> (*args)(int k);
    bool ownTemp;  // --temp: each run's intermediate file under a name of its own
  };
  const Case cases[] = {
      {"the default names", [](int k) { return std::vector<std::string>{SourceName(k)}; }, false},
      {"-o", [](int k) {
         return std::vector<std::string>{SourceName(k), "-o", "t" + std::to_string(k) + ".asm"};
       }, false},
      {"--temp", [](int k) {
         return std::vector<std::string>{SourceName(k), "--temp", "t" + std::to_string(k) + ".tmp"};
       }, true},
  };
  for (const Case& c : cases) {
    for (const int together : {2, 4}) {
      for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(together) + " at once, round " +
                     std::to_string(round));
        ScratchDir dir;
        std::set<std::string> expected;
        for (int k = 0; k < together; ++k) {
          dir.Write(SourceName(k), sources[k]);
          expected.insert(SourceName(k));
        }
        std::vector<ExeRun> runs(together);
        std::vector<std::thread> threads;
        for (int k = 0; k < together; ++k) {
          threads.emplace_back([&, k] { runs[k] = RunTraxgen(dir.path(), c.args(k)); });
        }
        for (std::thread& t : threads) t.join();
        for (int k = 0; k < together; ++k) {
          SCOPED_TRACE(SourceName(k));
          ASSERT_EQ(runs[k].status, 0) << runs[k].err;
          const std::string output = OutputOf(runs[k]);
          ASSERT_FALSE(output.empty()) << runs[k].out;
          EXPECT_TRUE(expected.insert(output).second) << output << " twice";
          EXPECT_TRUE(dir.Read(output) == solos[k].terrain);
          if (c.ownTemp) {
            const std::string temp = "t" + std::to_string(k) + ".tmp";
            expected.insert(temp);
            EXPECT_TRUE(dir.Read(temp) == solos[k].temp);
          }
        }
        // Where all write one intermediate file, it is one run's whole.
        if (!c.ownTemp) {
          expected.insert("TEMP.TMP");
          const std::string temp = dir.Read("TEMP.TMP");
          bool whole = false;
          for (int k = 0; k < together; ++k) whole = whole || temp == solos[k].temp;
          EXPECT_TRUE(whole);
        }
        EXPECT_EQ(Names(dir.path()), expected);  // no partial file is left
      }
    }
  }
}

}  // namespace
}  // namespace traxgen
