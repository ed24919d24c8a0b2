#include "scan/prepared_source.hpp"

#include <algorithm>
#include <cstdint>
#include <exception>

#include "output/cell_section.hpp"
#include "platform/console.hpp"
#include "road/densify.hpp"
#include "road/road_continue.hpp"
#include "road/tracing.hpp"
#include "state/source_diagnostics.hpp"

namespace traxgen {

namespace {

// Bytes read for a block; a block ends after its last whole line.
constexpr std::size_t kBlockBytes = 16 * 1024;
// Points a block holds at most, so that memory stays bounded: a segment
// across much of the globe has tens of thousands, and one that does not fit
// is left to the scan.
constexpr std::size_t kMaxBlockPoints = 16 * 1024;
// Threads that prepare blocks at most: the scan takes the blocks no faster.
constexpr unsigned kMaxThreads = 8;
// Bytes of the block before that a block's lines are read after, to learn
// the frame and the road they continue: most RefPoint blocks are shorter.
constexpr std::size_t kContextBytes = 4 * 1024;

// Where the last whole line of bytes ends: after its last LF, or after its
// last CR that some other byte follows; 0 when no line is whole yet. Only
// the bytes from `from` on are looked at (those before hold no line end
// that counts), so that a long line is searched once.
std::size_t AfterLastWholeLine(std::string_view bytes, std::size_t from) {
  const std::string_view fresh = bytes.substr(from);
  if (const std::size_t lf = fresh.rfind('\n'); lf != std::string::npos) return from + lf + 1;
  if (fresh.size() < 2) return 0;
  const std::size_t cr = fresh.rfind('\r', fresh.size() - 2);
  return cr == std::string::npos ? 0 : from + cr + 1;
}

// The lines of a block, its context first, for a run of a thread's own.
class BlockLines : public platform::LineReader {
 public:
  explicit BlockLines(std::vector<std::string_view> lines) : lines_(std::move(lines)) {}
  bool AtEnd() override { return next_ == lines_.size(); }
  bool ReadLineView(std::string_view& line) override {
    if (AtEnd()) return false;
    line = lines_[next_++];
    return true;
  }

 private:
  std::vector<std::string_view> lines_;
  std::size_t next_ = 0;
};

// TEMP.TMP of such a run: its records are never traced, and what is left
// (sections) is not kept.
class NoFile : public platform::LineWriter {
 public:
  void WriteLine(std::string_view) override {}
  void WriteRaw(std::string_view) override {}
};

// The segments of a run over a block: worked out for the block's own
// statements (not those of its context) and kept in the block, never
// traced. The road only moves on to each end.
class BlockSegments : public SegmentSource {
 public:
  BlockSegments(PreparedSource::Block& block, std::int64_t contextLines)
      : block_(block), contextLines_(contextLines) {}
  void Continue(ConversionState& s, const SegmentInputs& inputs) override {
    const SegmentEnd end = ContinuationEnd(s.io, inputs);
    s.road.lastPoint = end.point;
    std::pmr::vector<SegmentPoint>& points = block_.points;
    const std::size_t first = points.size();
    if (s.io.statementLine <= contextLines_ || first >= kMaxBlockPoints) return;
    DensifyAndMap(inputs.start, end.point, points);
    if (points.size() > kMaxBlockPoints) {
      points.resize(first);
      return;
    }
    const auto line = static_cast<std::size_t>(s.io.statementLine - contextLines_ - 1);
    block_.continuations.push_back(
        {line, inputs, end.point, end.mapped, first, points.size() - first});
  }

 private:
  PreparedSource::Block& block_;
  std::int64_t contextLines_;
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

PreparedSource::PreparedSource(platform::FileLineReader& file, unsigned threads)
    : file_(file),
      depth_(std::min(threads, kMaxThreads) + 3),
      work_(std::min(threads, kMaxThreads), depth_, &PreparedSource::Prepare) {}

PreparedSource::~PreparedSource() = default;

void PreparedSource::Prepare(Block& b) {
  // The lines, those of the context first, and what the line test says of
  // each.
  std::vector<std::string_view> lines;
  std::vector<LineTestResult> tests;
  ContinuationLineTest test;
  const auto take = [&](std::string_view line) {
    lines.push_back(line);
    tests.push_back(test(line));
  };
  const std::string_view context = b.context;
  ForEachLine(context, [&](std::size_t begin, std::size_t length) {
    take(context.substr(begin, length));
  });
  const auto contextLines = static_cast<std::int64_t>(lines.size());
  const std::string_view bytes = b.bytes;
  ForEachLine(bytes, [&](std::size_t begin, std::size_t length) {
    take(bytes.substr(begin, length));
    b.lines.push_back({begin, length, tests.back()});
  });

  // A run of the thread's own over the context and the block, with the
  // scan's handling of each line.
  platform::SilentConsole console;
  BlockLines source(std::move(lines));
  NoFile file;
  PlainTempWriter temp(file);
  BlockSegments segments(b, contextLines);
  ConversionState run;
  run.io.console = &console;
  run.io.source = &source;
  run.io.temp = &temp;
  run.hooks.segments = &segments;
  run.io.options = {.interactive = false, .progressDots = false, .echoInvertedOutline = false};
  KeywordText words;
  std::string_view line;
  while (source.ReadLineView(line)) {
    run.io.sourceLine += 1;
    run.io.statementLine = run.io.sourceLine;
    try {
      ScanLine(run, line, tests[static_cast<std::size_t>(run.io.sourceLine - 1)], words);
    } catch (const SourceError&) {
      // A statement that stops the run: the thread may have read it in
      // another frame or road than the scan will, or without the lines
      // before it. It is passed over; the scan meets it in its own run.
    }
  }
}

void PreparedSource::Queue() {
  // The scan takes the blocks it pushes: it never waits for room.
  while (!fileDone_ && queued_ < depth_) {
    Block b;
    if (!spares_.empty()) {
      b = std::move(spares_.back());
      spares_.pop_back();
    }
    b.bytes.assign(carried_);
    for (;;) {
      const std::size_t kept = b.bytes.size();
      b.bytes.resize(kept + kBlockBytes);
      std::size_t got = 0;
      try {
        got = file_.ReadRaw(b.bytes.data() + kept, kBlockBytes);
      } catch (const platform::FileError&) {
        // The scan meets the fault after the lines read before it, as it
        // would in the file; the bytes after them are dropped.
        readError_ = std::current_exception();
        fileDone_ = true;
        work_.End();
        return;
      }
      b.bytes.resize(kept + got);
      if (got == 0) {
        fileDone_ = true;  // the rest is the last block
        break;
      }
      // A CR that ended the bytes before may end a line now.
      if (const std::size_t cut = AfterLastWholeLine(b.bytes, kept > 0 ? kept - 1 : 0); cut > 0) {
        carried_.assign(b.bytes, cut);
        b.bytes.resize(cut);
        break;
      }
      // A line that has no end yet and is already longer than any may be.
      if (b.bytes.size() > platform::kMaxLineBytes + 1) break;
    }
    // Only a block's first line, the one carried over, can be that long;
    // the scan is told once it has read every line before it.
    if (platform::LineEndPosition(b.bytes, 0) > platform::kMaxLineBytes) {
      lineTooLong_ = fileDone_ = true;
      b.bytes.clear();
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
  if (queued_ == 0 && readError_) std::rethrow_exception(readError_);
  if (queued_ == 0 && lineTooLong_) throw platform::LineTooLong(lines_ + 1);
  if (queued_ == 0) return false;
  Block next;
  work_.Pop(next);
  --queued_;
  // The block's storage is used again for one to come.
  block_.context.clear();
  block_.lines.clear();
  block_.continuations.clear();
  block_.points.clear();
  spares_.push_back(std::move(block_));
  block_ = std::move(next);
  next_ = 0;
  statement_ = kNone;
  taken_ = 0;
  return true;
}

const LineTestResult& PreparedSource::StatementBegins() {
  statement_ = next_ - 1;
  return block_.lines[statement_].test;
}

void PreparedSource::Continue(ConversionState& s, const SegmentInputs& inputs) {
  if (statement_ != kNone) {
    const std::vector<Continuation>& all = block_.continuations;
    while (taken_ < all.size() && all[taken_].line < statement_) ++taken_;
    if (taken_ < all.size() && all[taken_].line == statement_ &&
        SameInputs(all[taken_].inputs, inputs)) {
      const Continuation& c = all[taken_++];
      return TraceSegment(s, {block_.points.data() + c.firstPoint, c.points}, c.end, c.endMapped);
    }
  }
  ContinueRoadHere(s, inputs);
}

bool PreparedSource::AtEnd() {
  while (next_ >= block_.lines.size()) {
    if (!NextBlock()) return true;
  }
  return false;
}

bool PreparedSource::ReadLineView(std::string_view& line) {
  if (AtEnd()) return false;
  const Line& l = block_.lines[next_++];
  line = std::string_view(block_.bytes).substr(l.begin, l.length);
  ++lines_;
  return true;
}

}  // namespace traxgen
