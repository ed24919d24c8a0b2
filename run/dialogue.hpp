// Start-up: banner, the two questions, the files and the output name.
#pragma once

#include <string>

#include "run/conversion.hpp"
#include "state/conversion_state.hpp"

namespace traxgen {

// Runs the start-up. With the dialogue (s.io.options.interactive) it shows the
// banner and asks whether to continue and which source to convert;
// otherwise sourceName is converted. Creates TEMP.TMP (files.tempPath),
// opens the source unless files.source is open already, and chooses the
// output name unless it is set. Returns false when the user
// declined.
bool StartUp(ConversionState& s, RunFiles& files, const std::string& sourceName);

// The first of OUTPUT.ASM, OUTPUT1.ASM ... OUTPUT98.ASM that does not exist
// becomes the output name. Throws FileError when all are taken.
void ChooseOutputName(RunNames& names);

}  // namespace traxgen
