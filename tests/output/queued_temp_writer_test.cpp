#include "output/queued_temp_writer.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "output/cell_section.hpp"
#include "output/indexed_temp_writer.hpp"
#include "output/polyline_record.hpp"
#include "output/temp_writers.hpp"
#include "platform/file_system.hpp"
#include "platform/line_writer.hpp"
#include "platform/thread_start.hpp"
#include "string_lines.hpp"
#include "test_support.hpp"

namespace traxgen {
namespace {

using testing::ScratchDir;
using testing::TempKind;
using testing::TempWriters;

// A mixed run of many blocks: records of 2 to 155 points with their block
// comments, some holding a section keyword, and sections of many cells,
// opened, closed and switched.
void WriteMixedRun(TempWriter& temp, int steps = 3000) {
  const std::vector<std::string> comments = {
      "; road 7", "; the DataMark of the old map", "; VTPStartCellID 0, 5, 7",
      "; vtpstartcellid 0, 3, 4 datamark", "VTPStartCellID 0, x, 7", ""};
  std::vector<CellPosition> points(kMaxRecordPoints);
  std::uint32_t random = 1;
  const auto next = [&random](std::uint32_t below) {
    random = random * 1103515245u + 12345u;
    return (random >> 8) % below;
  };
  std::size_t cells = 0;
  for (int i = 0; i < steps; ++i) {
    const Cell cell{static_cast<int>(next(8)), static_cast<int>(next(8))};
    switch (next(16)) {
      case 0: temp.EndSection(cells, cell); break;
      case 1: temp.StartSection(cell), ++cells; break;
      case 2: temp.SwitchSection(cells, cell, {cell.row, cell.column}), ++cells; break;
      default: {
        const std::size_t n = 2 + next(kMaxRecordPoints - 1);
        for (std::size_t k = 0; k < n; ++k) {
          points[k] = {static_cast<float>(next(20000)), static_cast<float>(next(20000))};
        }
        const std::string& comment = comments[next(comments.size())];
        temp.WriteRecord({comment, static_cast<float>(next(40)), 1.5f, 12}, points.data(), n);
      }
    }
  }
  temp.EndSection(cells, {-1, -1});
}

struct Written {
  std::string bytes;
  testing::IndexEntries index;
};

Written WriteMixedRunWith(TempKind kind, unsigned formatters = 1) {
  testing::StringLineWriter file;
  TempWriters writers(file, kind, formatters);
  WriteMixedRun(writers.writer());
  const auto index = testing::Entries(writers.Finish());
  return {file.text(), index};
}

// Formatted on one thread or several, the run gives the bytes and the index
// of the indexed writer alone.
TEST(QueuedTempWriter, FormattingThreadsWriteTheIndexedWritersBytesAndIndex) {
  const Written alone = WriteMixedRunWith(TempKind::kIndexed);
  ASSERT_GT(alone.bytes.size(), 2u * 1024 * 1024);
  for (const unsigned formatters : {1u, 2u, 4u}) {
    SCOPED_TRACE(std::to_string(formatters) + " formatting threads");
    const Written queued = WriteMixedRunWith(TempKind::kQueued, formatters);
    EXPECT_EQ(queued.index, alone.index);
    EXPECT_TRUE(queued.bytes == alone.bytes);
  }
  // The same with an index that sets its ranges aside in a scratch file,
  // on the writing thread.
  ScratchDir dir;
  testing::StringLineWriter file;
  TempWriters writers(file, TempKind::kQueued, 2, CellSectionIndex(dir.File("TEMP.TMP"), 1000));
  WriteMixedRun(writers.writer());
  const CellSectionIndex spilled = writers.Finish();
  EXPECT_TRUE(spilled.spilled());
  EXPECT_EQ(testing::Entries(spilled), alone.index);
}

// Where a thread of the stage cannot be started, at any of its starts,
// fewer threads or the indexed writer alone write the same bytes and index.
TEST(QueuedTempWriter, ThreadsThatCannotStartLeaveTheBytesAsTheyAre) {
  const Written alone = WriteMixedRunWith(TempKind::kIndexed);
  for (const unsigned formatters : {1u, 3u}) {
    int starts = 0;
    {
      const platform::ScopedThreadStartFault none(1000);
      WriteMixedRunWith(TempKind::kQueued, formatters);
      starts = none.starts();
    }
    ASSERT_GE(starts, 1);
    for (int failing = 1; failing <= starts; ++failing) {
      for (const bool andLater : {false, true}) {
        SCOPED_TRACE(std::to_string(formatters) + " formatting threads, start " +
                     std::to_string(failing) + (andLater ? " and later" : "") + " refused");
        const platform::ScopedThreadStartFault fault(failing, andLater);
        const Written queued = WriteMixedRunWith(TempKind::kQueued, formatters);
        EXPECT_EQ(queued.index, alone.index);
        EXPECT_TRUE(queued.bytes == alone.bytes);
      }
    }
  }
}

// Many blocks through the threads into a file: every byte arrives in order,
// and the end comes (the blocks the thread gives back never fill its
// queue).
TEST(QueuedTempWriter, WritesAllInOrderIntoAFile) {
  ScratchDir dir;
  const auto write = [&](const std::string& name, TempKind kind) {
    platform::FileLineWriter file(dir.File(name), platform::FileLineWriter::Mode::kReplace);
    TempWriters writers(file, kind);
    WriteMixedRun(writers.writer(), 30000);
    writers.Finish();
    file.Close();
    return dir.Read(name);
  };
  const std::string alone = write("alone", TempKind::kIndexed);
  ASSERT_GT(alone.size(), 20u * 1024 * 1024);
  EXPECT_TRUE(write("queued", TempKind::kQueued) == alone);
}

// A write error of the writing thread comes back to the scan, naming the
// file, also from behind several formatting threads.
TEST(QueuedTempWriter, AWriteErrorOfTheThreadComesBack) {
  if (!platform::PathExists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const std::string comment(1000, 'x');
  const std::vector<CellPosition> points(kMaxRecordPoints, CellPosition{1, 2});
  for (const unsigned formatters : {1u, 4u}) {
    SCOPED_TRACE(std::to_string(formatters) + " formatting threads");
    platform::FileLineWriter file("/dev/full", platform::FileLineWriter::Mode::kReplace);
    TempWriters writers(file, TempKind::kQueued, formatters);
    ASSERT_TRUE(writers.queued());
    try {
      for (int i = 0; i < 100000; ++i) {
        writers.writer().WriteRecord({comment, 1, 1, 1}, points.data(), points.size());
      }
      writers.Finish();
      FAIL() << "no error";
    } catch (const platform::FileError& e) {
      EXPECT_EQ(e.file(), "/dev/full");
      EXPECT_EQ(e.reason(), "No space left on device");
    }
  }
}

// Destroyed after an error elsewhere, the writer writes what it holds.
TEST(QueuedTempWriter, DestroyedUnfinishedItWritesWhatItHolds) {
  ScratchDir dir;
  platform::FileLineWriter file(dir.File("TEMP.TMP"), platform::FileLineWriter::Mode::kReplace);
  {
    IndexedTempWriter indexed(file);
    const auto queued = QueuedTempWriter::Start(indexed, 1);
    ASSERT_NE(queued, nullptr);
    queued->StartSection({3, 4});
  }
  file.Close();
  EXPECT_EQ(dir.Read("TEMP.TMP"), "\r\nVTPStartCellID 0,  3,  4\r\n");
}

}  // namespace
}  // namespace traxgen
