// The source read in blocks of whole lines that threads prepare ahead of the
// scan. For each road continuation in the plain form a thread works out the
// points of its segment, from the frame of the block and the road's last
// point that the lines before it in the block lead it to expect. The scan
// takes them only where both are the run's own, so that what it writes is
// the same as without the threads.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "geo/cell_grid.hpp"
#include "geo/earth.hpp"
#include "platform/line_reader.hpp"
#include "platform/ordered_work.hpp"
#include "road/road_continue.hpp"
#include "state/conversion_state.hpp"

namespace traxgen {

// A continuation worked out ahead: its inputs, its end, and its points
// (PreparedSource::PointsOf), for the statement that begins on line (of its
// block).
struct PreparedContinuation {
  std::size_t line = 0;
  SegmentInputs inputs;
  GeoPoint end;
  GridPoint endMapped;
  std::size_t firstPoint = 0;
  std::size_t points = 0;
};

// True when the continuation was worked out from the run's current frame
// and the road's last point, bit for bit, and a road has started.
bool Follows(const ConversionState& s, const PreparedContinuation& c);

class PreparedSource : public platform::LineReader, public ContinuationsAhead {
 public:
  // Reads file on the calling thread and prepares its blocks on threads.
  PreparedSource(platform::FileLineReader& file, unsigned threads);
  ~PreparedSource() override;

  bool AtEnd() override;
  bool ReadLineView(std::string_view& line) override;
  // The line read last begins a statement (the scan's own reading, not a
  // statement's wrapped lines).
  void StatementBegins();
  // The continuation worked out for the line read last, when the scan's
  // keyword tests hand that line to the continuation handler alone and in
  // the plain form; null otherwise.
  const PreparedContinuation* Prepared() const;
  bool Find(const SegmentInputs& inputs, WorkedSegment& segment) override;
  std::span<const SegmentPoint> PointsOf(const PreparedContinuation& c) const {
    return {block_.points.data() + c.firstPoint, c.points};
  }

  // One block: whole lines of the source, the last block also a last line
  // without a line end.
  struct Line {
    std::size_t begin;
    std::size_t length;
    long continuation;  // a plain continuation's index into continuations, -1 for none
  };
  struct Block {
    std::string context;  // whole lines that come before
    std::string bytes;
    std::vector<Line> lines;
    std::vector<PreparedContinuation> continuations;
    std::pmr::vector<SegmentPoint> points;
  };
  // Splits the block into lines and works out its continuations, with a
  // run of its own over the context and the block.
  static void Prepare(Block& block);

 private:
  bool NextBlock();
  void Queue();

  platform::FileLineReader& file_;
  std::size_t depth_;  // blocks being prepared or waiting to be taken
  platform::OrderedWork<Block> work_;
  std::size_t queued_ = 0;  // blocks pushed and not yet taken
  std::string carried_;     // the bytes after the last whole line read so far
  std::string context_;     // the last lines of the block pushed last
  bool fileDone_ = false;
  bool lineTooLong_ = false;  // the source goes on with a line beyond the bound
  Block block_;
  std::vector<Block> spares_;  // emptied blocks, whose storage is kept
  std::size_t next_ = 0;  // the next line of block_
  std::uint64_t lines_ = 0;  // the lines read
  // The line of block_ that the statement being read begins on (none
  // before the first, and when its block is gone), and the first of the
  // continuations not yet taken.
  std::size_t statement_ = kNone;
  std::size_t taken_ = 0;
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
};

}  // namespace traxgen
