// The help texts, written like a manual page: each option is one row of its
// group, so a new option is one more row.
#pragma once

#include <span>
#include <string>

namespace traxgen {

struct HelpRow {
  const char* option;
  const char* meaning;
};

// The rows under a heading: the option, then its meaning wrapped at the
// page width in a column of its own.
std::string HelpTable(const char* heading, std::span<const HelpRow> rows);

// The rows of an exit status table for a run that was interrupted, in the
// terms of the system the program is built for.
std::string InterruptStatusRows();

}  // namespace traxgen
