// --where for the readers of OpenStreetMap and GeoJSON: the attribute
// filter of OGR SQL that GDAL applies to its layers, for the part of it that
// tests attributes: comparisons (= == <> != < <= > >=) of attributes and
// literals ('text', numbers), [NOT] IN (...), [NOT] LIKE and ILIKE with %
// and _, IS [NOT] NULL, AND, OR, NOT and parentheses. Names are words of
// letters, digits, "_" and ":" or "quoted". An attribute a feature lacks is
// NULL: a comparison with it is neither true nor false, as in SQL.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "import/mapping.hpp"

namespace traxgen::import {

// A filter that is not such an expression; the message says where.
class FilterError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class AttributeFilter {
 public:
  // Throws FilterError.
  explicit AttributeFilter(std::string_view text);
  ~AttributeFilter();
  AttributeFilter(AttributeFilter&&) noexcept;
  AttributeFilter& operator=(AttributeFilter&&) noexcept;

  // True when the feature whose attributes lookup tells is kept.
  bool Matches(const AttributeLookup& lookup) const;
  // The attributes the filter names, each once.
  const std::vector<std::string>& attributes() const { return attributes_; }

  struct Node;

 private:
  std::vector<Node> nodes_;  // the root last
  std::vector<std::string> attributes_;
};

}  // namespace traxgen::import
