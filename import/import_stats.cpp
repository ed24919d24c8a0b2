/*
 * Adds up the counters of an import and turns them into the text of its messages. Skip files a
 * feature under the value that ruled it out; the sums and both texts are worked out afresh from
 * the counters at each call, so no total has to be kept in step.
 */
#include "import/import_stats.hpp"

#include <sstream>

#include "import/terminal_text.hpp"

namespace traxgen::import {

namespace {

// Distinct skipped values counted one by one; the rest together.
constexpr std::size_t kMostSkippedValues = 500;

}  // namespace

std::string CountOf(long count, std::string_view singular, std::string_view plural) {
  return std::to_string(count) + " " + std::string(count == 1 ? singular : plural);
}

// Once 500 distinct values are held, a new one goes under "(other values)" while those already
// held keep counting, so a field that differs in each feature cannot swell the map or the table.
void ImportStats::Skip(const std::string& value) {
  if (skipped.size() < kMostSkippedValues || skipped.count(value)) {
    skipped[value] += 1;
  } else {
    skipped["(other values)"] += 1;
  }
}

long ImportStats::Written() const {
  long n = 0;
  for (const KindCount& k : kinds) n += k.features;
  return n;
}

long ImportStats::Blocks() const {
  long n = 0;
  for (const KindCount& k : kinds) n += k.blocks;
  return n;
}

long ImportStats::Skipped() const {
  long n = points + empty + invalid + outside + openOutlines;
  for (const auto& [value, count] : skipped) n += count;
  return n;
}

std::string ImportStats::SkippedCounts() const {
  std::string text;
  const auto add = [&](const std::string& what, long count) {
    if (count == 0) return;
    text += (text.empty() ? "" : ", ") + what + " " + std::to_string(count);
  };
  for (const auto& [value, count] : skipped) {
    // Only the first value finds the text still empty and gets the prefix, so this loop has to
    // come before the other counts.
    add((text.empty() ? "skipped by value: " : "") + value, count);
  }
  add("points", points);
  add("empty", empty);
  add("invalid", invalid);
  add("outside the box", outside);
  add("open lines for outlines", openOutlines);
  return text;
}

std::string ImportStats::Table() const {
  std::ostringstream out;
  for (int k = 0; k < kFeatureKindCount; ++k) {
    const KindCount& c = kinds[k];
    if (static_cast<FeatureKind>(k) == FeatureKind::kSkip) continue;
    out << "  " << KindName(static_cast<FeatureKind>(k)) << ": "
        << CountOf(c.features, "feature", "features") << ", "
        << CountOf(c.blocks, "block", "blocks") << "\n";
  }
  out << "  skipped:";
  for (const auto& [value, count] : skipped) {
    // Escaped here because ShowStats prints the table with its line breaks, past the escaping in
    // Report.
    out << " " << TerminalText(value) << " " << count << ",";
  }
  out << " points " << points << ", empty " << empty << ", invalid " << invalid
      << ", outside the box " << outside << ", open lines for outlines " << openOutlines << "\n";
  out << "  widths: " << widthSources[0] << " from the width field, " << widthSources[1]
      << " from lanes, " << widthSources[2] << " by the rule; " << unreadableWidths
      << " unreadable\n";
  return out.str();
}

}  // namespace traxgen::import
