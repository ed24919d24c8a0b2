// Reads back a terrain file or TEMP.TMP written by the converter, line by
// line, checks its structure and hands every record to a sink. Memory grows
// with the number of cells and the size of one record, not with the file.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "geo/grid_geometry.hpp"

namespace traxgen::inspect {

enum class FileForm {
  kTerrain,  // OUTPUT.ASM: file head, cells sorted between data marks, index, textures
  kTemp,     // TEMP.TMP: cell sections in tracing order
};

using Cell = traxgen::Cell;

// "402_121", the way the cell equates name a cell.
std::string CellName(const Cell& cell);

struct WidePoint {
  int x = 0;  // position in the record's cell, growing eastward
  int y = 0;  // growing southward
  bool guide = false;
};

// One polyline record as it stands in the file.
struct Record {
  long line = 0;  // line of its VTPDataArea
  Cell cell;
  bool hasCell = false;  // false for a record that no cell claims
  int texture = 0;
  int layer = 0;
  int width = 0;  // metres, from the width line after the second guide point
  std::string comment;
  std::vector<WidePoint> points;  // every VTPWidePoint line, guide points too
};

class RecordSink {
 public:
  virtual ~RecordSink() = default;
  virtual void OnRecord(const Record& record) = 0;
};

struct Fault {
  long line = 0;
  std::string message;
};

// What the file says besides its records.
struct FileFacts {
  long lines = 0;
  bool hasBglHeader = false;
  long north = 0, south = 0, east = 0, west = 0;  // the BGLHeader bounds, degrees
  // Terrain file: the cells of the equates in file order. TEMP.TMP: the
  // distinct cells of the sections in order of first appearance.
  std::vector<Cell> cells;
  // Texture names of the texture list, by texture number.
  std::vector<std::string> textureNames;
};

struct ReadResult {
  FileFacts facts;
  std::vector<Fault> faults;  // the first kMaxKeptFaults found, sorted by line
  long faultCount = 0;        // all of them
};

inline constexpr std::size_t kMaxKeptFaults = 100;

// Reads the file at path (twice for a terrain file: its records come before
// the equate that names their cell). Every record read to its end goes to
// sink, also one with a fault in it. Throws platform::FileError when the
// file cannot be read.
ReadResult ReadTerrainFile(const std::string& path, FileForm form, RecordSink& sink);

// The records of a file one at a time, as ReadTerrainFile finds them, so
// that two files can be read side by side. Throws platform::FileError when
// the file cannot be read.
class RecordStream {
 public:
  RecordStream(const std::string& path, FileForm form);
  ~RecordStream();
  RecordStream(const RecordStream&) = delete;
  RecordStream& operator=(const RecordStream&) = delete;
  // The next record; false at the end of the file.
  bool Next(Record& record);

 private:
  struct Reading;
  std::unique_ptr<Reading> reading_;
};

}  // namespace traxgen::inspect
