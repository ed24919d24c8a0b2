// The time of reading one long line, with and without the threads that
// prepare the source, for lines of 64 KiB to 4 MiB: it grows as the line
// does (the complexity fitted at the end is N), never as its square.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/line_reader.hpp"
#include "scan/prepared_source.hpp"

namespace traxgen {
namespace {

// A source of one line of length bytes and a short one after it.
std::string LongLineFile(std::size_t length) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("traxgen-long-line-" + std::to_string(length)))
          .string();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  const std::string line(length, 'x');
  std::fwrite(line.data(), 1, line.size(), file);
  std::fputs("\r\nRoadCont( 1 0 1 )\r\n", file);
  std::fclose(file);
  return path;
}

// Reads every line of the file, on threads when threads is 2 or more.
void ReadLongLine(benchmark::State& state, unsigned threads) {
  const auto length = static_cast<std::size_t>(state.range(0));
  const std::string path = LongLineFile(length);
  for (auto _ : state) {
    platform::FileLineReader file(path);
    std::string_view line;
    std::size_t bytes = 0;
    if (threads >= 2) {
      PreparedSource prepared(file, threads - 1);
      while (prepared.ReadLineView(line)) bytes += line.size();
    } else {
      while (file.ReadLineView(line)) bytes += line.size();
    }
    benchmark::DoNotOptimize(bytes);
  }
  std::filesystem::remove(path);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * length));
  state.SetComplexityN(state.range(0));
}

void BM_ReadLongLine(benchmark::State& state) { ReadLongLine(state, 1); }
BENCHMARK(BM_ReadLongLine)->RangeMultiplier(4)->Range(64 << 10, 4 << 20)->Complexity(benchmark::oN);

void BM_ReadLongLinePrepared(benchmark::State& state) { ReadLongLine(state, 4); }
BENCHMARK(BM_ReadLongLinePrepared)->RangeMultiplier(4)->Range(64 << 10, 4 << 20)->Complexity(benchmark::oN);

}  // namespace
}  // namespace traxgen

BENCHMARK_MAIN();
