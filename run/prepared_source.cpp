#include "run/prepared_source.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "platform/console.hpp"
#include "road/reference_block.hpp"
#include "run/scan.hpp"

namespace traxgen {

namespace {

// Bytes read for a block; a block ends after its last whole line.
constexpr std::size_t kBlockBytes = 16 * 1024;
// Points a block holds at most: a segment across much of the globe has tens
// of thousands, and the continuations after it are left to the scan.
constexpr std::size_t kMaxBlockPoints = 16 * 1024;
// Threads that prepare blocks at most: the scan takes the blocks no faster.
constexpr unsigned kMaxThreads = 8;
// Bytes of the block before that a block's lines are read after, to learn
// the frame and the road they continue: most RefPoint blocks are shorter.
constexpr std::size_t kContextBytes = 4 * 1024;

bool SameBits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool SameFrame(const LocalFrame& a, const LocalFrame& b) {
  return SameBits(a.referenceLatitude, b.referenceLatitude) &&
         SameBits(a.referenceLongitude, b.referenceLongitude) &&
         std::bit_cast<std::uint32_t>(a.scale) == std::bit_cast<std::uint32_t>(b.scale) &&
         SameBits(a.metresPerDegreeLongitude, b.metresPerDegreeLongitude);
}

// Where the last whole line of bytes ends: after its last LF, or after its
// last CR that some other byte follows; 0 when no line is whole yet.
std::size_t AfterLastWholeLine(const std::string& bytes) {
  if (const std::size_t lf = bytes.rfind('\n'); lf != std::string::npos) return lf + 1;
  if (bytes.size() < 2) return 0;
  const std::size_t cr = bytes.rfind('\r', bytes.size() - 2);
  return cr == std::string::npos ? 0 : cr + 1;
}

// The RefPoint handler works out a block's frame on a run of its own,
// which has no further lines to read.
class NoLines : public platform::LineReader {
 public:
  bool AtEnd() override { return true; }
  using LineReader::ReadLine;
  bool ReadLine(std::string&) override { return false; }
};

}  // namespace

bool Follows(const ConversionState& s, const PreparedContinuation& c) {
  return s.road.count > 0 && SameFrame(c.frame, s.block) &&
         SameBits(c.start.longitude, s.road.lastPoint.longitude) &&
         SameBits(c.start.latitude, s.road.lastPoint.latitude);
}

PreparedSource::PreparedSource(platform::FileLineReader& file, unsigned threads)
    : file_(file),
      depth_(2 * std::min(threads, kMaxThreads) + 2),
      work_(std::min(threads, kMaxThreads), depth_, &PreparedSource::Prepare) {}

PreparedSource::~PreparedSource() = default;

namespace {

// What the lines of a block read so far lead a thread to expect of the
// run: the block's frame (its reference point and scale, then the
// longitude scale of a road start) and the road's last point. A run of its
// own works out the frames, with the RefPoint handler.
class Expectation {
 public:
  Expectation() {
    run_.io.console = &console_;
    run_.io.source = &noLines_;
    run_.io.interactive = false;
    run_.io.progressDots = false;
    run_.io.echoInvertedOutline = false;
  }

  // Takes the next line; for a plain continuation traced from what is
  // expected, its points are appended to points and the continuation to
  // continuations, and its index returned; else -1. Without those, the line
  // only tells what to expect.
  long Read(std::string_view line, std::vector<PreparedContinuation>* continuations,
            std::pmr::vector<SegmentPoint>* points) {
    const LineReading r = ReadLineAlone(line, words_, statement_);
    switch (r.kind) {
      case LineKind::kNone:
        return -1;
      case LineKind::kRefPoint:
        run_.statement = statement_;
        try {
          HandleRefPoint(run_);
          referenceKnown_ = true;
        } catch (...) {
          referenceKnown_ = false;  // the scan stops there, or reads it otherwise
        }
        startKnown_ = false;
        return -1;
      case LineKind::kRoadStart:
        frameKnown_ = referenceKnown_;
        run_.block.metresPerDegreeLongitude = MetresPerDegreeLongitude(run_.block.referenceLatitude);
        startKnown_ = false;
        return -1;
      case LineKind::kOther:
        startKnown_ = false;
        return -1;
      case LineKind::kPlainContinuation:
        break;
    }
    if (!frameKnown_) return -1;
    const GeoPoint start = start_;
    const bool traced = startKnown_;
    start_ = LocalToGeographicContinuation(run_.block, r.east, r.north);
    startKnown_ = true;
    const GridPoint endMapped = MapToCell(start_.longitude, start_.latitude);
    if (!traced || !continuations || !InGrid(endMapped) || points->size() >= kMaxBlockPoints) {
      return -1;
    }
    const std::size_t first = points->size();
    DensifyAndMap(start, start_, *points);
    continuations->push_back({run_.block, start, start_, endMapped, first, points->size() - first});
    return static_cast<long>(continuations->size() - 1);
  }

 private:
  platform::SilentConsole console_;
  NoLines noLines_;
  ConversionState run_;
  bool referenceKnown_ = false;
  bool frameKnown_ = false;
  bool startKnown_ = false;
  GeoPoint start_{0, 0};
  KeywordText words_;
  std::string statement_;
};

// Calls take(begin, length) for each line of bytes, split as the source's
// reader splits it.
template <class Take>
void ForEachLine(std::string_view bytes, Take take) {
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t end = platform::LineEndPosition(bytes, at);
    take(at, end - at);
    at = end + platform::LineEndLength(bytes, end);
  }
}

}  // namespace

void PreparedSource::Prepare(Block& b) {
  Expectation expect;
  ForEachLine(b.context, [&](std::size_t begin, std::size_t length) {
    expect.Read(std::string_view(b.context).substr(begin, length), nullptr, nullptr);
  });
  const std::string_view bytes = b.bytes;
  ForEachLine(bytes, [&](std::size_t begin, std::size_t length) {
    b.lines.push_back(
        {begin, length, expect.Read(bytes.substr(begin, length), &b.continuations, &b.points)});
  });
}

void PreparedSource::Queue() {
  // The scan takes the blocks it pushes: it never waits for room.
  while (!fileDone_ && queued_ < depth_) {
    Block b;
    b.bytes = std::move(carried_);
    carried_.clear();
    for (;;) {
      const std::size_t kept = b.bytes.size();
      b.bytes.resize(kept + kBlockBytes);
      const std::size_t got = file_.ReadRaw(b.bytes.data() + kept, kBlockBytes);
      b.bytes.resize(kept + got);
      if (got == 0) {
        fileDone_ = true;  // the rest is the last block
        break;
      }
      if (const std::size_t cut = AfterLastWholeLine(b.bytes); cut > 0) {
        carried_.assign(b.bytes, cut);
        b.bytes.resize(cut);
        break;
      }
    }
    if (!b.bytes.empty()) {
      // The block's lines are read after the last few of the block before.
      b.context = std::move(context_);
      const std::size_t from = b.bytes.size() > kContextBytes ? b.bytes.size() - kContextBytes : 0;
      const std::size_t line = b.bytes.find_first_of("\r\n", from);
      context_.assign(b.bytes, line == std::string::npos ? b.bytes.size() : line + 1);
      work_.Push(std::move(b));
      ++queued_;
    }
    if (fileDone_) work_.End();
  }
}

bool PreparedSource::NextBlock() {
  Queue();
  if (queued_ == 0) return false;
  work_.Pop(block_);
  --queued_;
  next_ = 0;
  return true;
}

bool PreparedSource::AtEnd() {
  while (next_ >= block_.lines.size()) {
    if (!NextBlock()) return true;
  }
  return false;
}

bool PreparedSource::ReadLine(std::string& line) {
  if (AtEnd()) return false;
  const Line& l = block_.lines[next_++];
  line.assign(block_.bytes, l.begin, l.length);
  return true;
}

const PreparedContinuation* PreparedSource::Prepared() const {
  if (next_ == 0) return nullptr;
  const long c = block_.lines[next_ - 1].continuation;
  return c < 0 ? nullptr : &block_.continuations[static_cast<std::size_t>(c)];
}

}  // namespace traxgen
