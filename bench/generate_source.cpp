// Writes a synthetic SCASM source for the benchmark: RefPoint blocks spread
// over a square region of terrain cells, each with roads, rivers and
// polygon outlines whose points wander in steps of a few kilometres, so that
// long roads cross many cell borders. The same arguments always give the
// same bytes: the numbers come straight from a seeded mt19937, without the
// library's distributions, whose results differ between libraries.
//
// With "globe" after the seed the blocks lie anywhere between 75 S and
// 75 N, a third of them next to the date line, both hemispheres, thousands
// of cells.
//
// usage: traxgen_generate_source OUT MEGABYTES CELLS_ACROSS SEED [globe]

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <random>
#include <string>

namespace {

constexpr double kCellDegLon = 360.0 / 768;
constexpr double kCellDegLat = 180.0 / 512;
constexpr double kMetresPerDegLat = 111130.0;
constexpr double kSinglePrecisionPi = 3.14159265358979323846;

class Random {
 public:
  explicit Random(std::uint32_t seed) : engine_(seed) {}
  // Uniform in [0, 1).
  double Unit() { return static_cast<double>(engine_()) / 4294967296.0; }
  double Between(double low, double high) { return low + (high - low) * Unit(); }
  // Uniform in [low, high].
  int Whole(int low, int high) {
    return low + static_cast<int>(Unit() * static_cast<double>(high - low + 1));
  }
  bool Chance(double p) { return Unit() < p; }

 private:
  std::mt19937 engine_;
};

// The region: cellsAcross x cellsAcross cells whose north-west corner is
// the cell of 52 N, 2 E.
struct Region {
  double west, east, south, north;
};

Region RegionOf(int cellsAcross) {
  const double west = std::floor((2.0 + 180) / kCellDegLon) * kCellDegLon - 180;
  const double north = 90 - std::floor((90 - 52.0) / kCellDegLat) * kCellDegLat;
  return {west, west + cellsAcross * kCellDegLon, north - cellsAcross * kCellDegLat, north};
}

// Degrees as SCASM writes them, in one of the forms RefPoint takes:
// N47:10:12, N47:10.5 or E8.5125.
std::string Angle(double degrees, char positive, char negative, int form) {
  const char hemisphere = degrees < 0 ? negative : positive;
  const double a = std::fabs(degrees);
  char text[64];
  if (form == 0) {
    const long seconds = std::lround(a * 3600);
    std::snprintf(text, sizeof text, "%c%ld:%02ld:%02ld", hemisphere, seconds / 3600,
                  seconds / 60 % 60, seconds % 60);
  } else if (form == 1) {
    const double minutes = std::round(a * 600) / 10;
    std::snprintf(text, sizeof text, "%c%d:%.1f", hemisphere, static_cast<int>(minutes / 60),
                  std::fmod(minutes, 60.0));
  } else {
    std::snprintf(text, sizeof text, "%c%.4f", hemisphere, a);
  }
  return text;
}

class Generator {
 public:
  Generator(std::ostream& out, int cellsAcross, std::uint32_t seed, bool globe)
      : out_(out),
        region_(globe ? Region{-179.75, 179.75, -75, 75} : RegionOf(cellsAcross)),
        random_(seed),
        longRoads_(cellsAcross > 8),
        globe_(globe) {}

  void Block() {
    ++blocks_;
    // The comment before a RefPoint becomes the comment of the block's
    // records; now and then it comes close to the words that end or start a
    // cell's records in TEMP.TMP (a comment that holds them stops the
    // conversion).
    const int kind = random_.Whole(0, 39);
    if (kind == 0) {
      Line("; road to the Data Mark hill");
    } else if (kind == 1) {
      Line("; road past VTPStartCell 0, " + Cell(refLon_, refLat_));
    } else if (kind < 12) {
      Line("; road network " + std::to_string(blocks_));
    } else if (kind < 14) {
      Line("; coastline " + std::to_string(blocks_));
    }
    refLat_ = random_.Between(region_.south, region_.north);
    refLon_ = random_.Between(region_.west, region_.east);
    if (globe_ && random_.Chance(0.33)) {
      // Beside the date line, on either side, the walks kept off it by the
      // region's margin.
      refLon_ = (random_.Chance(0.5) ? 1 : -1) * random_.Between(178.0, 178.8);
      refLat_ = random_.Between(-60, 60);
    }
    const int form = random_.Whole(0, 2);
    Line("RefPoint( rel :b" + std::to_string(blocks_) + " 1 " +
         Angle(refLat_, 'N', 'S', form) + " " + Angle(refLon_, 'E', 'W', form) + " )");
    const int roads = random_.Whole(1, 4);
    for (int i = 0; i < roads; ++i) {
      const int what = random_.Whole(0, 9);
      if (what < 5) {
        Road();
      } else if (what < 7) {
        LineToRoad();
      } else if (what < 8) {
        River();
      } else {
        Outline();
      }
      if (random_.Chance(0.3)) Line("Area( 5 -100 100 -100 100 ) ; not a road");
    }
    Line("");
  }

 private:
  // The cell of a point as a start line names it: column, blank, row.
  static std::string Cell(double lon, double lat) {
    const int column = static_cast<int>(std::floor((lon + 180) / kCellDegLon));
    const int row = static_cast<int>(std::floor((90 - lat) / kCellDegLat));
    return std::to_string(column) + ", " + std::to_string(row);
  }

  void Line(const std::string& text) { out_ << text << (random_.Chance(0.5) ? "\r\n" : "\n"); }

  // Starts a walk at a point some kilometres from the reference point.
  void StartWalk() {
    x_ = random_.Between(-20000, 20000);
    y_ = random_.Between(-20000, 20000);
    heading_ = random_.Between(0, 2 * kSinglePrecisionPi);
  }

  // The next point: a step of a few kilometres, turning a little, turned
  // back when the walk would leave the region.
  void Step() {
    heading_ += random_.Between(-0.4, 0.4);
    const double step = random_.Between(1000, 4000);
    x_ += step * std::cos(heading_);
    y_ += step * std::sin(heading_);
    const double lat = refLat_ + y_ / kMetresPerDegLat;
    const double lon = refLon_ + x_ / (kMetresPerDegLat * std::cos(refLat_ * kSinglePrecisionPi / 180));
    const double margin = 0.05;
    if (lat < region_.south + margin || lat > region_.north - margin ||
        lon < region_.west + margin || lon > region_.east - margin) {
      heading_ += kSinglePrecisionPi;
    }
  }

  std::string Point() const {
    return std::to_string(std::lround(x_)) + " 0 " + std::to_string(std::lround(y_));
  }

  int Length() { return longRoads_ ? random_.Whole(20, 160) : random_.Whole(5, 60); }

  void Road() {
    StartWalk();
    const int width = random_.Whole(3, 20);
    switch (random_.Whole(0, 2)) {
      case 0:
        Line("RoadStart( " + std::to_string(width) + " " + Point() + " )");
        break;
      case 1:
        Line("RRStart( " + std::to_string(random_.Whole(2, 4)) + " " + std::to_string(width) + " " +
             Point() + " )");
        break;
      default:
        Line("RoadMoveTo( " + std::to_string(width) + " " + Point() + " )");
        break;
    }
    const int n = Length();
    for (int i = 0; i < n; ++i) {
      Step();
      Line("RoadCont( " + Point() + (random_.Chance(0.1) ? " ) ; bend" : " )"));
    }
  }

  void River() {
    StartWalk();
    Line("RiverStart( " + std::to_string(random_.Whole(8, 40)) + " " + Point() + " )");
    const int n = Length();
    for (int i = 0; i < n; ++i) {
      Step();
      Line("RiverCont( " + Point() + " )");
    }
  }

  // A road of straight pieces: RoadLineTo lists of up to 18 points, wrapped
  // over up to six lines.
  void LineToRoad() {
    StartWalk();
    Line("RoadMoveTo( " + std::to_string(random_.Whole(3, 12)) + " " + Point() + " )");
    int n = Length();
    while (n > 0) {
      const int lines = random_.Whole(1, 6);
      std::string text = "RoadLineTo(";
      for (int l = 0; l < lines && n > 0; ++l) {
        if (l > 0) {
          Line(text);
          text = "           ";
        }
        for (int k = random_.Whole(1, 3); k > 0 && n > 0; --k, --n) {
          Step();
          text += ' ';
          text += Point();
        }
      }
      text += " )";
      Line(text);
    }
  }

  // A closed outline after a hint comment: all points on one line, or the
  // list opened on its own line, the first point on the next and the
  // others on up to four further lines.
  void Outline() {
    static const char* const kHints[] = {"; lake", "; island", "; poly", "; lake invert"};
    Line(std::string(kHints[random_.Whole(0, 3)]) + " " + std::to_string(blocks_));
    StartWalk();
    const double cx = x_, cy = y_, radius = random_.Between(5000, 30000);
    const bool oneLine = random_.Chance(0.5);
    const int lines = oneLine ? 1 : random_.Whole(2, 5);
    const int points = oneLine ? random_.Whole(3, 9) : 1 + (lines - 1) * 3;
    std::string text = "Points( 1";
    for (int i = 0; i < points; ++i) {
      const double angle = 2 * kSinglePrecisionPi * i / points;
      const double r = radius * random_.Between(0.7, 1.0);
      x_ = cx + r * std::cos(angle);
      y_ = cy + r * std::sin(angle);
      if (!oneLine && (i == 0 || i % 3 == 1)) {
        Line(text);
        text.assign(1, ' ');
      }
      text += ' ';
      text += Point();
    }
    text += " )";
    Line(text);
  }

  std::ostream& out_;
  Region region_;
  Random random_;
  bool longRoads_;
  bool globe_;
  int blocks_ = 0;
  double refLat_ = 0, refLon_ = 0;
  double x_ = 0, y_ = 0, heading_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const bool globe = argc == 6 && std::string(argv[5]) == "globe";
  if (argc != 5 && !globe) {
    std::cerr << "usage: traxgen_generate_source OUT MEGABYTES CELLS_ACROSS SEED [globe]\n";
    return 2;
  }
  const double megabytes = std::stod(argv[2]);
  const int cellsAcross = std::stoi(argv[3]);
  const auto seed = static_cast<std::uint32_t>(std::stoul(argv[4]));
  if (!(megabytes > 0) || cellsAcross < 1 || cellsAcross > 200) {
    std::cerr << "traxgen_generate_source: MEGABYTES must be positive, CELLS_ACROSS 1 to 200\n";
    return 2;
  }
  std::ofstream file(argv[1], std::ios::binary);
  if (!file) {
    std::cerr << "traxgen_generate_source: " << argv[1] << ": cannot be created\n";
    return 1;
  }
  file << "; synthetic scenery source for the TRAXGEN benchmark\r\n";
  Generator generator(file, cellsAcross, seed, globe);
  const auto target = static_cast<std::streamoff>(megabytes * 1e6);
  while (file.tellp() < target) generator.Block();
  file.close();
  if (!file) {
    std::cerr << "traxgen_generate_source: " << argv[1] << ": write failed\n";
    return 1;
  }
  return 0;
}
