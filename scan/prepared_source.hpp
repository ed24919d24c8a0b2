// The source read in blocks of whole lines that threads prepare ahead of the
// scan. A thread runs the line test on each line and works out the points
// of each road continuation's segment, from the frame of the block and the
// road's last point that the lines before it in the block lead it to
// expect. The scan takes a segment only where both are the run's own, so
// that what it writes is the same as without the threads.
#pragma once

#include <cstddef>
#include <exception>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

#include "geo/cell_grid.hpp"
#include "geo/earth.hpp"
#include "platform/line_reader.hpp"
#include "platform/ordered_work.hpp"
#include "scan/scan.hpp"
#include "state/conversion_state.hpp"

namespace traxgen {

// The scan's source of segments: those of the threads where they follow on,
// else worked out by the continuation.
class PreparedSource : public platform::LineReader, public SegmentSource {
 public:
  // Reads file on the calling thread and prepares its blocks on up to
  // threads threads; reads nothing of it before the first line is asked for.
  PreparedSource(platform::FileLineReader& file, unsigned threads);
  ~PreparedSource() override;
  // The threads that started: 0 where the system refused them, and the
  // file is best read without this source.
  std::size_t threads() const { return work_.threads(); }

  bool AtEnd() override;
  bool ReadLineView(std::string_view& line) override;
  // The line read last begins a statement (the scan's own reading, not a
  // statement's wrapped lines): what the line test said of it.
  const LineTestResult& StatementBegins();
  // The segment worked out for the statement that began last, where it had
  // these inputs, traced; else the one worked out here.
  void Continue(ConversionState& s, const SegmentInputs& inputs) override;

  // A continuation worked out ahead: its inputs, its end, and its points,
  // for the statement that begins on line (of its block).
  struct Continuation {
    std::size_t line = 0;
    SegmentInputs inputs;
    GeoPoint end;
    GridPoint endMapped;
    std::size_t firstPoint = 0;
    std::size_t points = 0;
  };
  // One block: whole lines of the source, the last block also a last line
  // without a line end.
  struct Line {
    std::size_t begin;
    std::size_t length;
    LineTestResult test;
  };
  struct Block {
    std::string context;  // whole lines that come before
    std::string bytes;
    std::vector<Line> lines;
    std::vector<Continuation> continuations;
    std::pmr::vector<SegmentPoint> points;
  };
  // Splits the block into lines, tests them and works out their
  // continuations, with a run of its own over the context and the block.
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
  std::exception_ptr readError_;  // what ended the reading of the file, if not its end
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
