// The map page in a real browser: Debian's chromium, headless, opens the
// page of the example town from file:// over the tiles of a test server on
// 127.0.0.1, and the checks ask the page itself what it requested, drew
// and shows.
#include <gtest/gtest.h>
// The browser runs on the build machine only.
#ifndef _WIN32
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "png_image.hpp"
#include "run/headless_browser.hpp"
#include "run/tile_server.hpp"
#include "test_support.hpp"

namespace traxgen {
namespace {

using nlohmann::json;
using testing::HeadlessBrowser;
using testing::Image;
using testing::ScratchDir;

constexpr int kWidth = 1200, kHeight = 800;
constexpr unsigned kMainRoadColour = 0xE03131;  // texture 1
constexpr unsigned kPlainBackground = 0xF1F3F5;

// The browser, or a skip; under CI=true a missing browser fails.
std::string RequireBrowser() {
  const std::string browser = testing::FindBrowser();
  if (browser.empty()) {
    const char* ci = std::getenv("CI");
    if (ci != nullptr && std::string(ci) == "true") ADD_FAILURE() << "no chromium for the map page";
  }
  return browser;
}
#define REQUIRE_BROWSER(name)                                                         \
  const std::string name = RequireBrowser();                                          \
  if (name.empty()) GTEST_SKIP() << "no chromium to open the map page (apt-get install " \
                                    "chromium)"

// What the tests ask of the page: the view its address tells, a point's
// place on the screen in it and the other way round (with Leaflet's own
// projection), the roads of its data.
const char* const kPageHelpers = R"(
window.testView = function () {
  const m = /^#([\d.]+)\/(-?[\d.]+)\/(-?[\d.]+)/.exec(location.hash);
  const r = document.getElementById("map").getBoundingClientRect();
  return { zoom: +m[1], lat: +m[2], lon: +m[3], left: r.left, top: r.top, width: r.width,
           height: r.height };
};
window.testScreen = function (lat, lon) {
  const v = testView(), crs = L.CRS.EPSG3857;
  const c = crs.latLngToPoint(L.latLng(v.lat, v.lon), v.zoom);
  const p = crs.latLngToPoint(L.latLng(lat, lon), v.zoom);
  return { x: v.left + v.width / 2 + p.x - c.x, y: v.top + v.height / 2 + p.y - c.y };
};
window.testLatLng = function (x, y) {
  const v = testView(), crs = L.CRS.EPSG3857;
  const c = crs.latLngToPoint(L.latLng(v.lat, v.lon), v.zoom);
  const p = crs.pointToLatLng(L.point(c.x + x - v.left - v.width / 2,
                                      c.y + y - v.top - v.height / 2), v.zoom);
  return { lat: p.lat, lon: p.lng };
};
window.testRoads = function () {
  return JSON.parse(document.getElementById("page-roads").textContent).map(function (d) {
    const points = [];
    let lat = 0, lon = 0;
    for (let i = 0; i < d.p.length; i += 2) {
      lat += d.p[i]; lon += d.p[i + 1];
      points.push([lat / 1e6, lon / 1e6]);
    }
    return { lines: d.l, width: d.w, style: d.s, points: points };
  });
};
window.testInView = function (points) {
  const v = testView();
  let west = 1e9, east = -1e9, north = 1e9, south = -1e9;
  points.forEach(function (p) {
    const s = testScreen(p[0], p[1]);
    west = Math.min(west, s.x); east = Math.max(east, s.x);
    north = Math.min(north, s.y); south = Math.max(south, s.y);
  });
  return { inside: west >= v.left - 1 && east <= v.left + v.width + 1 &&
                   north >= v.top - 1 && south <= v.top + v.height + 1,
           fill: Math.max((east - west) / v.width, (south - north) / v.height) };
};
window.testFind = function (query) {
  const before = location.hash;
  document.getElementById("query").value = query;
  document.getElementById("search").requestSubmit();
  return before;
};
)";

// With TRAXGEN_PAGE_SCREENSHOTS=FOLDER the screenshot of the page as it
// stands is kept there as NAME.png: the pictures of docs/ and the README
// (TRAXGEN_PAGE_SCREENSHOTS=docs build/tests/traxgen_tests
// --gtest_filter='MapPage.*', from the top folder).
bool Keeping() {
  const char* folder = std::getenv("TRAXGEN_PAGE_SCREENSHOTS");
  return folder != nullptr && *folder != '\0';
}
void Keep(HeadlessBrowser& browser, const std::string& name) {
  if (!Keeping()) return;
  const char* folder = std::getenv("TRAXGEN_PAGE_SCREENSHOTS");
  const std::string png = browser.Screenshot();
  FILE* file = std::fopen((std::string(folder) + "/" + name + ".png").c_str(), "wb");
  ASSERT_NE(file, nullptr) << folder;
  std::fwrite(png.data(), 1, png.size(), file);
  std::fclose(file);
}

// Waits until the page has drawn again after a change of view, and its
// tiles have come.
void Settle(HeadlessBrowser& browser, const std::string& hashBefore) {
  EXPECT_TRUE(browser.WaitFor("location.hash !== " + json(hashBefore).dump(), 10));
  EXPECT_TRUE(browser.WaitFor(
      "Array.from(document.querySelectorAll('img.leaflet-tile')).every(t => t.complete)", 20));
  EXPECT_TRUE(browser.WaitFor("!document.querySelector('.leaflet-zoom-anim, .leaflet-pan-anim')", 10));
  browser.Evaluate("new Promise(r => setTimeout(() => requestAnimationFrame(() =>"
                   " requestAnimationFrame(() => r(1))), 300))");
}

// For the pictures: the view at zoom centred on the middle of the longest
// step of the first road that which (a script function) takes, and the
// pointer there.
void PointAtRoad(HeadlessBrowser& browser, const std::string& which, double zoom) {
  const json middle = browser.Evaluate(
      "(() => { const p = testRoads().find(" + which + ").points; let best = 1;"
      " const d = i => Math.hypot(p[i][0] - p[i - 1][0], p[i][1] - p[i - 1][1]);"
      " for (let i = 2; i < p.length; ++i) if (d(i) > d(best)) best = i;"
      " return [(p[best][0] + p[best - 1][0]) / 2, (p[best][1] + p[best - 1][1]) / 2]; })()");
  const std::string before = browser.Evaluate("location.hash");
  browser.Evaluate("location.hash = '#" + std::to_string(zoom) + "/" + middle[0].dump() + "/" +
                   middle[1].dump() + "'");
  Settle(browser, before);
  const json at = browser.Evaluate("testScreen(" + middle[0].dump() + ", " + middle[1].dump() + ")");
  browser.MoveMouse(at.at("x").get<double>(), at.at("y").get<double>());
}

struct Town {
  ScratchDir dir;
  std::string page;
};

void WriteTownPage(Town& town, const std::string& basemap) {
  town.dir.Write("town.sca", testing::ReadWholeFile(std::string(TRAXGEN_FIXTURES) +
                                                    "/../../examples/town.sca"));
  const testing::ExeRun run = testing::RunTraxgen(
      town.dir.path(), {"town.sca", "-q", "--join", "--html", "town.html", "--basemap", basemap});
  ASSERT_EQ(run.status, 0) << run.err;
  town.page = "file://" + town.dir.File("town.html");
}

// The metres of the scale bar's label and its width in pixels.
std::pair<double, double> ScaleBar(HeadlessBrowser& browser) {
  const json bar = browser.Evaluate(
      "(() => { const s = document.querySelector('.leaflet-control-scale-line');"
      " const r = s.getBoundingClientRect();"
      " return { text: s.textContent, width: r.width, right: r.right, bottom: r.bottom }; })()");
  EXPECT_LE(bar.at("right").get<double>(), kWidth);
  EXPECT_LE(bar.at("bottom").get<double>(), kHeight);
  std::smatch m;
  const std::string text = bar.at("text");
  EXPECT_TRUE(std::regex_match(text, m, std::regex(R"((\d+) (m|km))"))) << text;
  if (m.empty()) return {0, 0};
  return {std::stod(m[1]) * (m[2] == "km" ? 1000 : 1), bar.at("width").get<double>()};
}

double RefPointDegrees(const std::string& text) {
  std::smatch m;
  EXPECT_TRUE(std::regex_match(text, m, std::regex(R"(([NSEW])(\d+):(\d\d):(\d\d\.\d))")))
      << text;
  if (m.empty()) return 0;
  const double value = std::stod(m[2]) + std::stod(m[3]) / 60 + std::stod(m[4]) / 3600;
  return m[1] == "S" || m[1] == "W" ? -value : value;
}

// The pointer at x, y of the window: the page says where it is, in both
// forms, within a pixel of the place Leaflet's projection gives.
void ExpectPointerAt(HeadlessBrowser& browser, double x, double y) {
  browser.MoveMouse(x, y);
  const std::string text = browser.Evaluate("document.getElementById('pointer').textContent");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(
      text, m, std::regex(R"((N\S+) (E\S+)\n(-?\d+\.\d{6}), (-?\d+\.\d{6}))")))
      << text;
  const json expected = browser.Evaluate("testLatLng(" + std::to_string(x) + ", " +
                                         std::to_string(y) + ")");
  const double pixel = 360 / (256 * std::pow(2.0, browser.Evaluate("testView().zoom").get<double>()));
  EXPECT_NEAR(std::stod(m[3]), expected.at("lat").get<double>(), pixel);
  EXPECT_NEAR(std::stod(m[4]), expected.at("lon").get<double>(), pixel);
  EXPECT_NEAR(RefPointDegrees(m[1]), std::stod(m[3]), 0.06 / 3600);
  EXPECT_NEAR(RefPointDegrees(m[2]), std::stod(m[4]), 0.06 / 3600);
  const json box = browser.Evaluate(
      "(() => { const r = document.getElementById('pointer').getBoundingClientRect();"
      " return [r.left, r.bottom]; })()");
  EXPECT_GE(box[0].get<double>(), 0);
  EXPECT_LE(box[1].get<double>(), kHeight);
}

// Nothing but tiles of the server was fetched, as the page and the server
// both tell.
void ExpectOnlyTiles(HeadlessBrowser& browser, const testing::TileServer& tiles) {
  const std::regex tile("^/\\d+/\\d+/\\d+\\.png$");
  const std::vector<std::string> paths = tiles.Paths();
  EXPECT_FALSE(paths.empty());
  for (const std::string& path : paths) EXPECT_TRUE(std::regex_match(path, tile)) << path;
  const std::regex fetched("^http://127\\.0\\.0\\.1:" + std::to_string(tiles.port()) +
                           "/\\d+/\\d+/\\d+\\.png$");
  for (const json& name :
       browser.Evaluate("performance.getEntriesByType('resource').map(e => e.name)")) {
    EXPECT_TRUE(std::regex_match(name.get<std::string>(), fetched)) << name;
  }
}

TEST(MapPage, TheExampleTownOverTheTestTiles) {
  REQUIRE_BROWSER(browser);
  testing::TileServer tiles;
  Town town;
  ASSERT_NO_FATAL_FAILURE(WriteTownPage(town, tiles.Template()));
  const std::string html = town.dir.Read("town.html");
  // One file: no script, style or picture from elsewhere.
  for (const char* outside : {"<script src", "<link", "@import", "<img", "url(http"}) {
    EXPECT_EQ(html.find(outside), std::string::npos) << outside;
  }

  HeadlessBrowser page(browser, town.dir.File("profile"), kWidth, kHeight);
  page.Open(town.page);
  ASSERT_TRUE(page.WaitFor("document.body.dataset.drawn && +document.body.dataset.tilesLoaded > 0 &&"
                           " Array.from(document.querySelectorAll('img.leaflet-tile'))"
                           ".every(t => t.complete)",
                           30));
  page.Evaluate(kPageHelpers);
  Keep(page, "map-page-town");
  const json map = page.Evaluate("testView()");
  const double left = map.at("left"), top = map.at("top");
  const double width = map.at("width"), height = map.at("height");

  // The tiles came, each drawn whole, in the pane beneath the roads'.
  const json panes = page.Evaluate(
      "(() => { const z = n => +getComputedStyle(document.querySelector(n)).zIndex;"
      " const t = Array.from(document.querySelectorAll('img.leaflet-tile'));"
      " return { tiles: z('.leaflet-tile-pane'), roads: z('.leaflet-overlay-pane'),"
      " whole: t.filter(i => i.naturalWidth === 256).length, all: t.length,"
      " note: getComputedStyle(document.getElementById('tiles')).display }; })()");
  EXPECT_LT(panes.at("tiles").get<int>(), panes.at("roads").get<int>());
  EXPECT_GT(panes.at("all").get<int>(), 0);
  EXPECT_EQ(panes.at("whole"), panes.at("all"));
  EXPECT_EQ(panes.at("note"), "none");
  {
    const Image shot = testing::DecodePng(page.Screenshot(), false);
    long tilePixels = 0, mapPixels = 0;
    for (long y = static_cast<long>(top); y < top + height; y += 4) {
      for (long x = static_cast<long>(left); x < left + width; x += 4) {
        ++mapPixels;
        tilePixels += shot.Is(x, y, testing::kTileColours[0]) || shot.Is(x, y, testing::kTileColours[1]);
      }
    }
    EXPECT_GT(tilePixels, mapPixels / 2);
  }

  // The scale bar and the pointer's place, before and after a zoom.
  const auto [metres, pixels] = ScaleBar(page);
  EXPECT_GT(pixels, 20);
  ExpectPointerAt(page, left + width / 2 + 100, top + height / 2 + 50);
  const double zoom = page.Evaluate("testView().zoom");
  const std::string before = page.Evaluate("location.hash");
  page.Evaluate("document.querySelector('.leaflet-control-zoom-in').click()");
  Settle(page, before);
  EXPECT_GT(page.Evaluate("testView().zoom").get<double>(), zoom);
  const auto [zoomedMetres, zoomedPixels] = ScaleBar(page);
  EXPECT_LT(zoomedMetres / zoomedPixels, metres / pixels);
  ExpectPointerAt(page, left + width / 2 - 150, top + height / 2 - 70);

  // At high zoom the main road (source line 8) is as wide as its record
  // says, measured across it against the scale bar.
  const json roads = page.Evaluate("testRoads()");
  const json* main = nullptr;
  for (const json& road : roads) {
    if (road.at("lines")[0] == 8) main = &road;
  }
  ASSERT_NE(main, nullptr);
  const json& points = main->at("points");
  std::size_t longest = 1;
  const auto length = [&](std::size_t i) {
    return std::hypot(points[i][0].get<double>() - points[i - 1][0].get<double>(),
                      points[i][1].get<double>() - points[i - 1][1].get<double>());
  };
  for (std::size_t i = 2; i < points.size(); ++i) {
    if (length(i) > length(longest)) longest = i;
  }
  const double lat = (points[longest][0].get<double>() + points[longest - 1][0].get<double>()) / 2;
  const double lon = (points[longest][1].get<double>() + points[longest - 1][1].get<double>()) / 2;
  const std::string hash = page.Evaluate("location.hash");
  page.Evaluate("location.hash = '#19/" + std::to_string(lat) + "/" + std::to_string(lon) + "'");
  Settle(page, hash);
  EXPECT_EQ(page.Evaluate("testView().zoom").get<double>(), 19);
  const auto [barMetres, barPixels] = ScaleBar(page);
  const json a = page.Evaluate("testScreen(" + points[longest - 1][0].dump() + ", " +
                               points[longest - 1][1].dump() + ")");
  const json b = page.Evaluate("testScreen(" + points[longest][0].dump() + ", " +
                               points[longest][1].dump() + ")");
  const json middle = page.Evaluate("testScreen(" + std::to_string(lat) + ", " +
                                    std::to_string(lon) + ")");
  const double dx = b.at("x").get<double>() - a.at("x").get<double>();
  const double dy = b.at("y").get<double>() - a.at("y").get<double>();
  const double nx = -dy / std::hypot(dx, dy), ny = dx / std::hypot(dx, dy);
  const Image shot = testing::DecodePng(page.Screenshot(), false);
  int across = 0;
  for (double t = -150; t <= 150; t += 0.25) {
    across += shot.Is(std::lround(middle.at("x").get<double>() + t * nx),
                      std::lround(middle.at("y").get<double>() + t * ny), kMainRoadColour);
  }
  const double expected = main->at("width").get<double>() * barPixels / barMetres;
  EXPECT_GT(expected, 30);
  EXPECT_NEAR(across / 4.0, expected, 2.5);
  // Pointed at, it tells where it comes from.
  page.MoveMouse(middle.at("x").get<double>(), middle.at("y").get<double>());
  EXPECT_TRUE(page.WaitFor(
      "document.getElementById('info').textContent.includes('source line: town.sca:8 to 14')", 5));
  // Beside it lie the tiles.
  for (const double side : {-1.0, 1.0}) {
    const double off = side * (expected / 2 + 12);
    const long x = std::lround(middle.at("x").get<double>() + off * nx);
    const long y = std::lround(middle.at("y").get<double>() + off * ny);
    EXPECT_TRUE(shot.Is(x, y, testing::kTileColours[0]) || shot.Is(x, y, testing::kTileColours[1]))
        << x << " " << y;
  }

  if (Keeping()) {
    // Where the main road meets the side street, the roads at their widths.
    PointAtRoad(page, "r => r.lines[0] === 22", 16.5);
    Keep(page, "map-page-town-zoomed");
  }

  // Find a cell: it fills the map but for a small margin.
  std::string previous = page.Evaluate("testFind('402_122')");
  Settle(page, previous);
  const json cell = page.Evaluate(
      "(() => { const c = JSON.parse(document.getElementById('page-config').textContent).cells"
      ".find(c => c[0] === '402_122'); return testInView([[c[2], c[1]], [c[4], c[3]]]); })()");
  EXPECT_EQ(cell.at("inside"), true);
  EXPECT_GT(cell.at("fill").get<double>(), 0.75);
  EXPECT_LT(cell.at("fill").get<double>(), 0.98);

  // Find a source line: any line of a road finds it, shows it whole and
  // tells what it comes from.
  struct Line {
    const char* query;
    int start;          // the line of the road's start; 0: none holds it
    const char* panel;  // or the message
  };
  const Line lines[] = {
      {"11", 8, "source line: town.sca:8 to 14"},
      {"town.sca:19", 17, "source line: town.sca:17 to 19"},
      {"15", 0, "no road holds source line 15"},
  };
  for (const Line& line : lines) {
    SCOPED_TRACE(line.query);
    previous = page.Evaluate("testFind('" + std::string(line.query) + "')");
    if (line.start == 0) {
      EXPECT_EQ(page.Evaluate("document.getElementById('found').textContent"), line.panel);
      continue;
    }
    Settle(page, previous);
    if (line.start == 17) Keep(page, "map-page");
    const std::string panel = page.Evaluate("document.getElementById('info').textContent");
    EXPECT_NE(panel.find(line.panel), std::string::npos) << panel;
    const json shown = page.Evaluate("testInView(testRoads().find(r => r.lines[0] === " +
                                     std::to_string(line.start) + ").points)");
    EXPECT_EQ(shown.at("inside"), true);
    EXPECT_GT(shown.at("fill").get<double>(), 0.6);
  }
  ExpectOnlyTiles(page, tiles);
}


// Without tiles the roads draw on the plain background: when the tile
// server does not answer, the page says so; with --basemap none it fetches
// nothing at all.
TEST(MapPage, WithoutTilesTheRoadsStillDraw) {
  REQUIRE_BROWSER(browser);
  std::string closed;
  {
    const testing::TileServer gone;  // a port that nothing listens on once it is gone
    closed = gone.Template();
  }
  struct Case {
    const char* name;
    std::string basemap;
    bool note;  // the page says that no tiles came
  };
  const Case cases[] = {{"no server", closed, true}, {"none", "none", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Town town;
    ASSERT_NO_FATAL_FAILURE(WriteTownPage(town, c.basemap));
    HeadlessBrowser page(browser, town.dir.File("profile"), kWidth, kHeight);
    // Near the middle of the main road, where it is a few pixels wide.
    page.Open(town.page + "#15/47.170833/8.510000");
    ASSERT_TRUE(page.WaitFor("document.body.dataset.drawn", 30));
    if (c.note) {
      ASSERT_TRUE(page.WaitFor("+document.body.dataset.tilesFailed > 0", 30));
      EXPECT_NE(page.Evaluate("document.getElementById('tiles').textContent").get<std::string>()
                    .find("No tiles came from 127.0.0.1:"),
                std::string::npos);
    } else {
      EXPECT_EQ(page.Evaluate("document.querySelectorAll('img.leaflet-tile').length"), 0);
      EXPECT_EQ(page.Evaluate("performance.getEntriesByType('resource').length"), 0);
    }
    EXPECT_EQ(page.Evaluate("getComputedStyle(document.getElementById('tiles')).display"),
              c.note ? "block" : "none");
    page.Evaluate("new Promise(r => setTimeout(r, 300))");
    page.Evaluate(kPageHelpers);
    if (c.note) Keep(page, "map-page-offline");
    const json map = page.Evaluate("testView()");
    const Image shot = testing::DecodePng(page.Screenshot(), false);
    long road = 0, plain = 0, all = 0;
    for (long y = map.at("top").get<long>(); y < map.at("top").get<long>() + map.at("height").get<long>(); ++y) {
      for (long x = map.at("left").get<long>(); x < map.at("left").get<long>() + map.at("width").get<long>(); ++x) {
        ++all;
        road += shot.Is(x, y, kMainRoadColour);
        plain += shot.Is(x, y, kPlainBackground);
      }
    }
    EXPECT_GT(road, 500);
    EXPECT_GT(plain, all / 2);
  }
}

// A lake with an island in it, and a coastline: the lake filled but where
// the island is, the coastline with ticks on its left, its land side.
TEST(MapPage, LakesAreFilledAndCoastlinesShowTheirLand) {
  REQUIRE_BROWSER(browser);
  ScratchDir dir;
  dir.Write("v.sca",
            "RefPoint( rel :c 1 N47:30:00 E008:30:00 )\r\n"
            "; coastline\r\n"
            "RRStart( 3 10 0 0 0 )\r\n"
            "RoadCont( 3000 0 0 )\r\n"
            "; lake with an island\r\n"
            "RefPoint( rel :l 1 N47:29:00 E008:30:00 )\r\n"
            "Points( 1 0 0 0 3000 0 0 3000 0 -1500 0 0 -1500 )\r\n"
            "; island in it\r\n"
            "Points( 1 1000 0 -300 2000 0 -300 1500 0 -1200 )\r\n");
  const testing::ExeRun run = testing::RunTraxgen(
      dir.path(), {"v.sca", "-q", "--join", "--html", "v.html", "--basemap", "none"});
  ASSERT_EQ(run.status, 0) << run.err;
  HeadlessBrowser page(browser, dir.File("profile"), kWidth, kHeight);
  page.Open("file://" + dir.File("v.html") + "#14/47.48/8.52");
  ASSERT_TRUE(page.WaitFor("document.body.dataset.drawn", 30));
  page.Evaluate(kPageHelpers);
  const json roads = page.Evaluate("testRoads()");
  const auto screen = [&](double lat, double lon) {
    const json p = page.Evaluate("testScreen(" + std::to_string(lat) + ", " + std::to_string(lon) + ")");
    return std::pair{p.at("x").get<double>(), p.at("y").get<double>()};
  };
  const Image shot = testing::DecodePng(page.Screenshot(), false);
  constexpr unsigned kWater = 0xB2D9F8;  // the lake's blue, half over the background
  // The lake a quarter of the way in from its west side; the island's middle.
  const auto [lakeX, lakeY] = screen(47.4833 - 0.0067, 8.5 + 0.005);
  const auto [islandX, islandY] = screen(47.4833 - 0.0067, 8.5 + 0.0199);
  EXPECT_TRUE(shot.Is(std::lround(lakeX), std::lround(lakeY), kWater)) << lakeX << " " << lakeY;
  EXPECT_TRUE(shot.Is(std::lround(islandX), std::lround(islandY), kPlainBackground));
  // The coastline runs east: its ticks stand north of it.
  int coastlines = 0;
  for (const json& road : roads) {
    if (road.at("style") != 5) continue;
    ++coastlines;
    const json& p = road.at("points");
    const auto [x, y] = screen(p[0][0].get<double>(), (p[0][1].get<double>() + p[1][1].get<double>()) / 2);
    int north = 0, south = 0;
    for (int dx = -40; dx <= 40; ++dx) {
      for (int dy = 4; dy <= 9; ++dy) {
        north += shot.Is(std::lround(x) + dx, std::lround(y) - dy, 0x9C36B5);
        south += shot.Is(std::lround(x) + dx, std::lround(y) + dy, 0x9C36B5);
      }
    }
    EXPECT_GT(north, 10);
    EXPECT_EQ(south, 0);
  }
  EXPECT_EQ(coastlines, 1);
}

#ifdef TRAXGEN_IMPORT
// The imported example, West Oakland from OpenStreetMap: its legend names
// the tag each road's rule matched, with a switch for each.
TEST(MapPage, TheImportedExampleHasALegendByTag) {
  REQUIRE_BROWSER(browser);
  testing::TileServer tiles;
  ScratchDir dir;
  const std::string osm = std::string(TRAXGEN_FIXTURES) + "/../../examples/west-oakland.osm";
  ASSERT_EQ(testing::RunTraxgen(dir.path(), {"import", osm, "-o", "wo.sca", "-q"}).status, 0);
  const testing::ExeRun run = testing::RunTraxgen(
      dir.path(), {"wo.sca", "-q", "--join", "--html", "wo.html", "--basemap", tiles.Template()});
  ASSERT_EQ(run.status, 0) << run.err;
  // The blocks of each tag, as the source says.
  std::map<std::string, int> blocks;
  const std::string source = dir.Read("wo.sca");
  const std::regex block("\n; road (highway=[a-z_]+), feature ");
  for (std::sregex_iterator it(source.begin(), source.end(), block), end; it != end; ++it)
    blocks[(*it)[1]] += 1;
  ASSERT_EQ(blocks.size(), 4u);

  HeadlessBrowser page(browser, dir.File("profile"), kWidth, kHeight);
  page.Open("file://" + dir.File("wo.html"));
  ASSERT_TRUE(page.WaitFor("document.body.dataset.drawn && +document.body.dataset.tilesLoaded > 0", 30));
  Settle(page, "");
  Keep(page, "map-page-west-oakland");
  const json legend = page.Evaluate(
      "Array.from(document.querySelectorAll('#legend label.tag')).map(l => l.textContent.trim())");
  std::vector<std::string> expected;
  for (const auto& [tag, count] : blocks) expected.push_back(tag + " (" + std::to_string(count) + ")");
  std::vector<std::string> shown = legend.get<std::vector<std::string>>();
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, expected);
  const int roads = page.Evaluate("+document.getElementById('status').dataset.shown");
  page.Evaluate("document.querySelector('input[data-layer=\"highway=service\"]').click()");
  EXPECT_EQ(page.Evaluate("+document.getElementById('status').dataset.shown").get<int>(),
            roads - blocks["highway=service"]);
  page.Evaluate("document.querySelector('input[data-layer=\"highway=service\"]').click()");
  ExpectOnlyTiles(page, tiles);
  if (Keeping()) {
    page.Evaluate(kPageHelpers);
    PointAtRoad(page, "r => r.points.length >= 8", 17);
    Keep(page, "map-page-west-oakland-zoomed");
  }
}
#endif

}  // namespace
}  // namespace traxgen
#endif  // _WIN32
