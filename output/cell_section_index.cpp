#include "output/cell_section_index.hpp"

#include <algorithm>
#include <utility>

namespace traxgen {

namespace {

// The room for what is read ahead of all the runs together.
constexpr std::size_t kReadAheadBytes = 1024 * 1024;
// Entries are appended to the scratch file in pieces of about this size.
constexpr std::size_t kAppendBytes = 64 * 1024;

// The place of a key in the order of its cell by row, then column: for a
// column and row in -32768 ... 32767 (every cell of the grid), the key
// plus 32768 holds the row in its upper half and the column plus 32768 in
// its lower half.
std::int32_t Order(std::int32_t key) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(key) + 32768u);
}

}  // namespace

CellSectionIndex::CellSectionIndex(std::string tempPath, std::size_t heldRanges)
    : tempPath_(std::move(tempPath)), heldRanges_(heldRanges) {}

void CellSectionIndex::Add(std::int32_t key, const ByteRange& range) {
  held_[key].push_back(range);
  recordBytes_ += range.end - range.begin;
  if (++heldCount_ >= heldRanges_) SetAside();
}

// Appends the ranges held, sorted by the order of their keys, those of a
// key in the order found, as a run to the scratch file.
void CellSectionIndex::SetAside() {
  if (!scratch_) scratch_ = std::make_unique<platform::ScratchFile>(tempPath_);
  std::vector<std::int32_t> keys;
  keys.reserve(held_.size());
  for (const auto& [key, ranges] : held_) keys.push_back(key);
  std::sort(keys.begin(), keys.end(),
            [](std::int32_t a, std::int32_t b) { return Order(a) < Order(b); });
  const Run run{scratch_->size() / sizeof(Entry), heldCount_};
  std::string bytes;
  bytes.reserve(kAppendBytes + sizeof(Entry));
  for (const std::int32_t key : keys) {
    for (const ByteRange& r : held_[key]) {
      const Entry entry{r.begin, r.end, key, 0};
      bytes.append(reinterpret_cast<const char*>(&entry), sizeof entry);
      if (bytes.size() >= kAppendBytes) {
        scratch_->Append(bytes);
        bytes.clear();
      }
    }
  }
  scratch_->Append(bytes);
  runs_.push_back(run);
  held_.clear();
  heldCount_ = 0;
}

// The room for reading ahead is shared out among the runs.
std::vector<CellSectionIndex::Cursor> CellSectionIndex::RunStarts() const {
  std::vector<Cursor> cursors(runs_.size());
  if (runs_.empty()) return cursors;
  const std::size_t ahead =
      std::max<std::size_t>(1, kReadAheadBytes / sizeof(Entry) / runs_.size());
  for (std::size_t i = 0; i < runs_.size(); ++i) {
    cursors[i].ahead.reserve(ahead);
    cursors[i].next = runs_[i].first;
    cursors[i].end = runs_[i].first + runs_[i].count;
  }
  return cursors;
}

// The next entry of a cursor's run, read ahead when needed; null at the end
// of the run.
const CellSectionIndex::Entry* CellSectionIndex::Peek(Cursor& c) const {
  if (c.at == c.ahead.size()) {
    if (c.next == c.end) return nullptr;
    const auto n =
        static_cast<std::size_t>(std::min<std::uint64_t>(c.ahead.capacity(), c.end - c.next));
    c.ahead.resize(n);
    scratch_->ReadAt(c.next * sizeof(Entry), reinterpret_cast<char*>(c.ahead.data()),
                     n * sizeof(Entry));
    c.next += n;
    c.at = 0;
  }
  return &c.ahead[c.at];
}

void CellSectionIndex::ForEachRange(std::int32_t key,
                                    const std::function<void(const ByteRange&)>& take) {
  if (!runs_.empty()) {
    if (cursors_.empty() || (lastKey_ && Order(key) <= Order(*lastKey_))) cursors_ = RunStarts();
    lastKey_ = key;
    // The runs in the order they were written, each past the keys before
    // this one.
    for (Cursor& c : cursors_) {
      const Entry* e = nullptr;
      while ((e = Peek(c)) != nullptr && Order(e->key) < Order(key)) ++c.at;
      for (; e != nullptr && e->key == key; e = Peek(c)) {
        take({e->begin, e->end});
        ++c.at;
      }
    }
  }
  const auto found = held_.find(key);
  if (found == held_.end()) return;
  for (const ByteRange& r : found->second) take(r);
}

void CellSectionIndex::ForEachEntry(
    const std::function<void(std::int32_t, const ByteRange&)>& take) const {
  for (Cursor& c : RunStarts()) {
    for (const Entry* e = Peek(c); e != nullptr; ++c.at, e = Peek(c)) {
      take(e->key, {e->begin, e->end});
    }
  }
  for (const auto& [key, ranges] : held_) {
    for (const ByteRange& r : ranges) take(key, r);
  }
}

}  // namespace traxgen
