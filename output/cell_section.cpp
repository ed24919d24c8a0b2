#include "output/cell_section.hpp"

#include <algorithm>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/ordered_work.hpp"
#include "vtp/line_templates.hpp"

namespace traxgen {

namespace {

template <typename T>
void Put(std::string& block, const T& value) {
  block.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// The bytes of a value, to be queued.
template <typename T>
std::string_view BytesOf(const T& value) {
  return {reinterpret_cast<const char*>(&value), sizeof value};
}

template <typename T>
T Take(std::string_view& bytes) {
  T value;
  std::memcpy(&value, bytes.data(), sizeof value);
  bytes.remove_prefix(sizeof value);
  return value;
}

// A record's step: the style, the comment's size and bytes, the points.
struct RecordHead {
  float texture;
  float scale;
  float width;
  std::size_t commentBytes;
  std::size_t points;
};

void AppendLine(platform::WriteBuffer& text, std::string_view line) {
  text.Append(line);
  text.Append("\r\n");
}

// Room for the lines that open or close a section; those that close it are
// the longer.
constexpr std::size_t kSectionLinesRoom = vtp::kMaxCellEndLines;

// Writes at out, which has room for kSectionLinesRoom bytes, the lines that
// open a cell's section, ending with its start line, and returns their end.
// Those that close one, beginning with its data mark, are the cell's end
// lines (vtp::WriteCellEndLines).
char* WriteSectionStartLines(char* out, const Cell& cell) {
  return vtp::WriteCellStartLine(vtp::WriteFixedLine(out, ""), cell);
}

}  // namespace

// A block of queued steps, each a step byte, the size of what follows it and
// that. Formatted, it holds the bytes the steps write, in pieces that say
// how each was written, so that the index can be told of them in order as
// the plain path tells it.
struct IndexedTempWriter::Job {
  struct Piece {
    Step step;         // any but kRecord, whose lines are pieces of their own
    std::int32_t key;  // the cell of a section start
    std::size_t end;   // in bytes; a piece begins where the one before ends
  };
  // Appends what is written to bytes, one piece a call.
  class Writer : public platform::LineWriter {
   public:
    explicit Writer(Job& job) : job_(job) {}
    void WriteLine(std::string_view text) override {
      AppendLine(job_.bytes, text);
      job_.Mark(Step::kLine);
    }
    void WriteRaw(std::string_view bytes) override {
      job_.bytes.Append(bytes);
      job_.Mark(Step::kRaw);
    }
    void WriteKnownLines(std::string_view lines) override {
      job_.bytes.Append(lines);
      job_.Mark(Step::kKnownLines);
    }
    // The lines written in place are a piece as those of WriteKnownLines.
    char* Room(std::size_t bytes) override { return job_.bytes.Room(bytes); }
    void Commit(char* end) override {
      job_.bytes.Commit(end);
      job_.Mark(Step::kKnownLines);
    }

   private:
    Job& job_;
  };

  void Mark(Step step, std::int32_t key = 0) { pieces.push_back({step, key, bytes.size()}); }
  void Format();

  std::string steps;
  platform::WriteBuffer bytes;
  std::vector<Piece> pieces;
};

// The threads behind the scan: the formatting threads, and the one that
// takes their jobs in order, tells the index and writes.
struct IndexedTempWriter::Queued {
  // Steps are handed on in blocks of about this size; formatted, a block
  // of records makes about five times its bytes.
  static constexpr std::size_t kBlockBytes = 64 * 1024;
  // Formatting threads at most: beyond them the writing thread is the
  // slower.
  static constexpr unsigned kMostFormatters = 8;

  explicit Queued(unsigned formatters)
      : work(formatters, 2 * formatters + 2, [](Job& job) { job.Format(); }) {}
  ~Queued() {
    if (!writer.joinable()) return;
    work.End();
    writer.join();
  }
  Queued(const Queued&) = delete;
  Queued& operator=(const Queued&) = delete;

  std::string block;  // the steps being queued
  platform::OrderedWork<Job> work;
  std::mutex spareMutex;
  std::vector<Job> spares;  // jobs written, whose storage later ones reuse
  std::thread writer;
  std::exception_ptr error;  // what ended the writing thread
  bool stopped = false;
};

IndexedTempWriter::IndexedTempWriter(platform::LineWriter& file, CellSectionIndex index)
    : indexer_(std::move(index)), tap_(file, indexer_) {}

IndexedTempWriter::~IndexedTempWriter() {
  try {
    Stop();
  } catch (...) {
  }
}

void IndexedTempWriter::WriteOnThreads(unsigned formatters) {
  queued_ = std::make_unique<Queued>(std::clamp(formatters, 1u, Queued::kMostFormatters));
  queued_->block.reserve(2 * Queued::kBlockBytes);
  queued_->writer = std::thread([this] { WriteJobs(); });
}

void IndexedTempWriter::Queue(Step step, std::string_view bytes, std::string_view more,
                              std::string_view last) {
  std::string& block = queued_->block;
  Put(block, step);
  Put(block, bytes.size() + more.size() + last.size());
  block.append(bytes).append(more).append(last);
  if (block.size() >= Queued::kBlockBytes && !Hand()) Stop();
}

// Queues the block as a job, in the storage of one written before when there
// is one; false once the writing thread has given up.
bool IndexedTempWriter::Hand() {
  Queued& q = *queued_;
  Job job;
  {
    std::lock_guard lock(q.spareMutex);
    if (!q.spares.empty()) {
      job = std::move(q.spares.back());
      q.spares.pop_back();
    }
  }
  job.steps.swap(q.block);
  q.block.reserve(2 * Queued::kBlockBytes);
  return q.work.Push(std::move(job));
}

// Ends the threads once all queued is written; throws what ended the writing
// thread, also when called again.
void IndexedTempWriter::Stop() {
  if (!queued_) return;
  Queued& q = *queued_;
  if (!q.stopped) {
    q.stopped = true;
    if (!q.block.empty()) Hand();
    q.work.End();
    q.writer.join();
  }
  if (q.error) std::rethrow_exception(q.error);
}

// On a formatting thread: each step of the block done as the scan would do
// it, into bytes.
void IndexedTempWriter::Job::Format() {
  bytes.Clear();
  pieces.clear();
  Writer out(*this);
  std::string comment;
  std::vector<CellPosition> points;
  char lines[kSectionLinesRoom];
  std::string_view block(steps);
  while (!block.empty()) {
    const auto step = Take<Step>(block);
    const auto size = Take<std::size_t>(block);
    std::string_view data = block.substr(0, size);
    block.remove_prefix(size);
    switch (step) {
      case Step::kLine: out.WriteLine(data); break;
      case Step::kRaw: out.WriteRaw(data); break;
      case Step::kKnownLines: out.WriteKnownLines(data); break;
      case Step::kSectionStart: {
        const auto cell = Take<Cell>(data);
        bytes.Append({lines, WriteSectionStartLines(lines, cell)});
        Mark(Step::kSectionStart, CellKey(cell));
        break;
      }
      case Step::kSectionEnd: {
        const auto cellsKnown = Take<std::size_t>(data);
        bytes.Append({lines, vtp::WriteCellEndLines(lines, cellsKnown, Take<Cell>(data))});
        Mark(Step::kSectionEnd);
        break;
      }
      case Step::kRecord: {
        const auto head = Take<RecordHead>(data);
        comment.assign(data.substr(0, head.commentBytes));
        data.remove_prefix(head.commentBytes);
        points.resize(head.points);
        std::memcpy(points.data(), data.data(), head.points * sizeof(CellPosition));
        WriteRecordLines(out, {&comment, head.texture, head.scale, head.width}, points.data(),
                         points.size());
        break;
      }
    }
  }
}

// The writing thread: the jobs in order, each piece written and told to the
// index as the plain path does it.
void IndexedTempWriter::WriteJobs() {
  Queued& q = *queued_;
  try {
    Job job;
    while (q.work.Pop(job)) {
      std::size_t begin = 0;
      for (const Job::Piece& piece : job.pieces) {
        const std::string_view bytes = job.bytes.view().substr(begin, piece.end - begin);
        begin = piece.end;
        switch (piece.step) {
          case Step::kLine: tap_.WriteLine(bytes.substr(0, bytes.size() - 2)); break;
          case Step::kRaw: tap_.WriteRaw(bytes); break;
          case Step::kKnownLines: tap_.WriteKnownLines(bytes); break;
          case Step::kSectionStart: StartSection(piece.key, bytes); break;
          case Step::kSectionEnd: EndSection(bytes); break;
          case Step::kRecord: break;
        }
      }
      job.steps.clear();
      std::lock_guard lock(q.spareMutex);
      q.spares.push_back(std::move(job));
    }
  } catch (...) {
    q.error = std::current_exception();
    q.work.GiveUp();
  }
}

void IndexedTempWriter::WriteLine(std::string_view text) {
  if (queued_) return Queue(Step::kLine, text);
  tap_.WriteLine(text);
}

void IndexedTempWriter::WriteRaw(std::string_view bytes) {
  if (queued_) return Queue(Step::kRaw, bytes);
  tap_.WriteRaw(bytes);
}

void IndexedTempWriter::WriteKnownLines(std::string_view lines) {
  if (queued_) return Queue(Step::kKnownLines, lines);
  tap_.WriteKnownLines(lines);
}

void IndexedTempWriter::WriteSectionStart(const Cell& cell) {
  if (queued_) return Queue(Step::kSectionStart, BytesOf(cell));
  char lines[kSectionLinesRoom];
  StartSection(CellKey(cell), {lines, WriteSectionStartLines(lines, cell)});
}

void IndexedTempWriter::WriteSectionEnd(std::size_t cellsKnown, const Cell& current) {
  if (queued_) return Queue(Step::kSectionEnd, BytesOf(cellsKnown), BytesOf(current));
  char lines[kSectionLinesRoom];
  EndSection({lines, vtp::WriteCellEndLines(lines, cellsKnown, current)});
}

void IndexedTempWriter::WriteSectionSwitch(std::size_t cellsKnown, const Cell& current,
                                           const Cell& next) {
  // Queued, or after bytes that wait for their line end, each part goes
  // its own way.
  if (queued_ || !tap_.AtLineStart()) {
    WriteSectionEnd(cellsKnown, current);
    return WriteSectionStart(next);
  }
  char lines[2 * kSectionLinesRoom];
  char* const end = WriteSectionStartLines(vtp::WriteCellEndLines(lines, cellsKnown, current), next);
  indexer_.DataMarkAt(tap_.Written());
  tap_.WriteKnownLines({lines, end});
  indexer_.SectionStarted(CellKey(next), tap_.Written());
}

void IndexedTempWriter::WriteRecord(const RecordStyle& style, const CellPosition* points,
                                    std::size_t n) {
  if (!queued_) return WriteRecordLines(tap_, style, points, n);
  const std::string& comment = *style.comment;
  const RecordHead head{style.texture, style.scale, style.width, comment.size(), n};
  Queue(Step::kRecord, BytesOf(head), comment,
        {reinterpret_cast<const char*>(points), n * sizeof(CellPosition)});
}

CellSectionIndex IndexedTempWriter::Finish() {
  Stop();
  // The threads end, and the storage of their jobs is freed for the
  // assembly.
  queued_.reset();
  return indexer_.Finish(tap_.Finish());
}

void IndexedTempWriter::StartSection(std::int32_t key, std::string_view lines) {
  // After bytes that wait for their line end the lines are read as any
  // others (the program writes none such).
  if (!tap_.AtLineStart()) return tap_.WriteRaw(lines);
  tap_.WriteKnownLines(lines);
  indexer_.SectionStarted(key, tap_.Written());
}

void IndexedTempWriter::EndSection(std::string_view lines) {
  if (!tap_.AtLineStart()) return tap_.WriteRaw(lines);
  indexer_.DataMarkAt(tap_.Written());
  tap_.WriteKnownLines(lines);
}


void StartCellSection(platform::LineWriter& temp, CellTable& cells, const Cell& cell) {
  // An indexed TEMP.TMP is told what the lines are; any other writer takes
  // them as they are.
  if (IndexedTempWriter* indexed = AsIndexedTemp(temp)) {
    indexed->WriteSectionStart(cell);
  } else {
    char lines[kSectionLinesRoom];
    temp.WriteRaw({lines, WriteSectionStartLines(lines, cell)});
  }
  cells.Add(cell);
}

void EndCellSection(platform::LineWriter& temp, const CellTable& cells,
                    const std::optional<Cell>& current) {
  const Cell cell = current.value_or(Cell{-1, -1});
  if (IndexedTempWriter* indexed = AsIndexedTemp(temp)) {
    indexed->WriteSectionEnd(cells.size(), cell);
  } else {
    char lines[kSectionLinesRoom];
    temp.WriteRaw({lines, vtp::WriteCellEndLines(lines, cells.size(), cell)});
  }
}

void SwitchCellSection(platform::LineWriter& temp, CellTable& cells,
                       const std::optional<Cell>& current, const Cell& next) {
  const Cell cell = current.value_or(Cell{-1, -1});
  if (IndexedTempWriter* indexed = AsIndexedTemp(temp)) {
    indexed->WriteSectionSwitch(cells.size(), cell, next);
  } else {
    char lines[2 * kSectionLinesRoom];
    char* const middle = vtp::WriteCellEndLines(lines, cells.size(), cell);
    temp.WriteRaw({lines, WriteSectionStartLines(middle, next)});
  }
  cells.Add(next);
}

void WriteDataAreaOpening(platform::LineWriter& out) {
  out.WriteLine(vtp::kVtpHeaderLine);
  out.WriteLine(vtp::kFileHeaderLine);
  out.WriteLine("");
  out.WriteLine(vtp::kVtpStartLine);
  out.WriteLine(vtp::kSeparatorLine);
  out.WriteLine(vtp::kDataMarkZeroLine);
  out.WriteLine("");
}

}  // namespace traxgen
