// Writes a synthetic OpenStreetMap XML extract for the import benchmark:
// WAYS ways of NODES nodes each, wandering in steps of about 30 m over a
// square of 0.5 degree near 47 N 8 E, tagged with a cycle of highway values
// (some of which the built-in mapping skips), some with lanes or width.
//
// usage: traxgen_generate_osm FILE WAYS [NODES] [SEED]
#include <cstdio>
#include <cstdlib>
#include <cstdint>

namespace {

struct Random {
  std::uint64_t state;
  double Next() {  // 0..1
    state = state * 6364136223846793005u + 1442695040888963407u;
    return static_cast<double>(state >> 11) / 9007199254740992.0;
  }
};

constexpr const char* kHighways[] = {"primary", "secondary", "residential", "service",
                                     "footway", "tertiary",  "track",       "motorway"};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s FILE WAYS [NODES] [SEED]\n", argv[0]);
    return 2;
  }
  const long ways = std::atol(argv[2]);
  const long nodes = argc > 3 ? std::atol(argv[3]) : 10;
  Random random{argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 1};
  std::FILE* out = std::fopen(argv[1], "w");
  if (!out) {
    std::perror(argv[1]);
    return 3;
  }
  std::fprintf(out, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<osm version=\"0.6\" generator=\"traxgen_generate_osm\">\n");
  long id = 0;
  for (long w = 0; w < ways; ++w) {
    double lon = 8.0 + random.Next() * 0.5, lat = 47.0 + random.Next() * 0.5;
    for (long n = 0; n < nodes; ++n) {
      std::fprintf(out, "  <node id=\"%ld\" lat=\"%.7f\" lon=\"%.7f\"/>\n", ++id, lat, lon);
      lon += (random.Next() - 0.5) * 0.0008;
      lat += (random.Next() - 0.5) * 0.0005;
    }
  }
  for (long w = 0; w < ways; ++w) {
    std::fprintf(out, "  <way id=\"%ld\">", w + 1);
    for (long n = 0; n < nodes; ++n) std::fprintf(out, "<nd ref=\"%ld\"/>", w * nodes + n + 1);
    std::fprintf(out, "<tag k=\"highway\" v=\"%s\"/>", kHighways[w % 8]);
    if (w % 5 == 0) std::fprintf(out, "<tag k=\"lanes\" v=\"%ld\"/>", 1 + w % 4);
    if (w % 7 == 0) std::fprintf(out, "<tag k=\"width\" v=\"%ld m\"/>", 6 + w % 9);
    std::fprintf(out, "</way>\n");
  }
  std::fprintf(out, "</osm>\n");
  return std::fclose(out) == 0 ? 0 : 3;
}
