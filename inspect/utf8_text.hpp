// Texts from the terrain file (block comments, file names) made fit for the
// UTF-8 of GeoJSON and SVG.
#pragma once

#include <string>
#include <string_view>

namespace traxgen::inspect {

// Valid UTF-8 stays as it is. Any other text is read byte by byte as code
// page 437, the DOS code page of the console and the sources: «\x84» -> «ä».
std::string ToUtf8(std::string_view text);

// ToUtf8, then escaped for XML character data and attribute values; control
// characters, which XML cannot hold, become U+FFFD.
std::string XmlText(std::string_view text);

}  // namespace traxgen::inspect
