// The round trip check: the roads of a terrain file (or TEMP.TMP), perhaps
// edited by hand, against the roads of the source it was converted from,
// as the conversion traces them once more.
#pragma once

#include <string>

#include "platform/console.hpp"
#include "run/source_roads.hpp"

namespace traxgen {

// Reads file (TEMP.TMP with temp) beside the traced conversion's file of
// the same form, record by record in file order: each record of the file is
// compared with the record the conversion writes in its place (the same
// cell, the same place among the cell's records). A record of the same
// number of road points is compared point by point, any other by the
// distance of each point to the other record's line. For each road of the
// source it prints the number of records and the largest distance in
// metres ("town.sca:7: road, 2 records, largest distance 0 m"); a road with
// a record missing (of those the conversion writes to TEMP.TMP, also where
// its own terrain file lacks them) or a point more than one position unit
// away, and a record the source does not give, are faults, told as
// "traxgen: FILE:LINE: message". Returns 0, 1 (faults) or 3 (a file could
// not be read).
int CheckRoundTrip(platform::Console& console, const SourceTrace& trace, const std::string& file,
                   bool temp);

}  // namespace traxgen
