// The kernels of the hot path: number texts of whole-number and fractional
// floats, the wide-point line, reading numbers, and densifying and mapping
// a road's segments.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory_resource>
#include <random>
#include <string>
#include <vector>

#include "road/densify.hpp"
#include "text/number_text.hpp"
#include "vtp/line_templates.hpp"

namespace traxgen {
namespace {

constexpr std::size_t kValues = 4096;

// Positions inside a cell, as the wide-point lines carry them.
std::vector<float> WholeValues() {
  std::mt19937 random(7);
  std::vector<float> values(kValues);
  for (float& v : values) v = static_cast<float>(random() % 20000) - 2000;
  return values;
}

// Degrees and metres with fractions, as the summary and titles show them.
std::vector<float> FractionalValues() {
  std::mt19937 random(11);
  std::vector<float> values(kValues);
  for (float& v : values) v = static_cast<float>(random()) / 4294967296.0f * 360 - 180;
  return values;
}

// Operand texts of source statements.
std::vector<std::string> OperandTexts() {
  std::mt19937 random(13);
  std::vector<std::string> texts(kValues);
  for (auto& t : texts) {
    t = ' ' + std::to_string(static_cast<int>(random() % 200000) - 100000);
    t += ' ';
  }
  return texts;
}

// AppendNumberText over a table of values.
void AppendNumberTexts(benchmark::State& state, const std::vector<float>& values) {
  std::string out;
  std::size_t i = 0;
  for (auto _ : state) {
    out.clear();
    AppendNumberText(out, values[i++ % kValues]);
    benchmark::DoNotOptimize(out.data());
  }
}

void BM_AppendNumberTextWhole(benchmark::State& state) { AppendNumberTexts(state, WholeValues()); }
BENCHMARK(BM_AppendNumberTextWhole);

void BM_AppendNumberTextFractional(benchmark::State& state) {
  AppendNumberTexts(state, FractionalValues());
}
BENCHMARK(BM_AppendNumberTextFractional);

void BM_TrimmedNumberTextWhole(benchmark::State& state) {
  const auto values = WholeValues();
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(TrimmedNumberText(values[i++ % kValues]));
}
BENCHMARK(BM_TrimmedNumberTextWhole);

void BM_NumberTextDFractional(benchmark::State& state) {
  const auto values = FractionalValues();
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(NumberTextD(values[i++ % kValues] / 3.0));
}
BENCHMARK(BM_NumberTextDFractional);

void BM_WriteRoadPointLine(benchmark::State& state) {
  const auto values = WholeValues();
  char out[vtp::kMaxPointLine];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        vtp::WriteRoadPointLine(out, values[i % kValues], values[(i + 1) % kValues]));
    ++i;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_WriteRoadPointLine);

void BM_ReadNumber(benchmark::State& state) {
  const auto texts = OperandTexts();
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(ReadNumber(texts[i++ % kValues]));
}
BENCHMARK(BM_ReadNumber);

// Segments of a few kilometres in any direction around N52 E4, as the
// benchmark's regional sources have them; items are the points made.
void BM_DensifyAndMap(benchmark::State& state) {
  std::mt19937 random(17);
  std::uniform_real_distribution<double> near(-0.3, 0.3), step(-0.05, 0.05);
  std::vector<GeoPoint> ends(kValues + 1);
  for (GeoPoint& p : ends) p = {4 + near(random), 52 + near(random)};
  for (std::size_t i = 1; i < ends.size(); ++i) {
    ends[i] = {ends[i - 1].longitude + step(random), ends[i - 1].latitude + step(random)};
  }
  std::pmr::vector<SegmentPoint> points;
  std::size_t i = 0, made = 0;
  for (auto _ : state) {
    points.clear();
    DensifyAndMap(ends[i % kValues], ends[i % kValues + 1], points);
    ++i;
    made += points.size();
    benchmark::DoNotOptimize(points.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(made));
}
BENCHMARK(BM_DensifyAndMap);

}  // namespace
}  // namespace traxgen

BENCHMARK_MAIN();
