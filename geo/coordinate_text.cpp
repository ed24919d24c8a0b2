#include "geo/coordinate_text.hpp"

#include "text/number_text.hpp"
#include "text/text_pieces.hpp"

namespace traxgen {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) {
  const char small = LowerCaseLetter(c);
  return small >= 'a' && small <= 'z';
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The end of the number that begins at i of text: digits with at most one
// decimal point among or before them, and an exponent (E or D, a sign or
// not, digits) where digits follow the letter; i itself when no digit comes
// before the exponent. ReadNumber reads the same piece.
std::size_t NumberEnd(std::string_view text, std::size_t i) {
  const std::size_t start = i;
  bool digit = false;
  for (; i < text.size() && IsDigit(text[i]); ++i) digit = true;
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && IsDigit(text[i]); ++i) digit = true;
  }
  if (!digit) return start;
  if (i < text.size() && (LowerCaseLetter(text[i]) == 'e' || LowerCaseLetter(text[i]) == 'd')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && IsDigit(text[j])) {
      while (j < text.size() && IsDigit(text[j])) ++j;
      i = j;
    }
  }
  return i;
}

// The hemisphere letters of the other axis.
std::string_view OtherAxis(char positive) {
  return LowerCaseLetter(positive) == 'n' ? std::string_view("ew") : std::string_view("ns");
}

}  // namespace

CoordinateReading ReadCoordinate(std::string_view written, char positive, char negative) {
  const std::string_view text = Trimmed(written);
  const char p = LowerCaseLetter(positive), m = LowerCaseLetter(negative);
  CoordinateReading r;
  const auto fault = [&r](CoordinateFault f, std::string_view piece, bool before) {
    if (r.fault != CoordinateFault::kNone) return;
    r.fault = f;
    r.text = piece;
    r.before = before;
  };
  // A minus sign or a letter in front, or both.
  std::size_t i = 0;
  const bool minus = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  std::string_view front, back;
  if (i < text.size() && IsLetter(text[i])) {
    front = text.substr(i, 1);
    ++i;
  }
  const auto isHemisphere = [&](std::string_view letter) {
    const char c = LowerCaseLetter(letter[0]);
    return c == p || c == m || OtherAxis(p).find(c) != std::string_view::npos;
  };
  if (!front.empty() && !isHemisphere(front)) fault(CoordinateFault::kOtherText, front, true);

  // Degrees (with a sign of their own after a letter), and minutes and
  // seconds after a colon each.
  double parts[3] = {0, 0, 0};
  int count = 0;
  for (bool more = true; more && count < 3; ++count) {
    std::size_t start = i;
    if (count == 0 && !front.empty() && i < text.size() && (text[i] == '-' || text[i] == '+')) {
      ++i;
    } else if (count > 0 && i < text.size() && text[i] == '-') {
      fault(CoordinateFault::kMinusAfterColon, {}, false);
      ++i;
    } else if (count > 0 && i < text.size() && text[i] == '+') {
      ++i;
    }
    const std::size_t end = NumberEnd(text, i);
    if (end == i) fault(CoordinateFault::kMissingNumber, {}, false);
    if (count > 0) start = i;  // the sign of minutes and seconds is not read
    parts[count] = ReadNumber(text.substr(start, end - start));
    i = end;
    more = i < text.size() && text[i] == ':';
    if (more && count < 2) ++i;
  }
  // A letter after the number, or other text.
  const std::string_view rest = text.substr(i);
  if (rest.size() == 1 && IsLetter(rest[0]) && isHemisphere(rest)) {
    back = rest;
  } else if (!rest.empty()) {
    fault(CoordinateFault::kOtherText, rest, false);
  }
  const auto small = [](std::string_view letter) {
    return letter.empty() ? '\0' : LowerCaseLetter(letter[0]);
  };
  if (!front.empty() && !back.empty() && small(front) != small(back)) {
    fault(CoordinateFault::kTwoLetters, back, false);
    r.letter = front[0];
  }
  const std::string_view letter = !front.empty() ? front : back;
  if (!letter.empty() && small(letter) != p && small(letter) != m) {
    fault(CoordinateFault::kOtherAxisLetter, letter, !front.empty());
  }
  if (minus && !letter.empty()) fault(CoordinateFault::kMinusAndLetter, letter, !front.empty());

  const float sign = minus || small(letter) == m ? -1 : 1;
  const double degrees = parts[0], minutes = parts[1], seconds = parts[2];
  r.degrees = sign * ((seconds / 60 + minutes) / 60 + degrees);
  r.sixtyOrMore = minutes >= 60 || seconds >= 60;
  return r;
}

double ParseCoordinate(std::string_view text, char positive, char negative) {
  return ReadCoordinate(text, positive, negative).degrees;
}

}  // namespace traxgen
