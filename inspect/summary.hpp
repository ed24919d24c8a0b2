// The figures of a terrain file that inspect prints: bounds, cells, records
// per cell, points, textures and road lengths.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "inspect/record_geometry.hpp"
#include "inspect/terrain_reader.hpp"

namespace traxgen::inspect {

class Summary : public RecordSink {
 public:
  void OnRecord(const Record& record) override;

  // The report, line by line, for the file read into result.
  std::vector<std::string> Report(const std::string& file, FileForm form,
                                  const ReadResult& result) const;
  // The road points of all records.
  const Extent& points() const { return points_; }
  long records() const { return records_; }

 private:
  struct CellFigures {
    long records = 0;
    long points = 0;
  };
  struct TextureFigures {
    long records = 0;
    long roadPoints = 0;
    double metres = 0;
  };

  long records_ = 0;
  long roadPoints_ = 0;
  long guidePoints_ = 0;
  long withoutCell_ = 0;
  Extent points_;
  std::map<std::pair<int, int>, CellFigures> cells_;  // by column and row
  std::map<int, TextureFigures> textures_;
};

// Fixed notation with up to `decimals` decimals, trailing zeros dropped,
// whatever the locale: 2.50 -> «2.5».
std::string DecimalText(double value, int decimals);

// Degrees with five decimals and the hemisphere: «47.10938 N», «8.4375 E».
std::string LatitudeText(double latitude);
std::string LongitudeText(double longitude);
// «46.75781 N to 47.46094 N, 8.4375 E to 8.90625 E»
std::string ExtentText(const Extent& extent);

}  // namespace traxgen::inspect
