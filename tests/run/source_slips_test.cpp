// The slips designers make in a source or on the command line, run through
// the traxgen executable: each stops the run or is warned of at its line,
// with what was written instead, and the well-formed forms beside them
// convert to the bytes of their plain forms.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "test_support.hpp"

namespace traxgen {
namespace {

using testing::ExeRun;
using testing::RunTraxgen;
using testing::ScratchDir;
using Lines = std::vector<std::string>;

// How the table's rows are judged: each value picks one case of the switch in the first test,
// which fixes the exit status, the number of messages and whether a terrain file may exist. A new
// value needs a case there, or its rows would have their messages and status unchecked.
enum class Outcome {
  // The error has to be the last message, and the messages in front of it are counted exactly
  // through otherMessages. Such a row leaves same empty: with no terrain file, its output is empty
  // and could not equal a converted one.
  kError,    // exit status 1, no terrain file
  // These rows are run twice, first as they stand and then with --strict added, each time in a new
  // directory.
  kWarning,  // converted, with the message; --strict makes it an error
  // Nothing at all may stand on the error stream. A row without same is checked no further than
  // that, the exit status and the presence of the terrain file.
  kClean,    // converted without a word
  // The message is compared whole, so words must hold all of it except the leading "traxgen: " and
  // the line end.
  kUsage,    // exit status 2, the message about the command
};

// One row of the table. The rows fill it by position, so the order of the fields is part of every
// row: a new field belongs at the end, with a default, and a row that sets a late field writes {}
// or 0 for the ones it skips, as in "{}, 1" for no same source and one other message.
struct Slip {
  const char* name;
  // The lines carry no line ends; Convert puts them through testing::CrLf. An empty list is a
  // valid row and stands for a source without any text.
  Lines source;  // slip.sca
  Outcome outcome;
  long line;  // of the message in slip.sca; 0 for a message about the whole file
  // A part of the message for kError and kWarning, the whole of it for kUsage, and unread for
  // kClean, where the rows leave it empty.
  std::string words;  // in the message
  // A source whose terrain file the slip's must equal; none when empty.
  Lines same = {};
  // The other messages: warnings before the error, or beside the warning.
  int otherMessages = 0;
  // The command, slip.sca converted alone when empty; further files written
  // before it; the terrain file it writes ("" for none) and the files it
  // must leave.
  std::vector<std::string> args = {};
  // Pairs of name and content. The content is written as it stands, unlike source, so a row that
  // wants CRLF line ends has to bring them along, as bSource does.
  std::vector<std::pair<std::string, std::string>> files = {};
  // Relative to the scratch directory, and it must match what args make the program write, such as
  // "out/slip.ASM" for "-o out/".
  std::string terrain = "OUTPUT.ASM";
  // Paths relative to the scratch directory. Convert looks them up itself, while its ScratchDir is
  // still in scope, and hands back one answer for all of them.
  Lines kept = {};
};

// What is left of a run once its scratch directory is out of scope: all that the test checks
// afterwards is copied in here, so it needs no path into that directory.
struct Converted {
  ExeRun run;
  // Kept apart from output, because an empty terrain file and a missing one would both leave
  // output empty.
  bool terrainFile = false;
  std::string output;
  // Starts as true so that a row without kept files passes; one missing file turns it false.
  bool kept = true;  // every file the slip names is there
};

// Runs the program once in a scratch directory of its own, so a terrain file left by an earlier
// run cannot be taken for the result of this one. The source is passed beside the slip because the
// same function also converts slip.same, with a default slip that supplies the plain command. The
// options go after the row's arguments.
Converted Convert(const Slip& slip, const Lines& source, const Lines& options = {}) {
  ScratchDir dir;
  dir.Write("slip.sca", testing::CrLf(source));
  // Written before the run, since the command may name them: "b.sca" as a second source,
  // "none.asm" as the terrain file to check.
  for (const auto& [name, bytes] : slip.files) dir.Write(name, bytes);
  // A row with args gives the complete command, so it has to name slip.sca itself; nothing is
  // added to it but the options.
  Lines args = slip.args.empty() ? Lines{"slip.sca"} : slip.args;
  args.insert(args.end(), options.begin(), options.end());
  Converted c;
  // The program gets the scratch directory along with relative names, which is why its messages
  // can be expected to begin with a bare "slip.sca".
  c.run = RunTraxgen(dir.path(), args);
  // The test for an empty name has to come first: a path joined with "" still names the directory,
  // which exists, and would count as a terrain file.
  c.terrainFile = !slip.terrain.empty() && std::filesystem::exists(dir.path() / slip.terrain);
  c.output = c.terrainFile ? dir.Read(slip.terrain) : std::string();
  for (const std::string& file : slip.kept) {
    // The && keeps an earlier false, so a later file that is there cannot hide one that is
    // missing.
    c.kept = c.kept && std::filesystem::exists(dir.path() / file);
  }
  return c;
}

// The lines of text, each with its line end.
Lines MessageLines(const std::string& text) {
  // The line ends stay on the pieces because the callers compare with them: the usage message is
  // matched up to and including its "\n".
  Lines lines;
  // The loop stops when start reaches the size, so a final line end adds no empty entry: "a\nb\n"
  // gives "a\n" from 0, "b\n" from 2, and ends at 4. An empty text gives no lines, and the message
  // counts depend on that.
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start + 1));
    // npos + 1 would wrap round to 0 and begin the text again without end, hence the separate
    // case.
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

const std::string kRef = "RefPoint( rel :a 1 N47:30 E8:30 )";
// The width 5 at scale 1 makes 2 * 5 * 1 = 10 m, the narrowest road the messages allow. That is
// why the rows with the widths 3 and 0, which are widened to 10 m, can expect the bytes of this
// start.
const std::string kStart = "RoadStart( 5 0 0 0 )";
// Ends at 100 east and 600 north. Rows that wrap, comment or decorate a continuation repeat these
// numbers so that their result can equal this one.
const std::string kCont = "RoadCont( 100 0 600 )";

// Goes through the table with up to three runs a row: the slip itself, the slip with --strict if
// it is a warning, and its plain form if it names one. The switch judges messages and status, and
// the comparison after it judges the bytes. A failed ASSERT leaves the whole test, so the rows
// behind it are then not run.
TEST(SourceSlips, AreStoppedOrWarnedAndTheirNeighboursConvert) {
  using enum Outcome;
  const std::string glued = "the line break after line 3 joins 0 and 600 into one number; put a "
                            "blank at the end of line 3 or unwrap the statement";
  // Begins with a blank because each row puts its own keyword in front. It is a std::string rather
  // than a literal so that the keyword can be joined to it with +.
  const std::string beforeRefPoint = " comes before the first RefPoint, so its points have no "
                                     "reference point";
  const std::string noRoad = "warning: no road was found: nothing starts one";
  // A terrain file without records, which two rows write as none.asm and check against their
  // source. In the first the road's one record is reported missing; in the second the source
  // itself is already refused for its hint comment.
  const std::string noCells =
      testing::ReadWholeFile(std::string(TRAXGEN_FIXTURES) + "/no_cells.OUTPUT.ASM");
  // The second source of the rows with several. Its road ends at 200 east where slip.sca's ends at
  // 100, so if the two results changed places, the comparison with the plain form of slip.sca
  // would show it.
  const std::string bSource = testing::CrLf({kRef, kStart, "RoadCont( 200 0 600 )"});
  // A row with same needs a plain form worked out by hand. N46:75 is 46 + 75/60 = 47.25 degrees,
  // thus N47:15. The width 200 makes 400 m and is held to 255 m, thus 127.5. At scale 0.5 the
  // width 7 makes 2 * 7 * 0.5 = 7 m and is raised to 10 m, which takes the width 10 there. A row
  // that expects further warnings counts them in otherMessages: the one with a typo in every
  // keyword has one for each of its two lines beside the one about the missing road.
  const Slip slips[] = {
      // Too few numbers.
      {"RoadCont with two numbers", {kRef, kStart, "RoadCont( 100 100 )"}, kError, 3,
       "RoadCont needs 3 numbers (east, altitude and north) but has 2: RoadCont( 100 100 )"},
      {"RiverCont with one number", {kRef, "RiverStart( 5 0 0 0 )", "RiverCont( 100 )"}, kError,
       3, "RiverCont needs 3 numbers"},
      {"RoadLineTo whose last point lacks a number",
       {kRef, kStart, "RoadLineTo( 100 0 100 200 0 )"}, kError, 3, "the last point of the list has 2 of its 3 numbers (east, altitude, north), "
                  "\"200 0\""},
      {"Points list whose last point lacks a number",
       {kRef, "; lake", "Points( 1", "  0 0 0", "  100 0 0", "  100 0 )"}, kError, 3,
       "the last point of the list has 2 of its 3 numbers"},
      // Too many numbers.
      {"RoadCont with a fourth number", {kRef, kStart, "RoadCont( 100 0 100 5 )"}, kError, 3,
       "RoadCont takes 3 numbers (east, altitude and north) but has 4: \"5\" is one too many in "
       "RoadCont( 100 0 100 5 ); remove it or join it to the number it belongs to"},
      {"RiverCont with two more numbers", {kRef, kStart, "RiverCont(\t100\t0\t100 5 6 )"},
       kError, 3, "RiverCont takes 3 numbers (east, altitude and north) but has 5: \"5 6\" are "
       "too many"},
      {"a wrapped RoadCont with a fourth number", {kRef, kStart, "RoadCont( 100 0 100", " 5 )"},
       kError, 3, "\"5\" is one too many"},
      {"RRStart with a sixth number", {kRef, "RRStart( 3 5 0 0 0 7 )", kCont}, kError, 2,
       "RRStart takes 5 numbers (type, width, and east, altitude and north) but has 6: \"7\" is "
       "one too many"},
      {"RoadStart with a fifth number", {kRef, "RoadStart( 5 0 0 0 7 )", kCont}, kError, 2,
       "RoadStart takes 4 numbers (width, and east, altitude and north) but has 5: \"7\" is one "
       "too many"},
      {"RoadLineTo with a number too many", {kRef, kStart, "RoadLineTo( 100 0 100 200 0 200 5 )"},
       kError, 3, "the last point of the list has 1 of its 3 numbers (east, altitude, north), "
       "\"5\""},
      {"a Points list with a number too many",
       {kRef, "; lake", "Points( 1 0 0 0 100 0 0 100 0 100 5 )"}, kError, 3,
       "the last point of the list has 1 of its 3 numbers (east, altitude, north), \"5\""},
      {"the first point of a wrapped Points list with a fourth number",
       {kRef, "; lake", "Points( 1 0 0 0 5", "  100 0 0", "  100 0 100 )"}, kError, 3,
       "the first point of the polygon point list needs three numbers, east, altitude and north, "
       "and has 4"},
      // Line breaks that glue numbers.
      {"RoadCont wrapped without a blank", {kRef, kStart, "RoadCont( 100 0", "600 )"}, kError, 3,
       glued},
      {"RoadLineTo wrapped without a blank",
       {kRef, kStart, "RoadLineTo( 100 0 100 300 0 -1500", "420 0 -2300 )"}, kError, 3,
       "the line break after line 3 joins -1500 and 420 into one number"},
      {"Points list wrapped without a blank",
       {kRef, "; lake", "Points( 1", "  0 0 0", "  100 0 0", "100 0 100", "  0 0 100 )"}, kError,
       3, "the line break after line 5 joins 0 and 100 into one number"},
      {"a list line whose number runs into its comment",
       {kRef, kStart, "RoadLineTo( 100 0 100 300 0 0;east", "420 0 -2300 )"}, kError, 3,
       "the line break after line 3 joins 0 and 420 into one number"},
      // A statement without ")" that would take in the next one.
      {"RoadStart without \")\"", {kRef, "RoadStart( 5 0 0 0", "RoadCont( 100 0 100 )"}, kError,
       2, "the statement of line 2 has no \")\" before the statement of line 3; end it with \")\""},
      {"RoadLineTo without \")\"", {kRef, kStart, "RoadLineTo( 100 0 100", "  200 0 200",
                                    "RoadCont( 5 0 5 )"},
       kError, 3, "the statement of line 3 has no \")\" before the statement of line 5"},
      // Operands without a number.
      {"RoadCont east without a number", {kRef, kStart, "RoadCont( abc 0 100 )"}, kError, 3,
       "the east coordinate \"abc\" of RoadCont is not a number: RoadCont( abc 0 100 ); write it "
       "as a number such as 250 or -12.5"},
      {"RoadStart width without a number", {kRef, "RoadStart( wide 0 0 0 )"}, kError, 2,
       "the width \"wide\" of RoadStart is not a number"},
      {"RefPoint scale without a number", {"RefPoint( rel :a one N47 E8 )", kStart}, kError, 1,
       "the RefPoint scale \"one\" is not a number"},
      {"RefPoint latitude without a number", {"RefPoint( rel :a 1 Nxx E8 )", kStart}, kError, 1,
       "the RefPoint latitude \"Nxx\" holds no number"},
      {"RefPoint longitude without minutes", {"RefPoint( rel :a 1 N47 E8: )", kStart}, kError, 1,
       "the RefPoint longitude \"E8:\" holds no number"},
      {"a minus sign after the first colon", {"RefPoint( rel :a 1 47:-30 E8 )", kStart}, kError, 1,
       "the RefPoint latitude \"47:-30\" has a minus sign after a colon"},
      {"a comma for the decimal point", {"RefPoint( rel :a 1 47,5 E8:30 )", kStart}, kError, 1,
       "the RefPoint latitude \"47,5\" has \",5\" after its number, which is not a hemisphere "
       "letter of a latitude (N or S); write degrees and minutes as N47:30, decimal degrees with "
       "a point as 47.5"},
      {"degree and minute signs", {"RefPoint( rel :a 1 47\xC2\xB0" "30'N E8:30 )", kStart}, kError,
       1, "has \"\xC2\xB0" "30'N\" after its number"},
      {"a unit after the number", {"RefPoint( rel :a 1 N47.5 8.5deg )", kStart}, kError, 1,
       "the RefPoint longitude \"8.5deg\" has \"deg\" after its number, which is not a "
       "hemisphere letter of a longitude (E or W); write degrees and minutes as E8:30, decimal "
       "degrees with a point as 8.5"},
      {"an unknown letter", {"RefPoint( rel :a 1 47:30X E8:30 )", kStart}, kError, 1,
       "has \"X\" after its number, which is not a hemisphere letter of a latitude (N or S)"},
      {"two contradicting letters", {"RefPoint( rel :a 1 N47:30S E8:30 )", kStart}, kError, 1,
       "the RefPoint latitude \"N47:30S\" has two hemisphere letters, N and S; write one of them"},
      {"a minus sign and a letter", {"RefPoint( rel :a 1 -47:30N E8:30 )", kStart}, kError, 1,
       "the RefPoint latitude \"-47:30N\" has both a minus sign and the hemisphere letter N"},
      {"letters after the numbers, swapped", {"RefPoint( rel :a 1 8:30E 47:30N )", kStart}, kError,
       1, "the RefPoint latitude \"8:30E\" has the hemisphere letter E of a longitude: latitude "
       "and longitude seem swapped; write the latitude first, as in RefPoint( rel :a 1 N47:30 "
       "E8:30 )"},
      {"letters in front, swapped", {"RefPoint( rel :a 1 E8:30 N47:30 )", kStart}, kError, 1,
       "the RefPoint latitude \"E8:30\" has the hemisphere letter E of a longitude: latitude "
       "and longitude seem swapped"},
      {"RefPoint without its label", {"RefPoint( rel 1 N47:30 E8:30 )", kStart}, kError, 1,
       "the RefPoint has no label (a \":\" and a name) before its scale, latitude and "
       "longitude: RefPoint( rel 1 N47:30 E8:30 ); write one after the type, as in RefPoint( "
       "rel :a 1 N47:30 E8:30 )"},
      {"RefPoint without a label or any colon", {"RefPoint( rel 0.25 N47 E8 )", kStart}, kError,
       1, "the RefPoint has no label"},
      // Road starts before the first RefPoint.
      {"RoadStart before the first RefPoint", {kStart, kCont, kRef}, kError, 1,
       "RoadStart" + beforeRefPoint},
      {"RRStart before the first RefPoint", {"RRStart( 3 5 0 0 0 )", kRef}, kError, 1,
       "RRStart" + beforeRefPoint},
      {"RiverStart before the first RefPoint", {"  RiverStart( 5 0 0 0 )"}, kError, 1,
       "RiverStart" + beforeRefPoint},
      {"RoadMoveTo before the first RefPoint", {"RoadMoveTo( 5 0 0 0 )"}, kError, 1,
       "RoadMoveTo" + beforeRefPoint},
      {"Points before the first RefPoint", {"; lake", "Points( 1 0 0 0 100 0 0 100 0 100 )"},
       kError, 2, "Points" + beforeRefPoint},

      // Read as the designer meant it: the hemisphere letter after the number.
      {"letters after the numbers", {"RefPoint( rel :a 1 47:30N 8:30E )", kStart, kCont}, kClean,
       0, "", {kRef, kStart, kCont}},
      {"letters after decimal degrees", {"RefPoint( rel :a 1 47.5N 8.5e )", kStart, kCont}, kClean,
       0, "", {"RefPoint( rel :a 1 N47.5 E8.5 )", kStart, kCont}},
      {"south and west after the numbers",
       {"RefPoint( rel :a 1 47:30:15.5S 8:30w )", kStart, kCont}, kClean, 0, "",
       {"RefPoint( rel :a 1 S47:30:15.5 W8:30 )", kStart, kCont}},

      // Warnings.
      {"minutes of 60 or more", {"RefPoint( rel :a 1 N46:75 E8:30 )", kStart, kCont}, kWarning, 1,
       "the RefPoint latitude \"N46:75\" has minutes or seconds of 60 or more, which count on "
       "into the next degree or minute: it is read as 47.25",
       {"RefPoint( rel :a 1 N47:15 E8:30 )", kStart, kCont}},
      {"seconds of 60 or more", {"RefPoint( rel :a 1 N47:30 E8:29:60 )", kStart, kCont}, kWarning,
       1, "the RefPoint longitude \"E8:29:60\" has minutes or seconds of 60 or more",
       {kRef, kStart, kCont}},
      {"RoadStrat", {kRef, "RoadStrat( 5 0 0 0 )", kStart, kCont}, kWarning, 2,
       "RoadStrat( is not a statement that traxgen reads, so the line is skipped; did you mean "
       "RoadStart?",
       {kRef, kStart, kCont}},
      {"RoadStrat followed by continuations",
       {kRef, kStart, kCont, "RoadStrat( 5 0 3000 0 )", "RoadCont( 3000 0 3000 )", kCont},
       kError, 5, "this RoadCont follows line 4, \"RoadStrat(\", which is skipped as no "
       "statement traxgen reads: it would extend the road before line 4 instead of one started "
       "there; did you mean RoadStart( on line 4?", {}, 1},
      {"RiverStrt followed by a RoadLineTo list",
       {kRef, kStart, kCont, "RiverStrt( 5 0 3000 0 ) ; the brook", "; a comment",
        "RoadLineTo( 3000 0 3000 3000 0 4000 )"},
       kError, 6, "this RoadLineTo follows line 4, \"RiverStrt(\"", {}, 1},
      {"RoadMoveTo misspelt before the first road start",
       {kRef, "RoadMovTo( 5 0 0 0 )", kCont}, kError, 3, "did you mean RoadMoveTo( on line 2?",
       {}, 1},
      {"RoadCnt", {kRef, kStart, "  roadcnt ( 100 0 600 )", kCont}, kWarning, 3,
       "did you mean RoadCont?", {kRef, kStart, kCont}},
      {"RiverCon", {kRef, kStart, "RiverCon( 1 0 1 ) ; the brook", kCont}, kWarning, 3,
       "did you mean RiverCont?", {kRef, kStart, kCont}},
      {"RefPiont", {"RefPiont( rel :a 1 N47:30 E8:30 )", kRef, kStart, kCont}, kWarning, 1,
       "did you mean RefPoint?", {kRef, kStart, kCont}},
      // A hint comment is repeated in every record of its block, where the
      // assembly takes these words for the end or start of a cell's records.
      {"a block comment naming DataMark", {"; road to the DataMark hill", kRef, kStart, kCont},
       kError, 1, "the hint comment holds \"DataMark\", which the terrain file reads as the end "
       "of a cell's records: the records of the block that the RefPoint of line 2 starts repeat "
       "the comment and would be lost; reword the comment"},
      {"a block comment naming VTPStartCellID in small letters",
       {"; road past vtpstartcellid 0, 1, 2", kRef, kStart, kCont}, kError, 1,
       "holds \"VTPStartCellID\", which the terrain file reads as the start of a cell's records"},
      {"a coastline hint after a statement naming DATAMARK",
       {kRef, kStart, "RoadCont( 100 0 600 ) ; coastline DATAMARK", kRef, kStart, kCont}, kError,
       3, "the records of the block that the RefPoint of line 4 starts"},
      {"an empty source", {}, kWarning, 0, noRoad},
      {"a binary file", {std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10), "\x01\x02(\x03"},
       kWarning, 0, noRoad},
      {"a typo in every keyword", {"RefPiont( rel :a 1 N47 E8 )", "RoadStrat( 5 0 0 0 )"},
       kWarning, 0, noRoad + " (RoadStart, RiverStart, RoadMoveTo, RRStart, or a Points list "
                             "after a \"; lake\" hint), so OUTPUT.ASM holds no cells",
       {}, 2},
      {"RefPoint without its operands", {"RefPoint( rel :a )", kStart, kCont}, kWarning, 1,
       "RefPoint without a label \":\" and the scale, latitude and longitude after it"},
      {"RefPoint without its longitude", {"RefPoint( rel :a 1 N47:30 )", kStart, kCont},
       kWarning, 1, "RefPoint without a label"},
      {"RoadCont before any road start", {kRef, kCont, kStart, kCont}, kWarning, 2,
       "a road continuation before the first road start is skipped", {kRef, kStart, kCont}},
      // Road start values written otherwise than written, each told once.
      {"RRStart type outside 2 to 6", {kRef, "RRStart( 7 5 0 0 0 )", kCont}, kWarning, 2,
       "the RRStart type 7 is none of 2 to 6, so the road is written as type 3, a road (told once for "
       "the source)", {kRef, "RRStart( 3 5 0 0 0 )", kCont}},
      {"an RRStart type of two digits", {kRef, "RRStart( 23 5 0 0 0 )", kCont}, kWarning, 2,
       "the RRStart type 23 is none of 2 to 6", {kRef, "RRStart( 3 5 0 0 0 )", kCont}},
      {"a width too wide", {kRef, "RoadStart( 200 0 0 0 )", kCont}, kWarning, 2,
       "the width 200 makes a road 400 m wide (twice the width, times the scale); the terrain "
       "file holds roads of 10 to 255 m, so it is written 255 m wide (told once for the source)",
       {kRef, "RoadStart( 127.5 0 0 0 )", kCont}},
      {"a width too narrow", {kRef, "RoadStart( 3 0 0 0 )", kCont}, kWarning, 2,
       "the width 3 makes a road 6 m wide (twice the width, times the scale); the terrain file "
       "holds roads of 10 to 255 m, so it is written 10 m wide", {kRef, kStart, kCont}},
      {"a width too narrow once scaled", {"RefPoint( rel :a 0.5 N47:30 E8:30 )",
                                          "RoadStart( 7 0 0 0 )", kCont},
       kWarning, 2, "the width 7 makes a road 7 m wide", {"RefPoint( rel :a 0.5 N47:30 E8:30 )",
                                                          "RoadStart( 10 0 0 0 )", kCont}},
      {"a width of 0", {kRef, "RoadStart( 0 0 0 0 )", kCont}, kWarning, 2,
       "the width 0 makes a road 0 m wide", {kRef, kStart, kCont}},
      {"a negative width", {kRef, "RoadStart( -8 0 0 0 )", kCont}, kWarning, 2,
       "the width -8 is negative: it is taken as 8, and the road is written 16 m wide (told once "
       "for the source)", {kRef, "RoadStart( 8 0 0 0 )", kCont}},
      {"narrow roads told once", {kRef, "RoadStart( 3 0 0 0 )", kCont, "RoadStart( 2 0 0 100 )",
                                  kCont},
       kWarning, 2, "the width 3 makes a road 6 m wide"},
      {"a type and a width at one road start", {kRef, "RRStart( 9 300 0 0 0 )", kCont}, kWarning,
       2, "the width 300 makes a road 600 m wide", {kRef, "RRStart( 3 127.5 0 0 0 )", kCont}, 1},
      {"a road start without a continuation", {kRef, kStart, kStart, kCont}, kWarning, 2,
       "this road start has no continuation after it, so no record is written for it (told once "
       "for the source)", {kRef, kStart, kCont}},
      {"a road start without a continuation at the end", {kRef, kStart, kCont, kStart}, kWarning,
       4, "this road start has no continuation after it", {kRef, kStart, kCont}},

      // Well-formed neighbours.
      {"a wrap with a blank at the end of the line", {kRef, kStart, "RoadCont( 100 0 ", "600 )"},
       kClean, 0, "", {kRef, kStart, kCont}},
      {"a wrap with a blank at the start of the line", {kRef, kStart, "RoadCont( 100 0", " 600 )"},
       kClean, 0, "", {kRef, kStart, kCont}},
      {"a wrap between the keyword and \"(\"", {kRef, kStart, "RoadCont", "( 100 0 600 )"}, kClean,
       0, "", {kRef, kStart, kCont}},
      {"a wrapped list with comments",
       {kRef, kStart, "RoadLineTo( 100 0 600 ; the mill", "\t200 0 700 ; the bridge", "  )"},
       kClean, 0, "", {kRef, kStart, "RoadLineTo( 100 0 600 200 0 700 )"}},
      {"a number followed by a comment", {kRef, kStart, "RoadCont( 100 0 600 ); to the mill"},
       kClean, 0, "", {kRef, kStart, kCont}},
      {"a number followed by other text", {kRef, kStart, "RoadCont( 100m 0 600m )"}, kClean, 0, "",
       {kRef, kStart, kCont}},
      {"N47:30", {"RefPoint( rel :a 1 N47:30 E8:30 )", kStart, kCont}, kClean, 0, "",
       {"RefPoint( rel :a 1 N47.5 E8.5 )", kStart, kCont}},
      {"S33:52:10.5", {"RefPoint( rel :a 1 S33:52:10.5 E151:12 )", kStart, kCont}, kClean, 0, ""},
      {"-0:30", {"RefPoint( rel :a 1 -0:30 -0:30 )", kStart, kCont}, kClean, 0, "",
       {"RefPoint( rel :a 1 S0:30 W0:30 )", kStart, kCont}},
      {"a longitude with an exponent", {"RefPoint( rel :a 1 N47 8e-1 )", kStart, kCont}, kClean,
       0, "", {"RefPoint( rel :a 1 N47 E0.8 )", kStart, kCont}},
      {"a latitude with an exponent", {"RefPoint( rel :a 1 1e-5 E8:30 )", kStart, kCont}, kClean,
       0, "", {"RefPoint( rel :a 1 N0.00001 E8:30 )", kStart, kCont}},
      {"a letter before a number with an exponent",
       {"RefPoint( rel :a 1 N47 E8e-1 )", kStart, kCont}, kClean, 0, "",
       {"RefPoint( rel :a 1 N47 E0.8 )", kStart, kCont}},
      {"a scale of 0 as written", {"RefPoint( rel :a 0 N47:30 E8:30 )", kStart, kCont}, kClean, 0,
       ""},
      {"a hint comment holding other words",
       {"; road to the data mark, cell 5", kRef, kStart, kCont}, kClean, 0, ""},
      {"DataMark in a comment that is no hint", {kRef, "; DataMark", kStart, kCont}, kClean, 0, "",
       {kRef, kStart, kCont}},
      {"a DataMark hint that no RefPoint takes", {kRef, "; road DataMark", kStart, kCont}, kClean,
       0, "", {kRef, kStart, kCont}},
      {"a DataMark hint that another replaces", {"; road DataMark", "; road", kRef, kStart, kCont},
       kClean, 0, "", {"; road", kRef, kStart, kCont}},
      {"a road start, a RefPoint and its continuation", {kRef, kStart, kRef, kCont}, kClean, 0,
       ""},
      {"the widths the terrain file holds at its ends",
       {kRef, kStart, kCont, "RoadStart( 127.5 0 0 0 )", kCont}, kClean, 0, ""},
      {"the RRStart types 2 to 6", {kRef, "RRStart( 2 5 0 0 0 )", kCont, "RRStart( 4 5 0 0 0 )",
                                    kCont, "RRStart( 6 5 0 0 0 )", kCont},
       kClean, 0, ""},
      {"a type written 3.0", {kRef, "RRStart( 3.0 5 0 0 0 )", kCont}, kClean, 0, "",
       {kRef, "RRStart( 3 5 0 0 0 )", kCont}},
      {"other statements",
       {"Header( 1 47.30 47.00 8.70 8.30 )", kRef, "LatRange( N47 N48 )", "Area( 5 1 2 3 4 )",
        "Points( 1 0 0 0 )", "RotatedCall( :obj 0 0 90 )", "ShadowCall( :obj )", kStart, kCont},
       kClean, 0, "", {kRef, kStart, kCont}},

      // The command line.
      {"inspect given a source alone", {kRef, kStart, kCont}, kUsage, 0,
       "slip.sca is a SCASM source, and inspect reads the files a conversion writes: \"traxgen "
       "slip.sca\" converts it, naming each fault in it, and \"traxgen inspect --source slip.sca "
       "OUTPUT.ASM --check\" checks the terrain file converted from it",
       {}, 0, {"inspect", "slip.sca"}},
      {"several sources keep an intermediate file each", {kRef, kStart, kCont}, kClean, 0, "",
       {kRef, kStart, kCont}, 0, {"slip.sca", "b.sca", "-o", "out/", "-q"}, {{"b.sca", bSource}},
       "out/slip.ASM", {"out/slip.TMP", "out/b.ASM", "out/b.TMP"}},
      {"several sources into OUTPUT*.ASM", {kRef, kStart, kCont}, kClean, 0, "",
       {kRef, kStart, kCont}, 0, {"slip.sca", "b.sca", "-q"}, {{"b.sca", bSource}},
       "OUTPUT.ASM", {"OUTPUT.TMP", "OUTPUT1.ASM", "OUTPUT1.TMP"}},
      {"one source keeps TEMP.TMP", {kRef, kStart, kCont}, kClean, 0, "", {kRef, kStart, kCont},
       0, {"slip.sca", "-o", "out/", "-q"}, {}, "out/slip.ASM", {"out/TEMP.TMP"}},
      {"several sources and --temp", {kRef, kStart, kCont}, kUsage, 0,
       "with several sources, --temp cannot name the intermediate file: each source keeps its "
       "own, named as its terrain file with the ending .TMP",
       {}, 0, {"slip.sca", "b.sca", "--temp", "x.tmp"}, {{"b.sca", bSource}}},
      {"a round trip against a terrain file without records", {kRef, kStart, kCont}, kError, 2,
       "1 of the road's 1 records are missing from none.asm", {}, 0,
       {"inspect", "--source", "slip.sca", "none.asm", "--check", "-q"}, {{"none.asm", noCells}},
       ""},
      {"a round trip of a source whose records would be lost",
       {"; road to the DataMark hill", kRef, kStart, kCont}, kError, 1,
       "the hint comment holds \"DataMark\"", {}, 0,
       {"inspect", "--source", "slip.sca", "none.asm", "--check", "-q"}, {{"none.asm", noCells}},
       ""},
  };
  for (const Slip& slip : slips) {
    // All rows share one test, so without this a failure would not tell which of them it belongs
    // to.
    SCOPED_TRACE(slip.name);
    const Converted c = Convert(slip, slip.source);
    const std::string place =
        "traxgen: slip.sca:" + (slip.line > 0 ? std::to_string(slip.line) + ":" : "") + " ";
    const Lines messages = MessageLines(c.run.err);
    // Stands before the switch because it holds for each outcome; rows that name no files to keep
    // pass it by default.
    EXPECT_TRUE(c.kept);
    switch (slip.outcome) {
      case kError: {
        EXPECT_EQ(c.run.status, 1);
        // The warnings, then the one error.
        ASSERT_EQ(messages.size(), static_cast<std::size_t>(slip.otherMessages) + 1) << c.run.err;
        // rfind from position 0 can match at the very start and nowhere else, so this asks for a
        // prefix. back() may be used because the count above has already ended the test if there
        // was no message.
        EXPECT_EQ(messages.back().rfind(place, 0), 0u) << c.run.err;
        EXPECT_NE(messages.back().find(slip.words), std::string::npos) << c.run.err;
        EXPECT_FALSE(c.terrainFile);
        break;
      }
      // A mistake in the command is not tied to a place in the source, so place is not used here
      // and the message goes straight from the program's name to its words.
      case kUsage:
        EXPECT_EQ(c.run.status, 2);
        // An ASSERT, since front() on an empty list would be undefined.
        ASSERT_EQ(messages.size(), 1u) << c.run.err;
        EXPECT_EQ(messages.front(), "traxgen: " + slip.words + "\n");
        EXPECT_FALSE(c.terrainFile);
        break;
      case kWarning: {
        EXPECT_EQ(c.run.status, 0);
        // The exact count is what proves the "told once" rows: the source with the widths 3 and 2
        // has two roads that are too narrow and must still give a single message.
        EXPECT_EQ(messages.size(), static_cast<std::size_t>(slip.otherMessages) + 1) << c.run.err;
        // Any of the messages may be the expected one, as their order is not fixed here. The road
        // start with type 9 and width 300 gives two warnings, and the row names the one about the
        // width.
        bool told = false;
        for (const std::string& m : messages) {
          told = told || (m.rfind(place + "warning: ", 0) == 0 &&
                          m.find(slip.words) != std::string::npos);
        }
        EXPECT_TRUE(told) << c.run.err;
        EXPECT_TRUE(c.terrainFile);
        // With --strict the first warning stops the run.
        const Converted strict = Convert(slip, slip.source, {"--strict"});
        EXPECT_EQ(strict.run.status, 1);
        // No line number is asked for, because the run stops at the first warning, and that need
        // not be the one the row describes. With both keywords misspelt the row expects the
        // message about the whole source, but --strict already stops at a misspelt one.
        EXPECT_EQ(strict.run.err.rfind("traxgen: slip.sca:", 0), 0u) << strict.run.err;
        EXPECT_NE(strict.run.err.find(" (an error with --strict)\n"), std::string::npos)
            << strict.run.err;
        // Under --strict the message must have lost its "warning: " mark altogether and not just
        // gained the ending checked above.
        EXPECT_EQ(strict.run.err.find("warning"), std::string::npos) << strict.run.err;
        // The strict run had a directory to itself, so the file that the first run wrote cannot
        // disturb this check.
        EXPECT_FALSE(strict.terrainFile);
        break;
      }
      case kClean:
        EXPECT_EQ(c.run.status, 0);
        EXPECT_EQ(c.run.err, "");
        EXPECT_TRUE(c.terrainFile);
        break;
    }
    // Reached by kWarning and kClean rows, the ones that leave a terrain file to compare.
    if (!slip.same.empty()) {
      // The default slip has no args and OUTPUT.ASM as its terrain file, so the plain form is
      // converted by the simplest command whatever the row's own is. The result in "out/slip.ASM"
      // is thereby also compared with a plain OUTPUT.ASM.
      const Converted same = Convert({}, slip.same);
      ASSERT_EQ(same.run.status, 0) << same.run.err;
      // The plain form must be free of warnings itself, or it would be no measure for the slip.
      EXPECT_EQ(same.run.err, "");
      EXPECT_EQ(c.output, same.output);
      // Two sources that both draw nothing would also agree byte for byte, so equality alone would
      // not prove that the statements were read.
      EXPECT_NE(c.output.find("VTPWidePoint "), std::string::npos);  // a road was drawn
    }
  }
}

// Ties the help text to what the table tests by running: the --strict option and the .TMP file
// that each of several sources keeps.
TEST(SourceSlips, HelpNamesStrictAndTheIntermediateFiles) {
  ScratchDir dir;
  const ExeRun run = RunTraxgen(dir.path(), {"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("--strict"), std::string::npos) << run.out;
  // The help's words, without its line breaks.
  std::string words;
  // Turns each run of blanks and line breaks into one blank and drops those at the start, so "its
  // own,\n    named" becomes "its own, named". The sentence can then be found wherever the help
  // happens to wrap it, and wrapping it anew does not break the test.
  for (const char c : run.out) {
    if (c != ' ' && c != '\n') {
      words += c;
    } else if (!words.empty() && words.back() != ' ') {
      words += ' ';
    }
  }
  // The message that refuses --temp with several sources describes the same naming in nearly the
  // same words, so a change to the rule touches the help, that row and the rows that list kept
  // .TMP files.
  EXPECT_NE(words.find("with several sources each keeps its own, named as its terrain file with "
                       "the ending .TMP"),
            std::string::npos)
      << run.out;
}

}  // namespace
}  // namespace traxgen
