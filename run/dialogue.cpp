/*
 * Prepares a conversion run up to the point where the first source line can be read. Control goes
 * from the dialogue, or the name handed in, through checks on the source and TEMP.TMP to setting
 * up the intermediate file, opening the source and settling the output name. ConversionState
 * receives the names and a plain pointer to the reader, while RunFiles holds the open files. A
 * false return leaves RunFiles untouched; an exception can leave it partly filled.
 */
#include "run/dialogue.hpp"

#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/file_system.hpp"
#include "text/number_text.hpp"
#include "text/text_pieces.hpp"

namespace traxgen {

namespace {

// Each entry is printed as one console line, the empty ones as spacing. Both banners need the same
// number of entries: StartUp picks one with a conditional expression, which does not compile for
// arrays of different lengths.
constexpr std::array<std::string_view, 16> kBannerEnglish = {
    "",
    "     Programm     TRAXGEN     by the TRAXGEN developers",
    "                        20.10.2004",
    "",
    "    Translates SCASM-Roads  to ASM - Assembler - Files",
    "       witch can be  compiled by the MS-BGLC-Programm    ",
    "            ",
    "   ",
    "",
    "     output is to  File  OUTPUT.ASM or OUTPUTx.ASM",
    "     =======                      ==========",
    "",
    "     Questions and bug reports: see README.md of this program",
    "     New versions: the TRAXGEN project repository",
    "",
    "",
};

constexpr std::array<std::string_view, 16> kBannerGerman = {
    "",
    "     Programm     TRAXGEN     von den TRAXGEN-Entwicklern",
    "              Version vom  20.10.2004",
    "",
    "    Aendert SCASM-Roads  in ASM -Assembler - Dateien",
    "       die mit dem BGLC-Programm in BGL-Dateien   ",
    "            compiliert werden koennen",
    "   ",
    "",
    "   Ausgabe erfolgt in die Datei OUTPUT.ASM oder OUTPUTx.ASM",
    "   =======                      ==========",
    "",
    "     Fragen und Fehlermeldungen: siehe README.md des Programms",
    "     Neue Versionen: das Repository des TRAXGEN-Projekts",
    "",
    "",
};

constexpr int kMaxOutputNumber = 98;

}  // namespace

void ChooseOutputName(RunNames& names) {
  std::string numberPart;
  // Each pass tests the suffix set by the pass before: pass 1 tests OUTPUT.ASM, pass 2
  // OUTPUT1.ASM. The names stay unchanged until a free one is found.
  for (int number = 1;; ++number) {
    const std::string name = "OUTPUT" + numberPart + ".ASM";
    // A name is free only when nothing of that name exists, so that no file
    // of the user's is ever emptied, even one that cannot be read.
    if (!platform::PathExists(name)) {
      names.outputFile = name;
      return;
    }
    numberPart = std::to_string(number);
    // Pass 99 has just tested OUTPUT98.ASM and is the first whose number exceeds 98, so the search
    // gives up after 99 names.
    if (number > kMaxOutputNumber) {
      throw platform::FileError("OUTPUT.ASM", "this name and OUTPUT1.ASM to OUTPUT98.ASM are "
                                              "all taken; nothing was overwritten");
    }
  }
}

bool StartUp(ConversionState& s, RunFiles& files, const std::string& sourceName) {
  platform::Console& console = *s.io.console;
  const bool english = s.names.language == Language::kEnglish;
  if (s.io.options.interactive) {
    console.ClearScreen();
    for (std::string_view line : english ? kBannerEnglish : kBannerGerman) console.Print(line);
    // Only the first letter of the answer counts, in either case; pressing Enter alone goes on.
    const std::string answer = platform::Prompt(console, "Continue ");
    // "n" (no, nein) ends the program before any file is touched.
    if (LowerCase(Left(answer, 1)) == "n") return false;
    console.ClearScreen();
    s.names.sourceFile =
        platform::Prompt(console, english ? "Name the SCASM-File " : "Welche Datei bearbeiten");
  } else {
    s.names.sourceFile = sourceName;
  }
  const std::string& source = s.names.sourceFile;
  s.io.sourceLabel = source;
  // TEMP.TMP is replaced at the end of the run: a source of that name
  // would be lost.
  if (platform::SameFile(source, files.tempPath)) {
    throw platform::FileError(source, "the source is the intermediate file " +
                                                    files.tempPath +
                                                    ", which the conversion overwrites; "
                                                    "rename the source");
  }

  // It is read back, so it is a file. A link to it keeps pointing at it.
  if (platform::IsDirectory(files.tempPath)) {
    throw platform::FileError(files.tempPath, std::strerror(EISDIR));
  }
  if (platform::IsStreamDevice(files.tempPath)) {
    throw platform::FileError(files.tempPath, "is a device; the intermediate file is read back, "
                                              "so it must be a file");
  }
  files.tempFile = std::make_unique<platform::PartialFile>(platform::LinkedPath(files.tempPath),
                                                           files.tempPath);
  files.temp = files.tempFile->Writer();
  files.temp->ReserveAsItGrows();
  // Both the prompt and the caller can supply an empty name. The name is required even when
  // files.source is already open, and files.tempFile is already set when this throws.
  if (source.empty()) throw platform::FileError("", "no source file name was given");
  if (!files.source) files.source = std::make_unique<platform::FileLineReader>(source);
  // This pointer does not own the reader: files must outlive all reading through s, and replacing
  // files.source later would leave it dangling.
  s.io.source = files.source.get();
  if (s.io.options.interactive) console.Print("");
  // A name set beforehand is kept as it is, and outputKind then keeps the value the caller gave
  // it.
  if (s.names.outputFile.empty()) {
    ChooseOutputName(s.names);
    files.outputKind = OutputKind::kFirstFreeName;
  }
  return true;
}

}  // namespace traxgen
