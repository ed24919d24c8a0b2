#include "inspect/terrain_reader.hpp"

#include <algorithm>
#include <charconv>
#include <set>
#include <string_view>

#include "platform/text_file.hpp"
#include "vtp/line_templates.hpp"
#include "vtp/texture_table.hpp"

namespace traxgen::inspect {

std::string CellName(const Cell& cell) {
  return std::to_string(cell.column) + "_" + std::to_string(cell.row);
}

namespace {

// Whole numbers beyond this are refused, so that no later sum overflows.
constexpr long kLargestNumber = 1000000000;

std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (Lower(text[i]) != Lower(prefix[i])) return false;
  }
  return true;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && StartsNoCase(a, b);
}

// The first word of a line (after leading blanks) and the rest, trimmed.
struct Words {
  std::string_view keyword;
  std::string_view rest;
};

Words SplitKeyword(std::string_view line) {
  const std::string_view t = Trim(line);
  const auto end = t.find_first_of(" \t");
  if (end == std::string_view::npos) return {t, {}};
  return {t.substr(0, end), Trim(t.substr(end))};
}

// The comma-separated fields of text, each trimmed.
std::vector<std::string_view> Fields(std::string_view text) {
  std::vector<std::string_view> fields;
  while (true) {
    const auto comma = text.find(',');
    fields.push_back(Trim(text.substr(0, comma)));
    if (comma == std::string_view::npos) return fields;
    text.remove_prefix(comma + 1);
  }
}

bool ReadWhole(std::string_view text, long& value) {
  text = Trim(text);
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && stop == end && value >= -kLargestNumber && value <= kLargestNumber;
}

// Reads fields that must all be whole numbers, as many as values holds.
bool ReadWholeFields(std::string_view text, std::initializer_list<long*> values) {
  const auto fields = Fields(text);
  if (fields.size() != values.size()) return false;
  std::size_t i = 0;
  for (long* v : values) {
    if (!ReadWhole(fields[i++], *v)) return false;
  }
  return true;
}

enum class Kind {
  kBlank,
  kComment,  // separators, the title line and other lines beginning with ";"
  kDataArea,
  kLayer,
  kNumTextures,
  kTextureId,
  kPolyCount,
  kMethod,
  kMethodEx,
  kWidePoint,
  kWidth,
  kDataMark,
  kCellEqu,
  kStartCell,
  kIndexStart,
  kIndexHeader,
  kIndexData,
  kIndexEntry,
  kBglHeader,
  kTextureStart,
  kTextureName,
  kVtpEnd,
  kOther,
};

Kind Classify(std::string_view line) {
  const Words w = SplitKeyword(line);
  if (w.keyword.empty()) return Kind::kBlank;
  if (w.keyword[0] == ';') return Kind::kComment;
  if (StartsNoCase(w.keyword, "datamark_v")) return Kind::kDataMark;
  if (StartsNoCase(w.keyword, "Cellv_")) return Kind::kCellEqu;
  static constexpr std::pair<std::string_view, Kind> kKeywords[] = {
      {"VTPDataArea", Kind::kDataArea},
      {"VTPLayer", Kind::kLayer},
      {"VTPNumTexturesInLayer", Kind::kNumTextures},
      {"VTPTextureId", Kind::kTextureId},
      {"VTPPolyCount", Kind::kPolyCount},
      {"VTPPolyMethod2", Kind::kMethod},
      {"VTPPolyMethod2Ex", Kind::kMethodEx},
      {"VTPWidePoint", Kind::kWidePoint},
      {"VTPWidePointWidth", Kind::kWidth},
      {"VTPStartCellID", Kind::kStartCell},
      {"VTPIndexStart", Kind::kIndexStart},
      {"VTPIndexHeader", Kind::kIndexHeader},
      {"VTPIndexData", Kind::kIndexData},
      {"VTPIndexEntry", Kind::kIndexEntry},
      {"BGLHeader", Kind::kBglHeader},
      {"TextureStart", Kind::kTextureStart},
      {"VTPTextureName", Kind::kTextureName},
      {"VTPEnd", Kind::kVtpEnd},
  };
  for (const auto& [keyword, kind] : kKeywords) {
    if (EqualsNoCase(w.keyword, keyword)) return kind;
  }
  return Kind::kOther;
}

// Lines that open or close something at the level of cells; a record that
// meets one has ended.
bool IsStructural(Kind kind) {
  switch (kind) {
    case Kind::kDataArea:
    case Kind::kDataMark:
    case Kind::kCellEqu:
    case Kind::kStartCell:
    case Kind::kIndexStart:
    case Kind::kIndexHeader:
    case Kind::kIndexEntry:
    case Kind::kTextureStart:
    case Kind::kVtpEnd:
      return true;
    default:
      return false;
  }
}

// "datamark_v12  label word" -> 12.
bool ReadDataMark(std::string_view word, long& number) {
  return word.size() > 10 && ReadWhole(word.substr(10), number);
}

// "Cellv_-1_-1" or "Cellv_402_121" -> the cell.
bool ReadCellLabel(std::string_view word, Cell& cell) {
  if (!StartsNoCase(word, "Cellv_")) return false;
  word.remove_prefix(6);
  const auto split = word.find('_', 1);
  long column = 0, row = 0;
  if (split == std::string_view::npos || !ReadWhole(word.substr(0, split), column) ||
      !ReadWhole(word.substr(split + 1), row)) {
    return false;
  }
  cell = {static_cast<int>(column), static_cast<int>(row)};
  return true;
}

// «Cellv_402_121    EQU  VTPCellID 0,  402,  121»: the cell of the label
// and the cell of the value.
bool ReadCellEqu(std::string_view line, Cell& label, Cell& value) {
  const Words w = SplitKeyword(line);
  const Words equ = SplitKeyword(w.rest);
  const Words id = SplitKeyword(equ.rest);
  long zero = 0, column = 0, row = 0;
  if (!ReadCellLabel(w.keyword, label) || !EqualsNoCase(equ.keyword, "EQU") ||
      !EqualsNoCase(id.keyword, "VTPCellID") || !ReadWholeFields(id.rest, {&zero, &column, &row})) {
    return false;
  }
  value = {static_cast<int>(column), static_cast<int>(row)};
  return true;
}

// The cell of each equate line, in file order: a record of a terrain file is
// followed by the equate of its cell.
std::vector<Cell> EquateCells(const std::string& path) {
  std::vector<Cell> cells;
  platform::FileLineReader in(path);
  while (!in.AtEnd()) {
    const std::string line = in.ReadLine();
    if (Classify(line) != Kind::kCellEqu) continue;
    Cell label{-1, -1}, value{-1, -1};
    if (!ReadCellEqu(line, label, value)) value = label;
    cells.push_back(value);
  }
  return cells;
}

// The layer number that the converter writes for a texture number.
long LayerOfTexture(long texture) {
  long layer = 0, zero = 0;
  ReadWholeFields(SplitKeyword(vtp::LayerLine(static_cast<float>(texture))).rest, {&layer, &zero});
  return layer;
}

bool Before(const Cell& a, const Cell& b) {
  return a.row != b.row ? a.row < b.row : a.column < b.column;
}

class Reader {
 public:
  Reader(FileForm form, std::vector<Cell> equateCells, RecordSink& sink)
      : form_(form), equateCells_(std::move(equateCells)), sink_(sink) {}

  void Line(long n, std::string_view text) {
    const Kind kind = Classify(text);
    if (step_ != Step::kNone && RecordLine(n, text, kind)) return;
    if (skipping_) {
      if (!IsStructural(kind)) return;
      skipping_ = false;
    }
    if (form_ == FileForm::kTemp) {
      TempLine(n, text, kind);
    } else {
      TerrainLine(n, text, kind);
    }
  }

  ReadResult Finish(long lines) {
    result_.facts.lines = lines;
    const long last = lines > 0 ? lines : 1;
    if (step_ == Step::kPoints) {
      EndRecord(last);
    } else if (step_ != Step::kNone) {
      AddFault(last, "the file ends inside the record of line " + std::to_string(record_.line));
    }
    if (form_ == FileForm::kTemp) {
      FinishTemp(last);
    } else {
      FinishTerrain(last);
    }
    // Only the kept faults are sorted: a fault at a record's method line is
    // found at the record's end.
    std::stable_sort(result_.faults.begin(), result_.faults.end(),
                     [](const Fault& a, const Fault& b) { return a.line < b.line; });
    return std::move(result_);
  }

 private:
  enum class Step {
    kNone,
    kComment,
    kLayer,
    kNumTextures,
    kTextureId,
    kPolyCount,
    kMethod,
    kMethodEx,
    kPoints
  };
  enum class Phase { kHead, kData, kIndex, kTextures };

  void AddFault(long line, std::string message) {
    ++result_.faultCount;
    if (result_.faults.size() < kMaxKeptFaults)
      result_.faults.push_back({line, std::move(message)});
  }

  // ---- records ----------------------------------------------------------

  void StartRecord(long n) {
    record_ = Record{};
    record_.line = n;
    if (form_ == FileForm::kTemp) {
      record_.hasCell = sectionOpen_;
      record_.cell = sectionCell_;
    } else {
      record_.hasCell = equatesSeen_ < equateCells_.size();
      if (record_.hasCell) record_.cell = equateCells_[equatesSeen_];
      if (recordsSinceEquate_++ == 0) firstRecordSinceEquate_ = n;
    }
    step_ = Step::kComment;
    count_ = -1;
    pointLines_ = 0;
    widths_ = 0;
    pointFault_ = false;
    lastGuideInside_ = 0;
  }

  // Handles a line inside a record; false when the record has ended before
  // it and the line is to be read at the level of cells.
  bool RecordLine(long n, std::string_view text, Kind kind) {
    if (step_ == Step::kComment) {
      if (IsStructural(kind)) {
        AddFault(record_.line, "the record ends right after its VTPDataArea line");
        step_ = Step::kNone;
        return false;
      }
      record_.comment = std::string(text);
      step_ = Step::kLayer;
      return true;
    }
    // Blank lines stand between the lines of a record's head; the first blank
    // line after a point ends the record.
    if (kind == Kind::kBlank && (step_ != Step::kPoints || pointLines_ + widths_ == 0)) return true;
    const Words w = SplitKeyword(text);
    long a = 0, b = 0, c = 0;
    switch (step_) {
      case Step::kLayer:
        if (kind != Kind::kLayer || !ReadWholeFields(w.rest, {&a, &b}))
          return Abort(n, kind, "VTPLayer");
        record_.layer = static_cast<int>(a);
        step_ = Step::kNumTextures;
        return true;
      case Step::kNumTextures:
        if (kind != Kind::kNumTextures) return Abort(n, kind, "VTPNumTexturesInLayer");
        step_ = Step::kTextureId;
        return true;
      case Step::kTextureId:
        if (kind != Kind::kTextureId || !ReadWholeFields(w.rest, {&a, &b})) {
          return Abort(n, kind, "VTPTextureId");
        }
        record_.texture = static_cast<int>(a);
        if (a < 0 || a >= static_cast<long>(vtp::kTextureCount)) {
          AddFault(n, "texture " + std::to_string(a) + " is not one of the textures 0 to 4");
        } else if (LayerOfTexture(a) != record_.layer) {
          AddFault(n, "texture " + std::to_string(a) + " belongs in layer " +
                          std::to_string(LayerOfTexture(a)) + ", not in layer " +
                          std::to_string(record_.layer));
        }
        step_ = Step::kPolyCount;
        return true;
      case Step::kPolyCount:
        if (kind != Kind::kPolyCount) return Abort(n, kind, "VTPPolyCount");
        step_ = Step::kMethod;
        return true;
      case Step::kMethod:
        if (kind != Kind::kMethod || !ReadWholeFields(w.rest, {&a, &b, &c})) {
          return Abort(n, kind, "VTPPolyMethod2");
        }
        methodLine_ = n;
        count_ = a;
        step_ = a == 31 ? Step::kMethodEx : Step::kPoints;
        if (a < 1 || a > 31) {
          AddFault(
              n,
              "VTPPolyMethod2 counts 1 to 30 points, or 31 for more with a VTPPolyMethod2Ex line");
          count_ = -1;
        }
        return true;
      case Step::kMethodEx:
        step_ = Step::kPoints;
        if (kind == Kind::kMethodEx && ReadWholeFields(w.rest, {&a}) && a >= 0) {
          count_ = 31 + a;
          return true;
        }
        AddFault(methodLine_, "VTPPolyMethod2 31 is not followed by its VTPPolyMethod2Ex line");
        count_ = -1;
        return PointLine(n, w, kind);
      case Step::kPoints:
        return PointLine(n, w, kind);
      case Step::kNone:
      case Step::kComment:
        break;
    }
    return false;
  }

  // A line where the head of a record expects `expected`: the record is
  // dropped; a line of the cell level is read there, any other skipped.
  bool Abort(long n, Kind kind, const char* expected) {
    AddFault(n, std::string("expected ") + expected + " in the record of line " +
                    std::to_string(record_.line));
    step_ = Step::kNone;
    if (IsStructural(kind)) return false;
    skipping_ = true;
    return true;
  }

  // The points and width lines: P W1 P Wroad P... P W0.
  bool PointLine(long n, const Words& w, Kind kind) {
    long a = 0, b = 0, c = 0, d = 0;
    if (kind == Kind::kWidePoint) {
      ++pointLines_;
      lastPointLine_ = n;
      if (!ReadWholeFields(w.rest, {&a, &b, &c, &d}) || (b != 0 && b != 1)) {
        AddFault(n, "a VTPWidePoint line holds x, 0 or 1, y, 0");
        return true;
      }
      const bool guide = b == 1;
      const long widthsBefore = pointLines_ > 2 ? 2 : pointLines_ - 1;
      if (!pointFault_ && widths_ < widthsBefore) {
        AddFault(n, widths_ == 0 ? "VTPWidePointWidth 1 is missing after the first guide point"
                                 : "the road width line is missing after the second guide point");
        pointFault_ = true;
      } else if (!pointFault_ && widths_ == 3) {
        AddFault(n, "a point after the closing VTPWidePointWidth 0");
        pointFault_ = true;
      }
      if (pointLines_ <= 2 && !guide)
        AddFault(n, "the first two points of a record are guide points");
      if (lastGuideInside_ != 0) {
        AddFault(lastGuideInside_, "a guide point among the road points");
        lastGuideInside_ = 0;
      }
      if (pointLines_ > 2 && guide) lastGuideInside_ = n;
      if (pointLines_ > 2 && !guide) lastRoadLine_ = n;
      record_.points.push_back({static_cast<int>(a), static_cast<int>(c), guide});
      return true;
    }
    if (kind == Kind::kWidth) {
      ++widths_;
      lastPointLine_ = n;
      if (!ReadWholeFields(w.rest, {&a})) {
        AddFault(n, "a VTPWidePointWidth line holds one whole number");
        pointFault_ = true;
        return true;
      }
      const char* fault = nullptr;
      if (widths_ == 1 && (pointLines_ != 1 || a != 1)) {
        fault = "the first width line is VTPWidePointWidth 1, after the first guide point";
      } else if (widths_ == 2 && pointLines_ != 2) {
        fault = "the road width line belongs after the second guide point";
      } else if (widths_ == 3 && a != 0) {
        fault = "the last width line is VTPWidePointWidth 0, after the end guide point";
      } else if (widths_ > 3) {
        fault = "a width line after the closing VTPWidePointWidth 0";
      }
      if (widths_ == 2) record_.width = static_cast<int>(a);
      if (fault != nullptr && !pointFault_) {
        AddFault(n, fault);
        pointFault_ = true;
      }
      return true;
    }
    EndRecord(n);
    return false;
  }

  void EndRecord(long n) {
    step_ = Step::kNone;
    const long last = lastPointLine_ > 0 ? lastPointLine_ : n;
    if (count_ >= 0 && count_ != pointLines_) {
      AddFault(methodLine_, "VTPPolyMethod2 gives " + std::to_string(count_) +
                                " points, the record has " + std::to_string(pointLines_) +
                                " VTPWidePoint lines");
    }
    if (pointLines_ < 5) {
      AddFault(record_.line,
               "a record has two guide points, at least two road points and an end guide point");
    } else if (lastGuideInside_ == 0) {
      AddFault(lastRoadLine_, "the last point of a record is a guide point");
    }
    if (!pointFault_ && widths_ < 3)
      AddFault(last, "the record ends without its VTPWidePointWidth 0");
    if (record_.texture > maxTexture_) {
      maxTexture_ = record_.texture;
      maxTextureLine_ = record_.line;
    }
    sink_.OnRecord(record_);
    lastPointLine_ = 0;
  }

  // ---- the cells of a terrain file --------------------------------------

  void TerrainLine(long n, std::string_view text, Kind kind) {
    if (kind == Kind::kBlank || kind == Kind::kComment) return;
    switch (phase_) {
      case Phase::kHead:
        if (kind == Kind::kBglHeader) {
          ReadBglHeader(n, text);
          return;
        }
        if (kind == Kind::kStartCell) {
          AddFault(n, "a VTPStartCellID line belongs in TEMP.TMP, which is read with --temp");
          skipping_ = true;
          return;
        }
        if (kind != Kind::kDataMark && !IsStructural(kind)) return;  // the rest of the head
        if (!result_.facts.hasBglHeader)
          AddFault(n, "the data area comes before any BGLHeader line");
        phase_ = Phase::kData;
        if (kind != Kind::kDataMark || !IsDataMark(text, 0)) {
          AddFault(n, "the data area opens with datamark_v0");
        } else {
          definedMarks_.insert(0);
          return;
        }
        break;
      case Phase::kData:
        break;
      case Phase::kIndex:
        IndexLine(n, text, kind);
        return;
      case Phase::kTextures:
        TextureLine(n, text, kind);
        return;
    }
    DataLine(n, text, kind);
  }

  void ReadBglHeader(long n, std::string_view text) {
    FileFacts& f = result_.facts;
    const auto fields = Fields(SplitKeyword(text).rest);
    if (fields.size() != 6 || !ReadWhole(fields[0], f.north) || !ReadWhole(fields[1], f.south) ||
        !ReadWhole(fields[2], f.east) || !ReadWhole(fields[3], f.west)) {
      AddFault(n, "a BGLHeader line holds north, south, east, west and two labels");
      return;
    }
    f.hasBglHeader = true;
    bglLine_ = n;
  }

  bool IsDataMark(std::string_view text, long number) {
    long found = -1;
    return ReadDataMark(SplitKeyword(text).keyword, found) && found == number;
  }

  void DataLine(long n, std::string_view text, Kind kind) {
    switch (kind) {
      case Kind::kDataArea:
        StartRecord(n);
        return;
      case Kind::kDataMark:
        DataMark(n, text);
        return;
      case Kind::kCellEqu:
        TerrainEquate(n, text);
        return;
      case Kind::kIndexStart:
      case Kind::kIndexHeader:
        EndOfData();
        phase_ = Phase::kIndex;
        IndexLine(n, text, kind);
        return;
      case Kind::kTextureStart:
        EndOfData();
        AddFault(n, "the texture list comes before the cell index");
        phase_ = Phase::kTextures;
        return;
      case Kind::kStartCell:
        AddFault(n, "a VTPStartCellID line belongs in TEMP.TMP, which is read with --temp");
        skipping_ = true;
        return;
      default:
        AddFault(n, "a line that belongs to no record or cell");
        skipping_ = true;
        return;
    }
  }

  void DataMark(long n, std::string_view text) {
    long number = 0;
    if (!ReadDataMark(SplitKeyword(text).keyword, number)) {
      AddFault(n, "a data mark is datamark_v followed by its number");
      return;
    }
    const long expected = lastMark_ + 1;
    if (!definedMarks_.insert(number).second) {
      AddFault(n, "datamark_v" + std::to_string(number) + " is defined twice");
    } else if (number != expected) {
      AddFault(n, "datamark_v" + std::to_string(number) + " where datamark_v" +
                      std::to_string(expected) + " belongs");
    }
    if (markLine_ != 0) AddFault(markLine_, "a data mark without its cell equate");
    lastMark_ = number;
    markLine_ = n;
  }

  // Reads an equate line; false (with a fault) when it is malformed or its
  // label and value name different cells.
  bool ReadEquate(long n, std::string_view text, Cell& cell) {
    Cell label;
    if (!ReadCellEqu(text, label, cell)) {
      AddFault(n, "a cell equate reads Cellv_COLUMN_ROW EQU VTPCellID 0, COLUMN, ROW");
      return false;
    }
    if (!(label == cell)) {
      AddFault(n, "the equate Cellv_" + CellName(label) + " names cell " + CellName(cell));
      return false;
    }
    return true;
  }

  void TerrainEquate(long n, std::string_view text) {
    ++equatesSeen_;
    recordsSinceEquate_ = 0;
    Cell cell;
    const bool readable = ReadEquate(n, text, cell);
    if (markLine_ == 0) {
      AddFault(n, "datamark_v" + std::to_string(lastMark_ + 1) +
                      " is missing before the equate of this cell");
    }
    markLine_ = 0;
    if (!readable) cell = {-1, -1};
    if (!result_.facts.cells.empty() && readable && !Before(result_.facts.cells.back(), cell)) {
      AddFault(n, "cell " + CellName(cell) + " follows cell " +
                      CellName(result_.facts.cells.back()) +
                      ": cells are sorted by row, then column, each once");
    }
    result_.facts.cells.push_back(cell);
    equateLines_.push_back(n);
  }

  void EndOfData() {
    if (markLine_ != 0) AddFault(markLine_, "a data mark without its cell equate");
    markLine_ = 0;
    if (recordsSinceEquate_ > 0) {
      AddFault(firstRecordSinceEquate_, "records after the last cell equate belong to no cell");
      recordsSinceEquate_ = 0;
    }
  }

  void IndexLine(long n, std::string_view text, Kind kind) {
    const Words w = SplitKeyword(text);
    const auto& cells = result_.facts.cells;
    switch (kind) {
      case Kind::kIndexStart:
      case Kind::kIndexData:
        return;
      case Kind::kIndexHeader: {
        const auto fields = Fields(w.rest);
        long count = 0;
        if (fields.empty() || !ReadWhole(fields[0], count)) {
          AddFault(n, "VTPIndexHeader begins with the number of cells");
        } else if (count != static_cast<long>(cells.size())) {
          AddFault(n, "VTPIndexHeader counts " + std::to_string(count) + " cells, the file has " +
                          std::to_string(cells.size()));
        }
        indexHeaderLine_ = n;
        return;
      }
      case Kind::kIndexEntry: {
        const std::size_t i = indexEntries_++;
        const auto fields = Fields(w.rest);
        Cell named;
        long from = 0, to = 0;
        if (fields.size() != 4 || !ReadCellLabel(fields[0], named) ||
            !ReadDataMark(fields[2], from) || !ReadDataMark(fields[3], to)) {
          AddFault(n, "an index entry reads Cellv_COLUMN_ROW, VTPStart, datamark_vA, datamark_vB");
          return;
        }
        if (i >= cells.size()) {
          AddFault(n, "index entry " + std::to_string(i + 1) + " has no cell: the file has " +
                          std::to_string(cells.size()));
          return;
        }
        if (!(named == cells[i])) {
          AddFault(n, "index entry " + std::to_string(i + 1) + " names Cellv_" + CellName(named) +
                          ", cell " + std::to_string(i + 1) + " is Cellv_" + CellName(cells[i]) +
                          " (line " + std::to_string(equateLines_[i]) + ")");
        }
        if (from != static_cast<long>(i) || to != static_cast<long>(i) + 1) {
          AddFault(n, "index entry " + std::to_string(i + 1) + " runs from datamark_v" +
                          std::to_string(i) + " to datamark_v" + std::to_string(i + 1));
        }
        return;
      }
      case Kind::kTextureStart:
        EndOfIndex(n);
        phase_ = Phase::kTextures;
        return;
      default:
        AddFault(n, "a line that does not belong in the cell index");
        return;
    }
  }

  void EndOfIndex(long n) {
    if (indexHeaderLine_ == 0) AddFault(n, "the cell index has no VTPIndexHeader line");
    if (indexEntries_ != result_.facts.cells.size()) {
      AddFault(n, "the cell index has " + std::to_string(indexEntries_) + " entries for " +
                      std::to_string(result_.facts.cells.size()) + " cells");
    }
  }

  void TextureLine(long n, std::string_view text, Kind kind) {
    if (kind == Kind::kTextureName) {
      std::string_view name = SplitKeyword(text).rest;
      if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        name = name.substr(1, name.size() - 2);
      result_.facts.textureNames.emplace_back(name);
    } else if (kind == Kind::kVtpEnd) {
      sawEnd_ = true;
    } else if (IsStructural(kind)) {
      AddFault(n, "a line that does not belong in the texture list");
    }
  }

  void FinishTerrain(long last) {
    switch (phase_) {
      case Phase::kHead:
        AddFault(last, "the file ends before its data area (datamark_v0)");
        return;
      case Phase::kData:
        EndOfData();
        AddFault(last, "the file ends before the cell index");
        return;
      case Phase::kIndex:
        EndOfIndex(last);
        AddFault(last, "the file ends before the texture list");
        return;
      case Phase::kTextures:
        break;
    }
    if (!sawEnd_) AddFault(last, "the file ends without VTPEnd");
    const auto names = static_cast<long>(result_.facts.textureNames.size());
    if (maxTexture_ >= names) {
      AddFault(maxTextureLine_, "texture " + std::to_string(maxTexture_) +
                                    " has no VTPTextureName in the texture list");
    }
    if (result_.facts.hasBglHeader && !result_.facts.cells.empty()) CheckBounds();
  }

  // The BGLHeader bounds enclose every cell.
  void CheckBounds() {
    const FileFacts& f = result_.facts;
    int minColumn = f.cells[0].column, maxColumn = minColumn;
    int minRow = f.cells[0].row, maxRow = minRow;
    for (const Cell& c : f.cells) {
      minColumn = std::min(minColumn, c.column);
      maxColumn = std::max(maxColumn, c.column);
      minRow = std::min(minRow, c.row);
      maxRow = std::max(maxRow, c.row);
    }
    const double west = minColumn * 0.46875 - 180, east = (maxColumn + 1) * 0.46875 - 180;
    const double north = 90 - minRow * 0.3515625, south = 90 - (maxRow + 1) * 0.3515625;
    if (f.north < north || f.south > south || f.east < east || f.west > west) {
      AddFault(bglLine_, "the BGLHeader bounds do not enclose the cells");
    }
  }

  // ---- the sections of TEMP.TMP -----------------------------------------

  void TempLine(long n, std::string_view text, Kind kind) {
    switch (kind) {
      case Kind::kBlank:
      case Kind::kComment:
        return;
      case Kind::kStartCell: {
        long zero = 0, column = 0, row = 0;
        if (!ReadWholeFields(SplitKeyword(text).rest, {&zero, &column, &row})) {
          AddFault(n, "a cell start line reads VTPStartCellID 0, COLUMN, ROW");
          skipping_ = true;
          return;
        }
        const Cell cell{static_cast<int>(column), static_cast<int>(row)};
        if (sectionOpen_) {
          AddFault(n, "the section of cell " + CellName(sectionCell_) + " (line " +
                          std::to_string(sectionLine_) + ") is not closed by a data mark");
        } else if (sectionsSeen_ > 0 && cell == sectionCell_) {
          AddFault(n, "a second section of cell " + CellName(cell) + " in a row");
        }
        if (seenCells_.insert({cell.row, cell.column}).second) result_.facts.cells.push_back(cell);
        sectionOpen_ = true;
        sectionCell_ = cell;
        sectionLine_ = n;
        ++sectionsSeen_;
        return;
      }
      case Kind::kDataArea:
        if (!sectionOpen_) AddFault(n, "a record outside a cell section");
        StartRecord(n);
        return;
      case Kind::kDataMark: {
        long number = 0;
        if (!ReadDataMark(SplitKeyword(text).keyword, number)) {
          AddFault(n, "a data mark is datamark_v followed by its number");
        } else if (sectionOpen_ && number != static_cast<long>(result_.facts.cells.size())) {
          AddFault(n, "the section closes with datamark_v" + std::to_string(number) +
                          ", not with datamark_v" + std::to_string(result_.facts.cells.size()) +
                          ", the number of cells met so far");
        } else if (!sectionOpen_ && (sectionsSeen_ > 0 || number != 0 || closedEmpty_)) {
          AddFault(n, "a data mark without a cell start line before it");
        }
        if (!sectionOpen_) {
          closedEmpty_ = true;
          sectionCell_ = {-1, -1};  // a file without roads closes the section of cell -1, -1
        }
        if (markLine_ != 0) AddFault(markLine_, "a data mark without its cell equate");
        sectionOpen_ = false;
        markLine_ = n;
        return;
      }
      case Kind::kCellEqu: {
        Cell cell;
        if (ReadEquate(n, text, cell)) {
          if (markLine_ == 0) {
            AddFault(n, "a cell equate without its data mark");
          } else if (!(cell == sectionCell_)) {
            AddFault(n, "the equate names cell " + CellName(cell) + ", the section is of cell " +
                            CellName(sectionCell_));
          }
        }
        markLine_ = 0;
        return;
      }
      default:
        AddFault(n, "a line that belongs to no record or cell section");
        skipping_ = true;
        return;
    }
  }

  void FinishTemp(long last) {
    if (sectionOpen_) {
      AddFault(last, "the file ends inside the section of cell " + CellName(sectionCell_) +
                         " (line " + std::to_string(sectionLine_) + ")");
    }
    if (markLine_ != 0) AddFault(markLine_, "a data mark without its cell equate");
    if (sectionsSeen_ == 0 && !closedEmpty_) AddFault(last, "the file holds no cell section");
  }

  FileForm form_;
  std::vector<Cell> equateCells_;
  RecordSink& sink_;
  ReadResult result_;
  bool skipping_ = false;

  // The record being read.
  Step step_ = Step::kNone;
  Record record_;
  long count_ = -1;  // points the method lines give, -1 when unknown
  long methodLine_ = 0;
  long pointLines_ = 0;
  long widths_ = 0;
  long lastPointLine_ = 0;
  long lastRoadLine_ = 0;
  long lastGuideInside_ = 0;  // a guide point after the second point, until a point follows it
  bool pointFault_ = false;
  int maxTexture_ = -1;
  long maxTextureLine_ = 0;

  // Terrain file.
  Phase phase_ = Phase::kHead;
  long bglLine_ = 0;
  std::set<long> definedMarks_;
  long lastMark_ = 0;
  long markLine_ = 0;  // the latest data mark while its equate is due
  std::size_t equatesSeen_ = 0;
  std::vector<long> equateLines_;
  long recordsSinceEquate_ = 0;
  long firstRecordSinceEquate_ = 0;
  long indexHeaderLine_ = 0;
  std::size_t indexEntries_ = 0;
  bool sawEnd_ = false;

  // TEMP.TMP.
  bool sectionOpen_ = false;
  Cell sectionCell_{-1, -1};
  long sectionLine_ = 0;
  long sectionsSeen_ = 0;
  bool closedEmpty_ = false;
  std::set<std::pair<int, int>> seenCells_;
};

}  // namespace

ReadResult ReadTerrainFile(const std::string& path, FileForm form, RecordSink& sink) {
  Reader reader(form, form == FileForm::kTerrain ? EquateCells(path) : std::vector<Cell>{}, sink);
  platform::FileLineReader in(path);
  long n = 0;
  while (!in.AtEnd()) reader.Line(++n, in.ReadLine());
  return reader.Finish(n);
}

}  // namespace traxgen::inspect
