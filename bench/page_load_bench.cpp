// Times the map page in Debian's headless chromium: from the moment the
// page is asked for until its roads are drawn (the page notes that time
// itself), each run in a fresh browser with a fresh profile; then, in the
// last run, a zoom in and a pan, each until the page has drawn again.
//
// usage: traxgen_page_load_bench PAGE.html [RUNS]
// Prints the page's size, each load time and their median, the zoom and the
// pan in milliseconds.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "run/headless_browser.hpp"

namespace {

// A zoom or a pan, until the page has drawn again: milliseconds.
const char* const kZoom =
    "new Promise(done => { const start = performance.now(), before = location.hash;"
    " document.querySelector('.leaflet-control-zoom-in').click();"
    " const wait = () => location.hash !== before ?"
    " requestAnimationFrame(() => requestAnimationFrame(() => done(performance.now() - start)))"
    " : setTimeout(wait, 5); wait(); })";
// The address is written again, with six decimals, once the pan has ended.
const char* const kPan =
    "new Promise(done => { const start = performance.now(), before = location.hash;"
    " const m = /^#([\\d.]+)\\/(-?[\\d.]+)\\/(-?[\\d.]+)/.exec(before);"
    " location.hash = '#' + m[1] + '/' + (+m[2] + 0.0512345) + '/' + (+m[3] + 0.0512345);"
    " const wait = () => !/\\d{7}/.test(location.hash) && location.hash !== before ?"
    " requestAnimationFrame(() => requestAnimationFrame(() => done(performance.now() - start)))"
    " : setTimeout(wait, 5); wait(); })";

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: traxgen_page_load_bench PAGE.html [RUNS]\n");
    return 2;
  }
  const std::string page = std::filesystem::absolute(argv[1]).string();
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const std::string browser = traxgen::testing::FindBrowser();
  if (browser.empty()) {
    std::fprintf(stderr, "traxgen_page_load_bench: no chromium on PATH\n");
    return 3;
  }
  try {
    std::printf("page: %s, %.1f MB\n", page.c_str(),
                static_cast<double>(std::filesystem::file_size(page)) / 1e6);
    std::vector<double> loads;
    double zoom = 0, pan = 0;
    for (int run = 0; run < runs; ++run) {
      const std::filesystem::path profile = std::filesystem::temp_directory_path() /
                                            ("traxgen-bench-" + std::to_string(::getpid()) +
                                             "-" + std::to_string(run));
      {
        traxgen::testing::HeadlessBrowser b(browser, profile.string(), 1400, 900);
        b.Open("file://" + page);
        if (!b.WaitFor("document.body.dataset.drawn", 120)) throw std::runtime_error("not drawn");
        loads.push_back(std::stod(b.Evaluate("document.body.dataset.drawn").get<std::string>()));
        std::printf("load %d: %.0f ms\n", run + 1, loads.back());
        if (run + 1 == runs) {
          zoom = b.Evaluate(kZoom).get<double>();
          pan = b.Evaluate(kPan).get<double>();
        }
      }
      std::filesystem::remove_all(profile);
    }
    std::vector<double> sorted = loads;
    std::sort(sorted.begin(), sorted.end());
    std::printf("load: median %.0f ms of %d runs\nzoom in: %.0f ms\npan: %.0f ms\n",
                sorted[sorted.size() / 2], runs, zoom, pan);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "traxgen_page_load_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
