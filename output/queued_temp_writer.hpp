// TEMP.TMP formatted and written on threads behind the scan.
#pragma once

#include <cstddef>
#include <memory>

#include "output/indexed_temp_writer.hpp"
#include "state/temp_writer.hpp"

namespace traxgen {

// The scan only queues what it writes, as typed steps in blocks;
// formatting threads turn each block into its lines, and one more thread
// takes them in order and writes them to the indexed TEMP.TMP, which tells
// the index of them as it does of its own steps. The bytes and the index
// are those of the indexed writer alone. A write error comes back from a
// later call or from Finish.
class QueuedTempWriter final : public TempWriter {
 public:
  // Formatting threads at most: beyond them the writing thread is the
  // slower.
  static constexpr unsigned kMostFormatters = 8;

  // Formats on up to formatters threads (at least one, at most
  // kMostFormatters) and writes to temp on one more; fewer formatting
  // threads where the system starts no more. Null when no formatting thread
  // or the writing thread cannot be started: then temp is written on the
  // caller's thread.
  static std::unique_ptr<QueuedTempWriter> Start(IndexedTempWriter& temp, unsigned formatters);
  // Writes what it holds and ends the threads.
  ~QueuedTempWriter() override;
  QueuedTempWriter(const QueuedTempWriter&) = delete;
  QueuedTempWriter& operator=(const QueuedTempWriter&) = delete;

  void StartSection(const Cell& cell) override;
  void EndSection(std::size_t cellsKnown, const Cell& current) override;
  void SwitchSection(std::size_t cellsKnown, const Cell& current, const Cell& next) override;
  void WriteRecord(const RecordStyle& style, const CellPosition* points, std::size_t n) override;
  // Waits until everything queued is written and ends the threads; throws
  // what ended the writing thread, also when called again.
  void Finish();

 private:
  struct Threads;
  explicit QueuedTempWriter(std::unique_ptr<Threads> threads);

  std::unique_ptr<Threads> threads_;
};

}  // namespace traxgen
