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
      case Step::kSectionStart: {
        const auto key = Take<std::int32_t>(bytes);
        StartSection(bytes, key);
        break;
      }
      case Step::kSectionEnd: EndSection(bytes); break;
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

void IndexedTempWriter::WriteSectionStart(std::string_view lines, const Cell& cell) {
  const std::int32_t key = CellKey(cell);
  if (!queued_) return StartSection(lines, key);
  Queue(Step::kSectionStart, BytesOf(key), lines);
}

void IndexedTempWriter::WriteSectionEnd(std::string_view lines) {
  if (queued_) return Queue(Step::kSectionEnd, lines);
  EndSection(lines);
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

void IndexedTempWriter::StartSection(std::string_view lines, std::int32_t key) {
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

namespace {

void AppendLine(std::string& text, std::string_view line) { text.append(line).append("\r\n"); }

}  // namespace

void StartCellSection(platform::LineWriter& temp, CellTable& cells, const Cell& cell) {
  std::string lines;
  AppendLine(lines, "");
  AppendLine(lines, vtp::CellStartLine(cell));
  // An indexed TEMP.TMP is told what the lines are; any other writer takes
  // them as they are.
  if (auto* indexed = dynamic_cast<IndexedTempWriter*>(&temp)) {
    indexed->WriteSectionStart(lines, cell);
  } else {
    temp.WriteRaw(lines);
  }
  cells.Add(cell);
}

void EndCellSection(platform::LineWriter& temp, const CellTable& cells,
                    const std::optional<Cell>& current) {
  std::string lines;
  AppendLine(lines, vtp::DataMarkLine(cells.size()));
  AppendLine(lines, vtp::kSeparatorLine);
  AppendLine(lines, vtp::CellEquLine(current.value_or(Cell{-1, -1})));
  if (auto* indexed = dynamic_cast<IndexedTempWriter*>(&temp)) {
    indexed->WriteSectionEnd(lines);
  } else {
    temp.WriteRaw(lines);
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
