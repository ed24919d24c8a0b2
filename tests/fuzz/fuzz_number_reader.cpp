// Number reading and number texts: any bytes are read as a number, and the
// first bytes are also taken as a float and a double whose texts must read
// back to values with the same text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "text/number_text.hpp"
#include "tests/fuzz/fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace traxgen;
  using fuzz::Check;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const double read = ReadNumber(input);
  // Text without a number, and the number texts of NaN, read as 0; nothing
  // reads as NaN.
  Check(!std::isnan(read));
  (void)NumberText(static_cast<float>(read));
  (void)NumberTextD(read);

  if (size >= sizeof(float)) {
    float x = 0;
    std::memcpy(&x, data, sizeof x);
    const std::string text = NumberText(x);
    Check(text.size() <= 14);
    if (std::isfinite(x)) {
      // Seven significant digits do not always give x back, but the value
      // read from them has the same seven digits.
      Check(NumberText(static_cast<float>(ReadNumber(text))) == text);
    }
  }
  if (size >= sizeof(double)) {
    double x = 0;
    std::memcpy(&x, data, sizeof x);
    const std::string text = NumberTextD(x);
    Check(text.size() <= 22);
    // Near the largest double the text may round up past it and read as
    // infinity.
    const double back = ReadNumber(text);
    if (std::isfinite(x) && std::isfinite(back)) Check(NumberTextD(back) == text);
  }
  return 0;
}
