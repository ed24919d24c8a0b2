// The round trip check: the roads of a terrain file (or TEMP.TMP), perhaps
// edited by hand, against the roads of the source it was converted from,
// as the conversion traces them once more.
#pragma once

#include <string>
#include <vector>

#include "platform/console.hpp"
#include "run/source_roads.hpp"

namespace traxgen {

// What the round trip check found, to be told once the pictures are drawn:
// its messages in order (standard output or, for faults, the diagnostic
// stream), its exit status, and the largest distance of each road of the
// source in metres (below 0 for a road without records).
struct RoundTripResult {
  struct Message {
    bool diagnostic = false;
    std::string text;
  };
  std::vector<Message> messages;
  std::vector<double> largestMetres;
  int status = 0;
};

// Reads path (the file as named in the messages, or a copy of it read
// once; TEMP.TMP with temp) beside the traced conversion's file of the
// same form, record by record in file order: each record of the file is
// compared with the record the conversion writes in its place (the same
// cell, the same place among the cell's records). A record of the same
// number of road points is compared point by point, any other by the
// distance of each point to the other record's line. For each road of the
// source it tells the number of records and the largest distance in metres
// ("town.sca:7: road, 2 records, largest distance 0 m"); a road with a
// record missing (of those the conversion writes to TEMP.TMP, also where
// its own terrain file lacks them) or a point more than one position unit
// away, and a record the source does not give, are faults, told as
// "traxgen: FILE:LINE: message". Status 0, 1 (faults) or 3 (a file could
// not be read).
RoundTripResult MeasureRoundTrip(const SourceTrace& trace, const std::string& path,
                                 const std::string& file, bool temp);
// Tells the messages; returns the status.
int ReportRoundTrip(platform::Console& console, const RoundTripResult& result);

}  // namespace traxgen
