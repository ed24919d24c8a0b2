// Road starts: the RRStart form that every road, river and outline begins
// with, "RRStart( type width x altitude y )".
#pragma once

#include <string_view>
#include <vector>

#include "run/conversion_state.hpp"

namespace traxgen {

// The blanks that separate a road statement's fields: entry 0 is the blank
// right after the "(" at position open (open itself when there is none
// there), entry i the i-th blank after it; 0 once a search finds nothing.
std::vector<long> FieldBlanks(std::string_view text, long open, int count);
// The statement's first ")" when it comes after position from, else 0: the
// fields must lie inside the statement.
long CloseAfter(std::string_view text, long from);

// Ends the previous road and begins a new one at the statement's point.
void StartRoad(ConversionState& s);

// The texture number of a road start's type code: code - 2 when that lies
// in 0..4 (2 -> 0, 3 -> 1, ...), otherwise 1.
float TextureForTypeCode(double typeCode);

// Maps (XPlace, YPlace) into the grid (XCell, YCell, XCellP, YCellP). A
// point outside the grid stops the run with an error for the statement.
void PlacePoint(ConversionState& s);

// Opens the first cell section of the run when no cell is current yet.
void OpenFirstCell(ConversionState& s);

// Appends (x, y) to the polyline buffer.
void AppendPoint(ConversionState& s, float x, float y);

}  // namespace traxgen
