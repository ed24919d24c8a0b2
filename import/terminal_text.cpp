/*
 * Copies a text character by character and puts a visible escape in place of what a terminal could
 * act on or could not decode. TerminalText sorts each position by its byte and asks SequenceLength
 * about bytes from 0x80 up.
 */
#include "import/terminal_text.hpp"

#include <cstdio>

namespace traxgen::import {

namespace {

std::string Escape(const char* form, unsigned value) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, form, value);
  return buffer;
}

// The length of the UTF-8 sequence at text[k], 0 when none begins there.
std::size_t SequenceLength(std::string_view text, std::size_t k) {
  const auto lead = static_cast<unsigned char>(text[k]);
  std::size_t length = 0;
  unsigned low = 0x80, high = 0xbf;  // the range of the second byte
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    if (lead == 0xe0) low = 0xa0;   // no overlong forms
    if (lead == 0xed) high = 0x9f;  // no surrogates
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;  // nothing beyond U+10FFFF
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text counts as invalid, which also keeps the loop below
  // inside the text.
  if (k + length > text.size()) return 0;
  for (std::size_t j = 1; j < length; ++j) {
    const auto c = static_cast<unsigned char>(text[k + j]);
    if (c < (j == 1 ? low : 0x80) || c > (j == 1 ? high : 0xbf)) return 0;
  }
  return length;
}

}  // namespace

std::string TerminalText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t k = 0; k < text.size();) {
    const auto c = static_cast<unsigned char>(text[k]);
    if (c >= 0x20 && c < 0x7f) {
      out += text[k++];
    } else if (c == '\t' || c == '\n' || c == '\r') {
      out += c == '\t' ? "\\t" : c == '\n' ? "\\n" : "\\r";
      ++k;
    } else if (c < 0x80) {
      out += Escape("\\x%02x", c);
      ++k;
    } else if (const std::size_t length = SequenceLength(text, k); length == 0) {
      out += Escape("\\x%02x", c);
      // Only one byte is passed over, so the next is judged afresh: E2 41 gives \xe2 and then A.
      ++k;
    } else if (c == 0xc2 && static_cast<unsigned char>(text[k + 1]) < 0xa0) {
      // After C2 the second byte equals the code point: C2 85 is U+0085. SequenceLength has
      // already found that byte present.
      out += Escape("\\u%04x", static_cast<unsigned char>(text[k + 1]));
      k += 2;
    } else {
      out.append(text.substr(k, length));
      k += length;
    }
  }
  return out;
}

}  // namespace traxgen::import
