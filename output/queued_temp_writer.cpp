#include "output/queued_temp_writer.hpp"

#include <algorithm>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "output/cell_section.hpp"
#include "output/polyline_record.hpp"
#include "platform/ordered_work.hpp"
#include "platform/thread_start.hpp"

namespace traxgen {

namespace {

// Steps are handed on in blocks of about this many bytes of their own and
// of their records' comments and points; formatted, a block of records
// makes about five times its bytes.
constexpr std::size_t kBlockBytes = 64 * 1024;
// Blocks on their way, being formatted or waiting to be written: two for
// each thread of the stage, so that none waits for the next one.
constexpr std::size_t BlocksOnTheirWay(unsigned formatters) { return 2 * (formatters + 1); }

struct Block;

// The steps, one for each operation of the writer: each does to a writer
// what the call that queued it asked.
struct SectionStartStep {
  Cell cell;
  void To(TempWriter& out, const Block&) const { out.StartSection(cell); }
};
struct SectionEndStep {
  std::size_t cellsKnown;
  Cell current;
  void To(TempWriter& out, const Block&) const { out.EndSection(cellsKnown, current); }
};
struct SectionSwitchStep {
  std::size_t cellsKnown;
  Cell current;
  Cell next;
  void To(TempWriter& out, const Block&) const { out.SwitchSection(cellsKnown, current, next); }
};
// A record, its comment and points kept in the block.
struct RecordStep {
  float texture;
  float scale;
  float width;
  std::size_t comment;  // where its comment begins in the block's comments
  std::size_t commentBytes;
  std::size_t firstPoint;
  std::size_t points;
  void To(TempWriter& out, const Block& block) const;
};
using Step = std::variant<SectionStartStep, SectionEndStep, SectionSwitchStep, RecordStep>;

// A piece of a block's lines, told to the index as the step that wrote it.
struct Piece {
  TempPiece kind;
  std::int32_t key;  // the cell a section start or switch opens
  std::size_t end;   // in bytes; a piece begins where the one before ends
};

// Steps queued, and once formatted their lines in pieces.
struct Block {
  std::vector<Step> steps;
  std::string comments;
  std::vector<CellPosition> points;
  std::size_t bytes = 0;  // of the steps, comments and points

  platform::WriteBuffer lines;
  std::vector<Piece> pieces;

  void Format();
  // Empty, keeping its storage.
  void Clear() {
    steps.clear();
    comments.clear();
    points.clear();
    bytes = 0;
  }
};

void RecordStep::To(TempWriter& out, const Block& block) const {
  const std::string_view text = std::string_view(block.comments).substr(comment, commentBytes);
  out.WriteRecord({text, texture, scale, width}, block.points.data() + firstPoint, points);
}

// Formats the steps of a block into its lines, a piece for each part that
// the index is told of.
class PieceFormatter final : public TempWriter {
 public:
  explicit PieceFormatter(Block& block) : block_(block) {}
  void StartSection(const Cell& cell) override {
    block_.lines.Append(SectionLines().Start(cell));
    Mark(TempPiece::kSectionStart, CellKey(cell));
  }
  void EndSection(std::size_t cellsKnown, const Cell& current) override {
    block_.lines.Append(SectionLines().End(cellsKnown, current));
    Mark(TempPiece::kSectionEnd);
  }
  void SwitchSection(std::size_t cellsKnown, const Cell& current, const Cell& next) override {
    block_.lines.Append(SectionLines().Switch(cellsKnown, current, next));
    Mark(TempPiece::kSectionSwitch, CellKey(next));
  }
  void WriteRecord(const RecordStyle& style, const CellPosition* points, std::size_t n) override {
    block_.lines.Append(RecordOpening());
    Mark(TempPiece::kLines);
    block_.lines.Append(style.comment);
    block_.lines.Append("\r\n");
    Mark(TempPiece::kComment);
    char* const room = block_.lines.Room(RecordBodyRoom(n));
    block_.lines.Commit(WriteRecordBody(room, style, points, n));
    Mark(TempPiece::kLines);
  }

 private:
  // Lines one after the other that are only counted are one piece.
  void Mark(TempPiece kind, std::int32_t key = 0) {
    const std::size_t end = block_.lines.size();
    std::vector<Piece>& pieces = block_.pieces;
    if (kind == TempPiece::kLines && !pieces.empty() && pieces.back().kind == kind) {
      pieces.back().end = end;
    } else {
      pieces.push_back({kind, key, end});
    }
  }

  Block& block_;
};

// On a formatting thread: each step done as the indexed writer would do it,
// into lines.
void Block::Format() {
  lines.Clear();
  pieces.clear();
  PieceFormatter out(*this);
  for (const Step& step : steps) std::visit([&](const auto& s) { s.To(out, *this); }, step);
}

}  // namespace

// The threads behind the scan: the formatting threads, and the one that
// takes their blocks in order and writes them.
struct QueuedTempWriter::Threads {
  Threads(IndexedTempWriter& temp, unsigned formatters)
      : temp(temp),
        work(formatters, BlocksOnTheirWay(formatters), [](Block& block) { block.Format(); }) {}
  ~Threads() {
    if (!writer.joinable()) return;
    work.End();
    writer.join();
  }
  Threads(const Threads&) = delete;
  Threads& operator=(const Threads&) = delete;

  // Queues the step, whose comment and points take bytes in the block, and
  // hands the block on once it is full.
  void Queue(const Step& step, std::size_t bytes = 0) {
    block.steps.push_back(step);
    block.bytes += sizeof(Step) + bytes;
    if (block.bytes >= kBlockBytes && !Hand()) Finish();
  }
  bool Hand();
  void Finish();
  // On the writing thread: the blocks in order, each piece written and told
  // to the index.
  void WriteBlocks();

  IndexedTempWriter& temp;
  Block block;  // the steps being queued
  platform::OrderedWork<Block> work;
  std::mutex spareMutex;
  std::vector<Block> spares;  // blocks written, whose storage later ones reuse
  std::thread writer;
  std::exception_ptr error;  // what ended the writing thread
  bool stopped = false;
};

// Queues the block, in the storage of one written before when there is
// one; false once the writing thread has given up.
bool QueuedTempWriter::Threads::Hand() {
  Block full;
  {
    std::lock_guard lock(spareMutex);
    if (!spares.empty()) {
      full = std::move(spares.back());
      spares.pop_back();
    }
  }
  std::swap(full, block);
  return work.Push(std::move(full));
}

// Ends the threads once all queued is written; throws what ended the
// writing thread, also when called again.
void QueuedTempWriter::Threads::Finish() {
  if (!stopped) {
    stopped = true;
    if (!block.steps.empty()) Hand();
    work.End();
    writer.join();
  }
  if (error) std::rethrow_exception(error);
}

void QueuedTempWriter::Threads::WriteBlocks() {
  try {
    Block written;
    while (work.Pop(written)) {
      const std::string_view lines = written.lines.view();
      std::size_t begin = 0;
      for (const Piece& piece : written.pieces) {
        temp.WritePiece(piece.kind, lines.substr(begin, piece.end - begin), piece.key);
        begin = piece.end;
      }
      written.Clear();
      std::lock_guard lock(spareMutex);
      spares.push_back(std::move(written));
    }
  } catch (...) {
    error = std::current_exception();
    work.GiveUp();
  }
}

std::unique_ptr<QueuedTempWriter> QueuedTempWriter::Start(IndexedTempWriter& temp,
                                                          unsigned formatters) {
  auto threads = std::make_unique<Threads>(temp, std::clamp(formatters, 1u, kMostFormatters));
  Threads& t = *threads;
  // Without a formatting thread the writing thread would format every block
  // itself: the caller's thread does that as well, without the queue.
  if (t.work.threads() == 0) return nullptr;
  if (!platform::TryStartThread(t.writer, [&t] { t.WriteBlocks(); })) return nullptr;
  return std::unique_ptr<QueuedTempWriter>(new QueuedTempWriter(std::move(threads)));
}

QueuedTempWriter::QueuedTempWriter(std::unique_ptr<Threads> threads)
    : threads_(std::move(threads)) {}

QueuedTempWriter::~QueuedTempWriter() {
  try {
    threads_->Finish();
  } catch (...) {
  }
}

void QueuedTempWriter::StartSection(const Cell& cell) { threads_->Queue(SectionStartStep{cell}); }

void QueuedTempWriter::EndSection(std::size_t cellsKnown, const Cell& current) {
  threads_->Queue(SectionEndStep{cellsKnown, current});
}

void QueuedTempWriter::SwitchSection(std::size_t cellsKnown, const Cell& current,
                                     const Cell& next) {
  threads_->Queue(SectionSwitchStep{cellsKnown, current, next});
}

void QueuedTempWriter::WriteRecord(const RecordStyle& style, const CellPosition* points,
                                   std::size_t n) {
  Block& block = threads_->block;
  const RecordStep step{style.texture,         style.scale,         style.width,
                        block.comments.size(), style.comment.size(), block.points.size(),
                        n};
  block.comments.append(style.comment);
  block.points.insert(block.points.end(), points, points + n);
  threads_->Queue(step, style.comment.size() + n * sizeof(CellPosition));
}

void QueuedTempWriter::Finish() { threads_->Finish(); }

}  // namespace traxgen
