#include "output/cell_section.hpp"

#include <cstring>
#include <optional>
#include <vector>

#include "platform/block_pipe.hpp"
#include "vtp/line_templates.hpp"

namespace traxgen {

// The scan's side of the thread: blocks of steps, each a step byte, the
// size of what follows it and that.
struct IndexedTempWriter::Queued {
  static constexpr std::size_t kBlockBytes = 1024 * 1024;
  std::string block;
  std::optional<platform::WriteBehind> behind;
  // The thread's copies of a record's comment and points.
  std::string comment;
  std::vector<CellPosition> points;
};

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

void AppendLine(std::string& text, std::string_view line) { text.append(line).append("\r\n"); }

// The lines that open a cell's section, ending with its start line, and
// those that close one, beginning with its data mark.
std::string SectionStartLines(const Cell& cell) {
  std::string lines;
  AppendLine(lines, "");
  AppendLine(lines, vtp::CellStartLine(cell));
  return lines;
}
std::string SectionEndLines(std::size_t cellsKnown, const Cell& current) {
  std::string lines;
  AppendLine(lines, vtp::DataMarkLine(cellsKnown));
  AppendLine(lines, vtp::kSeparatorLine);
  AppendLine(lines, vtp::CellEquLine(current));
  return lines;
}

}  // namespace

IndexedTempWriter::IndexedTempWriter(platform::LineWriter& file) : tap_(file, indexer_) {}

IndexedTempWriter::~IndexedTempWriter() {
  try {
    Stop();
  } catch (...) {
  }
}

void IndexedTempWriter::WriteOnThread() {
  queued_ = std::make_unique<Queued>();
  queued_->block.reserve(Queued::kBlockBytes + 64 * 1024);
  queued_->behind.emplace([this](std::string_view block) { Run(block); });
}

void IndexedTempWriter::Queue(Step step, std::string_view bytes, std::string_view more,
                              std::string_view last) {
  std::string& block = queued_->block;
  Put(block, step);
  Put(block, bytes.size() + more.size() + last.size());
  block.append(bytes).append(more).append(last);
  if (block.size() >= Queued::kBlockBytes) queued_->behind->Hand(block);
}

void IndexedTempWriter::Stop() {
  if (!queued_) return;
  if (!queued_->block.empty()) queued_->behind->Hand(queued_->block);
  queued_->behind->Finish();
}

// The thread's side: each step of the block done as the scan would do it.
void IndexedTempWriter::Run(std::string_view block) {
  while (!block.empty()) {
    const auto step = Take<Step>(block);
    const auto size = Take<std::size_t>(block);
    std::string_view bytes = block.substr(0, size);
    block.remove_prefix(size);
    switch (step) {
      case Step::kLine: tap_.WriteLine(bytes); break;
      case Step::kRaw: tap_.WriteRaw(bytes); break;
      case Step::kKnownLines: tap_.WriteKnownLines(bytes); break;
      case Step::kSectionStart: StartSection(Take<Cell>(bytes)); break;
      case Step::kSectionEnd: {
        const auto cellsKnown = Take<std::size_t>(bytes);
        EndSection(cellsKnown, Take<Cell>(bytes));
        break;
      }
      case Step::kRecord: {
        const auto head = Take<RecordHead>(bytes);
        std::string& comment = queued_->comment;
        std::vector<CellPosition>& points = queued_->points;
        comment.assign(bytes.substr(0, head.commentBytes));
        bytes.remove_prefix(head.commentBytes);
        points.resize(head.points);
        std::memcpy(points.data(), bytes.data(), head.points * sizeof(CellPosition));
        WriteRecordLines(tap_, {&comment, head.texture, head.scale, head.width}, points.data(),
                         points.size());
        break;
      }
    }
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
  if (!queued_) return StartSection(cell);
  Queue(Step::kSectionStart, BytesOf(cell));
}

void IndexedTempWriter::WriteSectionEnd(std::size_t cellsKnown, const Cell& current) {
  if (!queued_) return EndSection(cellsKnown, current);
  Queue(Step::kSectionEnd, BytesOf(cellsKnown), BytesOf(current));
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
  return indexer_.Finish(tap_.Finish());
}

void IndexedTempWriter::StartSection(const Cell& cell) {
  const std::string lines = SectionStartLines(cell);
  // After bytes that wait for their line end the lines are read as any
  // others (the program writes none such).
  if (!tap_.AtLineStart()) return tap_.WriteRaw(lines);
  tap_.WriteKnownLines(lines);
  indexer_.SectionStarted(CellKey(cell), tap_.Written());
}

void IndexedTempWriter::EndSection(std::size_t cellsKnown, const Cell& current) {
  const std::string lines = SectionEndLines(cellsKnown, current);
  if (!tap_.AtLineStart()) return tap_.WriteRaw(lines);
  indexer_.DataMarkAt(tap_.Written());
  tap_.WriteKnownLines(lines);
}


void StartCellSection(platform::LineWriter& temp, CellTable& cells, const Cell& cell) {
  // An indexed TEMP.TMP is told what the lines are; any other writer takes
  // them as they are.
  if (auto* indexed = dynamic_cast<IndexedTempWriter*>(&temp)) {
    indexed->WriteSectionStart(cell);
  } else {
    temp.WriteRaw(SectionStartLines(cell));
  }
  cells.Add(cell);
}

void EndCellSection(platform::LineWriter& temp, const CellTable& cells,
                    const std::optional<Cell>& current) {
  const Cell cell = current.value_or(Cell{-1, -1});
  if (auto* indexed = dynamic_cast<IndexedTempWriter*>(&temp)) {
    indexed->WriteSectionEnd(cells.size(), cell);
  } else {
    temp.WriteRaw(SectionEndLines(cells.size(), cell));
  }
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
