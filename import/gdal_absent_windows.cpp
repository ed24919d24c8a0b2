// The Windows build has no GDAL: the formats only GDAL reads are answered
// with the formats this build reads and how to get one.
#include "import/feature_source.hpp"
#include "platform/exit_status.hpp"

namespace traxgen::import {

std::unique_ptr<FeatureSource> OpenGdalSource(const std::string& path, const SourceOptions&,
                                              const SourceContext&) {
  throw SourceError(platform::kExitFileError, ReadFormatsAdvice(path));
}

}  // namespace traxgen::import
