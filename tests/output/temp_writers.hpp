// The writers of TEMP.TMP side by side, for the tests that compare what
// they write: straight to a writer, with its index kept, and queued to
// threads that format and write it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

#include "output/cell_section.hpp"
#include "output/indexed_temp_writer.hpp"
#include "output/queued_temp_writer.hpp"
#include "platform/line_writer.hpp"

namespace traxgen::testing {

// An index as sorted (key, begin, end) entries, to compare two of them.
using IndexEntries = std::vector<std::tuple<std::int32_t, std::uint64_t, std::uint64_t>>;

inline IndexEntries Entries(const CellSectionIndex& index) {
  IndexEntries entries;
  index.ForEachEntry([&](std::int32_t key, const ByteRange& r) {
    entries.emplace_back(key, r.begin, r.end);
  });
  std::sort(entries.begin(), entries.end());
  return entries;
}

enum class TempKind { kPlain, kIndexed, kQueued };

// TEMP.TMP written to file by a writer of the kind given; queued, on
// formatters formatting threads, or indexed where its threads could not be
// started.
class TempWriters {
 public:
  TempWriters(platform::LineWriter& file, TempKind kind, unsigned formatters = 1,
              CellSectionIndex index = {})
      : kind_(kind), plain_(file), indexed_(file, std::move(index)) {
    if (kind == TempKind::kQueued) queued_ = QueuedTempWriter::Start(indexed_, formatters);
  }
  TempWriter& writer() {
    if (kind_ == TempKind::kPlain) return plain_;
    if (queued_) return *queued_;
    return indexed_;
  }
  bool queued() const { return queued_ != nullptr; }
  // The index, once all is written; the plain writer keeps none.
  CellSectionIndex Finish() {
    if (queued_) queued_->Finish();
    queued_.reset();
    return kind_ == TempKind::kPlain ? CellSectionIndex() : indexed_.Finish();
  }

 private:
  TempKind kind_;
  PlainTempWriter plain_;
  IndexedTempWriter indexed_;
  std::unique_ptr<QueuedTempWriter> queued_;
};

}  // namespace traxgen::testing
