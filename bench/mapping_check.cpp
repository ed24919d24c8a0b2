// The long check of the double-precision cell mapping: N points of each
// kind of tests/geo/mapping_points.hpp, each mapped both ways; prints per
// kind the points the fast path decided and any that differ (there must be
// none). Exit status 1 when one differs.
//
// usage: traxgen_mapping_check [POINTS_PER_KIND] [SEED]

#include <cstdio>
#include <cstdlib>

#include "geo/mapping_points.hpp"

int main(int argc, char** argv) {
  using namespace traxgen;
  const long points = argc > 1 ? std::atol(argv[1]) : 100000000;
  const auto seed = static_cast<std::uint64_t>(argc > 2 ? std::atoll(argv[2]) : 15);
  mapping_points::Generator generator(seed);
  int status = 0;
  std::printf("| kind | points | decided by the double path | share | differing |\n");
  std::printf("|---|---|---|---|---|\n");
  for (const mapping_points::Kind kind : mapping_points::kKinds) {
    long decided = 0, differing = 0;
    for (long i = 0; i < points; ++i) {
      const mapping_points::Point q = generator.Next(kind);
      GridPoint fast;
      if (!MapToCellFast(q.longitude, q.latitude, fast)) continue;
      ++decided;
      if (!mapping_points::SameGridPoint(fast, MapToCellExtended(q.longitude, q.latitude))) {
        if (++differing <= 5) std::fprintf(stderr, "differs: %a, %a\n", q.longitude, q.latitude);
      }
    }
    std::printf("| %s | %ld | %ld | %.6f | %ld |\n", mapping_points::KindName(kind), points,
                decided, static_cast<double>(decided) / static_cast<double>(points), differing);
    if (differing > 0) status = 1;
  }
  return status;
}
