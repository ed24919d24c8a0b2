// RoadLineTo statements: a list of points "x altitude y ..." handed to the
// road continuation one point at a time.
#pragma once

#include "state/conversion_state.hpp"

namespace traxgen {

// Joins the statement's lines up to its ")" (their comments cut), adds the
// closing coordinates of an outline, and continues the road to each point:
// in the listed order, or, after an "invert" hint, from the second-last
// point back to the first and then the last, each shown with a pause.
void ConvertLineTo(ConversionState& s);

}  // namespace traxgen
