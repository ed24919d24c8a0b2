#include "run/dialogue.hpp"

#include <array>
#include <string_view>

#include "text/number_text.hpp"
#include "text/text_pieces.hpp"

namespace traxgen {

namespace {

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

void ChooseOutputName(ConversionState& s) {
  std::string numberPart;
  s.OutputNumber = 0;
  for (;;) {
    const std::string name = "OUTPUT" + numberPart + ".ASM";
    // A name is free only when nothing of that name exists, so that no file
    // of the user's is ever emptied, even one that cannot be read.
    if (!platform::PathExists(name)) {
      s.OutputFileName = name;
      return;
    }
    s.OutputNumber += 1;
    numberPart = TrimmedNumberText(s.OutputNumber);
    if (s.OutputNumber > kMaxOutputNumber) {
      throw platform::FileError("OUTPUT.ASM", "this name and OUTPUT1.ASM to OUTPUT98.ASM are "
                                              "all taken; nothing was overwritten");
    }
  }
}

bool StartUp(ConversionState& s, RunFiles& files, const std::string& sourceName) {
  platform::Console& console = *s.io.console;
  const bool english = s.DialogueLanguage == Language::kEnglish;
  if (s.io.interactive) {
    console.ClearScreen();
    for (std::string_view line : english ? kBannerEnglish : kBannerGerman) console.Print(line);
    s.Answer = platform::Prompt(console, "Continue ");
    // "n" (no, nein) ends the program before any file is touched.
    if (LowerCase(Left(s.Answer, 1)) == "n") return false;
    console.ClearScreen();
    s.SourceFileName =
        platform::Prompt(console, english ? "Name the SCASM-File " : "Welche Datei bearbeiten");
  } else {
    s.SourceFileName = sourceName;
  }
  s.io.sourceLabel = s.SourceFileName;
  // TEMP.TMP is emptied before the source is read: a source of that name
  // would be lost.
  if (platform::SameFile(s.SourceFileName, files.tempPath)) {
    throw platform::FileError(s.SourceFileName, "the source is the intermediate file " +
                                                    files.tempPath +
                                                    ", which the conversion overwrites; "
                                                    "rename the source");
  }

  files.temp = std::make_unique<platform::FileLineWriter>(
      files.tempPath, platform::FileLineWriter::Mode::kReplace);
  s.io.temp = files.temp.get();
  if (s.SourceFileName.empty()) throw platform::FileError("", "no source file name was given");
  if (!files.source) files.source = std::make_unique<platform::FileLineReader>(s.SourceFileName);
  s.io.source = files.source.get();
  if (s.io.interactive) console.Print("");
  if (s.OutputFileName.empty()) ChooseOutputName(s);
  return true;
}

}  // namespace traxgen
