// Finding the fields of a normalised road statement by its blanks, and
// checking that they hold the numbers the statement needs.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "state/conversion_state.hpp"

namespace traxgen {

// Most fields FieldBlanks finds.
inline constexpr int kMaxFieldBlanks = 4;
using FieldBlankList = std::array<long, kMaxFieldBlanks + 1>;
// The blanks that separate a road statement's fields: entry 0 is the blank
// right after the "(" at position open (open itself when there is none
// there), entry i (up to count, at most kMaxFieldBlanks) the i-th blank
// after it; 0 once a search finds nothing, and beyond count.
FieldBlankList FieldBlanks(std::string_view text, long open, int count);
// The statement's first ")" when it comes after position from, else 0: the
// fields must lie inside the statement.
long CloseAfter(std::string_view text, long from);

// The fields of a statement in the form NormalizeStatement leaves a plain
// one: its first "(" followed by a blank, then operands parted by single
// blanks, a blank and the first ")". Found in one pass: open is the
// position of the "(", blanks[0 .. count] what FieldBlanks(text, open,
// count) gives, close what CloseAfter(text, blanks[count]) gives and
// operands what OperandCount(text) gives.
struct PlainFields {
  long open = 0;
  FieldBlankList blanks{};
  long close = 0;
  std::size_t operands = 0;
};
// False when the text is not of that form or holds fewer than count + 1
// blanks between its "(" and ")"; the general functions then find its fields.
bool FindPlainFields(std::string_view text, int count, PlainFields& fields);

// The operands between the statement's first "(" and the first ")" after
// it, split at blanks and tabs; none without "(" or ")".
std::vector<std::string_view> Operands(std::string_view text);
// How many operands Operands finds, without building the list.
std::size_t OperandCount(std::string_view text);
// The word before the statement's first "(", as written: "RoadCont" in
// «  RoadCont ( 1 0 2 )».
std::string_view StatementName(std::string_view text);
// The statement as a message shows it: without its outer blanks, long ones
// cut after 60 characters.
std::string Shown(std::string_view text);

// Stops the run unless the statement has at least count operands; meaning
// names them ("east, altitude and north").
void RequireOperands(const RunIo& io, std::string_view text, std::size_t count,
                     std::string_view meaning);
// Stops the run when the statement has more than count operands, naming
// the ones beyond them; meaning names those it takes.
void RequireNoMoreOperands(const RunIo& io, std::string_view name,
                           const std::vector<std::string_view>& operands, std::size_t count,
                           std::string_view meaning, std::string_view shown);
// The number an operand holds; stops the run when it holds none. what and
// owner name the operand ("the east coordinate" of "RoadCont"), shown is
// the statement as the designer wrote it.
double ReadOperand(const RunIo& io, std::string_view operand, std::string_view what,
                   std::string_view owner, std::string_view shown);
// Stops the run when the last of the points (east, altitude, north each)
// lacks numbers; shown is the list as written.
void RequireWholePoints(const RunIo& io, const std::vector<std::string_view>& operands,
                        std::string_view shown);

}  // namespace traxgen
