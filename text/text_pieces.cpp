#include "text/text_pieces.hpp"

#include <algorithm>

namespace traxgen {
namespace {

long Length(std::string_view a) { return static_cast<long>(a.size()); }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

long Position(long start, std::string_view a, std::string_view b) {
  start = std::max(start, 1L);
  if (b.empty() || start > Length(a)) return 0;
  const auto found = a.find(b, static_cast<std::size_t>(start - 1));
  return found == std::string_view::npos ? 0 : static_cast<long>(found) + 1;
}

std::string Left(std::string_view a, long n) {
  if (n <= 0) return {};
  return std::string(a.substr(0, static_cast<std::size_t>(std::min(n, Length(a)))));
}

std::string Right(std::string_view a, long n) {
  if (n <= 0) return {};
  const long count = std::min(n, Length(a));
  return std::string(a.substr(a.size() - static_cast<std::size_t>(count)));
}

std::string Mid(std::string_view a, long k, long n) {
  k = std::max(k, 1L);
  if (n <= 0 || k > Length(a)) return {};
  const long count = std::min(n, Length(a) - k + 1);
  return std::string(a.substr(static_cast<std::size_t>(k - 1), static_cast<std::size_t>(count)));
}

std::string Mid(std::string_view a, long k) {
  k = std::max(k, 1L);
  if (k > Length(a)) return {};
  return std::string(a.substr(static_cast<std::size_t>(k - 1)));
}

std::string LowerCase(std::string_view a) {
  std::string out(a);
  for (char& c : out) c = Lower(c);
  return out;
}

bool ContainsKeyword(std::string_view a, std::string_view keyword) {
  const auto found = std::search(a.begin(), a.end(), keyword.begin(), keyword.end(),
                                 [](char x, char k) { return Lower(x) == k; });
  return found != a.end() || keyword.empty();
}

std::string WithoutLeadingBlanks(std::string_view a) {
  const auto first = a.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(a.substr(first));
}

}  // namespace traxgen
