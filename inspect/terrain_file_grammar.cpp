/*
 * Checks the structure of a terrain file and gathers its bounds, cells and texture names. Line
 * hands each line to the handler of the current part, and part_ moves forward from head to data,
 * index and textures as the line that opens a later part turns up. The data area fills
 * facts_.cells, against which the index entries, the header count and finally the BGLHeader bounds
 * are compared. Records get their cells from a list made beforehand, because the equate that names
 * a cell comes after its records. Findings go to faults_, and Finish closes whichever part the
 * file ended in.
 */
#include "inspect/terrain_file_grammar.hpp"

#include <utility>

#include "inspect/record_geometry.hpp"
#include "platform/line_reader.hpp"
#include "vtp/file_parts.hpp"
#include "vtp/line_templates.hpp"

namespace traxgen::inspect::detail {

namespace {

constexpr const char* kCellStartFault =
    "a VTPStartCellID line belongs in TEMP.TMP, which is read with --temp";
constexpr const char* kUnclosedMarkFault = "a data mark without its cell equate";

// Strict order, so a cell does not come before itself and Equate reports a repeated cell along
// with one out of order.
bool Before(const Cell& a, const Cell& b) {
  return a.row != b.row ? a.row < b.row : a.column < b.column;
}

bool IsDataMark(std::string_view text, long number) {
  long found = -1;
  return ReadDataMark(SplitKeyword(text).keyword, found) && found == number;
}

// The lines of the head before the data area, blank and comment lines left
// out; the BGLHeader's bounds are checked against the cells at the end.
std::vector<std::string> HeadForms() {
  return {std::string(vtp::kIncludeMacrosLine), std::string(vtp::kIncludeHeadersLine),
          "BGLHeader *, *, *, *, TerrainHeaderStart, VTPHeader", std::string(vtp::kVtpHeaderLine),
          std::string(vtp::kFileHeaderLine), std::string(vtp::kVtpStartLine)};
}

// The lines of the texture list, blank and comment lines left out.
std::vector<std::string> TextureForms() {
  std::vector<std::string> forms;
  for (std::string& line : vtp::TextureListLines()) {
    const LineKind kind = Classify(line);
    // Line passes over blank and comment lines before any part sees them, so a form kept for one
    // would never be met.
    if (kind != LineKind::kBlank && kind != LineKind::kComment) forms.push_back(std::move(line));
  }
  return forms;
}

}  // namespace

TerrainFileGrammar::TerrainFileGrammar(std::vector<Cell> equateCells, FileFacts& facts,
                                       FaultList& faults, RecordGrammar& records)
    : equateCells_(std::move(equateCells)),
      facts_(facts),
      faults_(faults),
      records_(records),
      head_(HeadForms(), "the file head", faults),
      textures_(TextureForms(), "the texture list", faults) {}

std::vector<Cell> EquateCells(const std::string& path) {
  std::vector<Cell> cells;
  platform::FileLineReader in(path);
  while (!in.AtEnd()) {
    const std::string line = in.ReadLine();
    // One entry per equate line, readable or not, so that position n in this list stays the n-th
    // equate that Equate counts.
    if (Classify(line) == LineKind::kCellEqu) cells.push_back(CellOfEquate(line));
  }
  return cells;
}

NextLines TerrainFileGrammar::Line(long line, std::string_view text, LineKind kind) {
  // Blank and comment lines are passed over in every part. Only the head and the data area can ask
  // for lines to be skipped; the index and the texture list read each line.
  if (kind == LineKind::kBlank || kind == LineKind::kComment) return NextLines::kRead;
  switch (part_) {
    case Part::kHead:
      return HeadLine(line, text, kind);
    case Part::kData:
      return DataLine(line, text, kind);
    case Part::kIndex:
      IndexLine(line, text, kind);
      break;
    case Part::kTextures:
      TextureLine(line, text, kind);
      break;
  }
  return NextLines::kRead;
}

// ---- the file head ------------------------------------------------------

NextLines TerrainFileGrammar::HeadLine(long line, std::string_view text, LineKind kind) {
  if (kind == LineKind::kStartCell) {
    faults_.Add(line, kCellStartFault);
    return NextLines::kSkipToStructural;
  }
  // The head lasts until the first structural line, whatever that line is.
  if (!IsStructural(kind)) {
    head_.Line(line, text);
    if (kind == LineKind::kBglHeader) ReadBglHeader(line, text);
    return NextLines::kRead;
  }
  // Without a BGLHeader that could be read, this fault stands alone and head_ is not asked what
  // else it lacks.
  if (!facts_.hasBglHeader) {
    faults_.Add(line, "the data area comes before any BGLHeader line");
  } else {
    head_.End(line);
  }
  part_ = Part::kData;
  // The opening mark is taken here and not by DataMark, which would expect number 1 and then wait
  // for an equate, though no cell ends at datamark_v0. Putting 0 in definedMarks_ makes a later
  // datamark_v0 a duplicate.
  if (kind == LineKind::kDataMark && IsDataMark(text, 0)) {
    definedMarks_.insert(0);
    return NextLines::kRead;
  }
  faults_.Add(line, "the data area opens with datamark_v0");
  // The line is still read as data, so a record or mark that stands where datamark_v0 belongs is
  // not lost. A datamark_v1 here gets the fault above and then passes as the expected number.
  return DataLine(line, text, kind);
}

void TerrainFileGrammar::ReadBglHeader(long line, std::string_view text) {
  const auto fields = Fields(SplitKeyword(text).rest);
  // The bounds go straight into facts_, so after a failure some may already be set; they count
  // only when hasBglHeader is true.
  if (fields.size() != 6 || !ReadWhole(fields[0], facts_.north) ||
      !ReadWhole(fields[1], facts_.south) || !ReadWhole(fields[2], facts_.east) ||
      !ReadWhole(fields[3], facts_.west)) {
    faults_.Add(line, "a BGLHeader line holds north, south, east, west and two labels");
    return;
  }
  facts_.hasBglHeader = true;
  bglLine_ = line;
  // Copied into a string because the check against the cells waits until Finish, long after the
  // caller has moved on from this line.
  bglText_ = text;
}

// ---- the data area: records, data marks and cell equates ---------------

NextLines TerrainFileGrammar::DataLine(long line, std::string_view text, LineKind kind) {
  switch (kind) {
    case LineKind::kDataArea:
      OpenRecord(line, text);
      return NextLines::kRead;
    case LineKind::kDataMark:
      DataMark(line, text);
      return NextLines::kRead;
    case LineKind::kCellEqu:
      Equate(line, text);
      return NextLines::kRead;
    case LineKind::kIndexStart:
    case LineKind::kIndexHeader:
      // The line that opens the index also ends the data, so the leftovers of the data area are
      // reported first and the same line is then read as part of the index.
      EndOfData();
      part_ = Part::kIndex;
      IndexLine(line, text, kind);
      return NextLines::kRead;
    case LineKind::kTextureStart:
      EndOfData();
      faults_.Add(line, "the texture list comes before the cell index");
      // Goes straight to the textures, so the checks of EndOfIndex are not run for a file whose
      // index is out of place.
      StartTextures(line, text);
      return NextLines::kRead;
    case LineKind::kStartCell:
      faults_.Add(line, kCellStartFault);
      return NextLines::kSkipToStructural;
    default:
      faults_.Add(line, "a line that belongs to no record or cell");
      return NextLines::kSkipToStructural;
  }
}

// A record belongs to the cell of the next equate.
void TerrainFileGrammar::OpenRecord(long line, std::string_view text) {
  // equatesSeen_ counts the equates already passed, so it is also the position of the next one:
  // after two equates a record takes equateCells_[2], the third cell. Past the last equate there
  // is no cell to give.
  const bool hasCell = equatesSeen_ < equateCells_.size();
  records_.Open(line, text, hasCell, hasCell ? equateCells_[equatesSeen_] : Cell{});
  if (recordsSinceEquate_++ == 0) firstRecordSinceEquate_ = line;
}

void TerrainFileGrammar::DataMark(long line, std::string_view text) {
  long number = 0;
  if (!ReadDataMark(SplitKeyword(text).keyword, number)) {
    faults_.Add(line, "a data mark is datamark_v followed by its number");
    return;
  }
  CheckForm(line, text, kDataMarkForm, faults_);
  const long expected = lastMark_ + 1;
  // A number met before is reported only as a duplicate, even though it is also out of sequence.
  if (!definedMarks_.insert(number).second) {
    faults_.Add(line, "datamark_v" + std::to_string(number) + " is defined twice");
  } else if (number != expected) {
    faults_.Add(line, "datamark_v" + std::to_string(number) + " where datamark_v" +
                          std::to_string(expected) + " belongs");
  }
  if (markLine_ != 0) faults_.Add(markLine_, kUnclosedMarkFault);
  // Counting goes on from the number found, so one gap gives one fault: after 1, 2, 4 the mark 4
  // is reported where 3 belongs, and 5 is expected next.
  lastMark_ = number;
  markLine_ = line;
}

void TerrainFileGrammar::Equate(long line, std::string_view text) {
  // Counted before the line is read, so that an unreadable equate still moves OpenRecord on to the
  // next entry of equateCells_.
  ++equatesSeen_;
  recordsSinceEquate_ = 0;
  Cell cell;
  const bool readable = ReadCellEquate(line, text, cell, faults_);
  if (readable) CheckForm(line, text, kCellEquateForm, faults_);
  if (markLine_ == 0) {
    faults_.Add(line, "datamark_v" + std::to_string(lastMark_ + 1) +
                          " is missing before the equate of this cell");
  }
  markLine_ = 0;
  // An unreadable equate keeps its place as cell -1, -1, so later cells still line up with their
  // index entries. It sorts before any cell of row 0 or above, so the next one draws no order
  // fault.
  if (!readable) cell = {-1, -1};
  // The row decides first: after 402_121 (column 402, row 121), 400_122 is in order and 401_121 is
  // not.
  if (!facts_.cells.empty() && readable && !Before(facts_.cells.back(), cell)) {
    faults_.Add(line, "cell " + CellName(cell) + " follows cell " + CellName(facts_.cells.back()) +
                          ": cells are sorted by row, then column, each once");
  }
  facts_.cells.push_back(cell);
  // Grows in step with facts_.cells, so that IndexEntry can name the line of cell i.
  equateLines_.push_back(line);
}

void TerrainFileGrammar::EndOfData() {
  // A mark or records still waiting here can no longer get their equate, as the data area is over.
  if (markLine_ != 0) faults_.Add(markLine_, kUnclosedMarkFault);
  markLine_ = 0;
  if (recordsSinceEquate_ > 0) {
    faults_.Add(firstRecordSinceEquate_, "records after the last cell equate belong to no cell");
    recordsSinceEquate_ = 0;
  }
}

// ---- the cell index -----------------------------------------------------

void TerrainFileGrammar::IndexLine(long line, std::string_view text, LineKind kind) {
  switch (kind) {
    case LineKind::kIndexStart:
      CheckForm(line, text, vtp::kIndexStartLine, faults_);
      return;
    case LineKind::kIndexData:
      CheckForm(line, text, vtp::kIndexDataLine, faults_);
      return;
    case LineKind::kIndexHeader:
      CheckForm(line, text, "VTPIndexHeader *, VTPIndexData, VTPStart", faults_);
      IndexHeader(line, SplitKeyword(text));
      return;
    case LineKind::kIndexEntry:
      CheckForm(line, text, "VTPIndexEntry *, VTPStart, *, *", faults_);
      IndexEntry(line, SplitKeyword(text));
      return;
    case LineKind::kTextureStart:
      // The index has no closing line of its own; the start of the texture list ends it, and its
      // totals are checked then.
      EndOfIndex(line);
      StartTextures(line, text);
      return;
    default:
      faults_.Add(line, "a line that does not belong in the cell index");
      return;
  }
}

void TerrainFileGrammar::IndexHeader(long line, const Words& words) {
  const auto fields = Fields(words.rest);
  long count = 0;
  if (fields.empty() || !ReadWhole(fields[0], count)) {
    faults_.Add(line, "VTPIndexHeader begins with the number of cells");
  } else if (count != static_cast<long>(facts_.cells.size())) {
    faults_.Add(line, "VTPIndexHeader counts " + std::to_string(count) + " cells, the file has " +
                          std::to_string(facts_.cells.size()));
  }
  // Set even when the count is wrong or unreadable, so that EndOfIndex reports only a header that
  // is not there.
  indexHeaderLine_ = line;
}

// Entry i (from 0) names cell i and runs from datamark_vi to datamark_vi+1.
void TerrainFileGrammar::IndexEntry(long line, const Words& words) {
  const auto& cells = facts_.cells;
  // Every entry takes its place before it is checked, so a malformed one does not shift those
  // after it. Messages count from 1: the third entry has i = 2, names cells[2] and runs from
  // datamark_v2 to datamark_v3.
  const std::size_t i = indexEntries_++;
  const std::string number = std::to_string(i + 1);
  const auto fields = Fields(words.rest);
  Cell named;
  long from = 0, to = 0;
  if (fields.size() != 4 || !ReadCellLabel(fields[0], named) || !ReadDataMark(fields[2], from) ||
      !ReadDataMark(fields[3], to)) {
    faults_.Add(line, "an index entry reads Cellv_COLUMN_ROW, VTPStart, datamark_vA, datamark_vB");
    return;
  }
  // Has to come before cells[i] and equateLines_[i] are used below, since an index may hold more
  // entries than there are cells.
  if (i >= cells.size()) {
    faults_.Add(line, "index entry " + number + " has no cell: the file has " +
                          std::to_string(cells.size()));
    return;
  }
  if (named != cells[i]) {
    faults_.Add(line, "index entry " + number + " names Cellv_" + CellName(named) + ", cell " +
                          number + " is Cellv_" + CellName(cells[i]) + " (line " +
                          std::to_string(equateLines_[i]) + ")");
  }
  if (from != static_cast<long>(i) || to != static_cast<long>(i) + 1) {
    faults_.Add(line, "index entry " + number + " runs from datamark_v" + std::to_string(i) +
                          " to datamark_v" + std::to_string(i + 1));
  }
}

void TerrainFileGrammar::EndOfIndex(long line) {
  if (indexHeaderLine_ == 0) faults_.Add(line, "the cell index has no VTPIndexHeader line");
  if (indexEntries_ != facts_.cells.size()) {
    faults_.Add(line, "the cell index has " + std::to_string(indexEntries_) + " entries for " +
                          std::to_string(facts_.cells.size()) + " cells");
  }
}

// ---- the texture list ---------------------------------------------------

void TerrainFileGrammar::StartTextures(long line, std::string_view text) {
  part_ = Part::kTextures;
  // The opening line is itself one of the lines of the list, so it is matched like the rest.
  textures_.Line(line, text);
}

void TerrainFileGrammar::TextureLine(long line, std::string_view text, LineKind kind) {
  textures_.Line(line, text);
  if (kind == LineKind::kTextureName) {
    std::string_view name = SplitKeyword(text).rest;
    // Quotes come off only as a pair; the size test keeps a single quote character from serving as
    // both ends.
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
      name = name.substr(1, name.size() - 2);
    facts_.textureNames.emplace_back(name);
  } else if (kind == LineKind::kVtpEnd) {
    sawEnd_ = true;
  }
}

// ---- the end of the file ------------------------------------------------

void TerrainFileGrammar::Finish(long last) {
  // A file that stops early gets the fault for the part it stopped in, and the checks below, which
  // need the whole file, are left out.
  switch (part_) {
    case Part::kHead:
      faults_.Add(last, "the file ends before its data area (datamark_v0)");
      return;
    case Part::kData:
      EndOfData();
      faults_.Add(last, "the file ends before the cell index");
      return;
    case Part::kIndex:
      EndOfIndex(last);
      faults_.Add(last, "the file ends before the texture list");
      return;
    case Part::kTextures:
      break;
  }
  if (!sawEnd_) faults_.Add(last, "the file ends without VTPEnd");
  const auto names = static_cast<long>(facts_.textureNames.size());
  // Textures are numbered from 0 in the order of their names: three names cover 0 to 2, so a
  // record with texture 3 is reported.
  if (records_.highestTexture() >= names) {
    faults_.Add(records_.highestTextureLine(), "texture " +
                                                   std::to_string(records_.highestTexture()) +
                                                   " has no VTPTextureName in the texture list");
  }
  if (facts_.hasBglHeader) CheckBounds();
}

// The BGLHeader bounds enclose every cell, as the bounds of these cells
// that the converter writes.
void TerrainFileGrammar::CheckBounds() {
  Extent cells;
  for (const Cell& cell : facts_.cells) cells.Add(EdgesOf(cell));
  // Any side that falls short of the cells is a fault. With no cells there is nothing to enclose,
  // and only the form below is checked.
  if (!facts_.cells.empty() && (facts_.north < cells.north || facts_.south > cells.south ||
                                facts_.east < cells.east || facts_.west > cells.west)) {
    faults_.Add(bglLine_, "the BGLHeader bounds do not enclose the cells");
    return;
  }
  // Bounds that reach too far out pass the test above; here the header line is held to the one the
  // converter writes for these cells.
  const vtp::FileBounds b = vtp::BoundsOfCells(facts_.cells);
  CheckForm(bglLine_, bglText_, vtp::BglHeaderLine(b.north, b.south, b.east, b.west), faults_);
}

}  // namespace traxgen::inspect::detail
