// How the reader of terrain files sorts lines and reads their fields.
#include "inspect/line_fields.hpp"

#include <gtest/gtest.h>

namespace traxgen::inspect::detail {
namespace {

// Several keywords are the beginning of another, as VTPWidePoint is of VTPWidePointWidth, so
// comparing beginnings is not enough. VTPEndX shows that the keyword must also end where expected.
TEST(Classify, TellsKeywordsApartThatBeginAlike) {
  EXPECT_EQ(Classify("      VTPWidePoint  4789, 1,  10897, 0"), LineKind::kWidePoint);
  EXPECT_EQ(Classify("      VTPWidePointWidth 1 "), LineKind::kWidth);
  EXPECT_EQ(Classify("         VTPPolyMethod2  17, 1, 0"), LineKind::kMethod);
  EXPECT_EQ(Classify("         VTPPolyMethod2Ex  0"), LineKind::kMethodEx);
  EXPECT_EQ(Classify("    VTPIndexStart   label   word"), LineKind::kIndexStart);
  EXPECT_EQ(Classify("    VTPIndexData    label   word"), LineKind::kIndexData);
  EXPECT_EQ(Classify("VTPEnd      label   word"), LineKind::kVtpEnd);
  EXPECT_EQ(Classify("VTPEndX"), LineKind::kOther);
}

TEST(Classify, IgnoresCaseAndLeadingBlanks) {
  EXPECT_EQ(Classify("\tvtpdataarea 1, 1, 0, 0"), LineKind::kDataArea);
  EXPECT_EQ(Classify("    DATAMARK_V3  label word"), LineKind::kDataMark);
  EXPECT_EQ(Classify("cellv_402_121 EQU VTPCellID 0, 402, 121"), LineKind::kCellEqu);
  EXPECT_EQ(Classify(" \t "), LineKind::kBlank);
  EXPECT_EQ(Classify("  ; VTPDataArea in a comment"), LineKind::kComment);
}

// The number of fields must match exactly, and each must be a whole number up to 1000000000 either
// way, that limit included. Blanks and tabs around a field do no harm.
TEST(ReadWholeFields, WantsEveryFieldAndNoHugeNumbers) {
  long a = 0, b = 0;
  EXPECT_TRUE(ReadWholeFields(" 31 ,\t0", {&a, &b}));
  EXPECT_EQ(a, 31);
  EXPECT_EQ(b, 0);
  EXPECT_FALSE(ReadWholeFields("31", {&a, &b}));
  EXPECT_FALSE(ReadWholeFields("31, 0, 0", {&a, &b}));
  EXPECT_FALSE(ReadWholeFields("31x, 0", {&a, &b}));
  EXPECT_FALSE(ReadWholeFields("3.5, 0", {&a, &b}));
  EXPECT_TRUE(ReadWholeFields("-1000000000, 1000000000", {&a, &b}));
  EXPECT_FALSE(ReadWholeFields("1000000001, 0", {&a, &b}));
}

// A mismatch between label and fields fails like a malformed line, and each failure adds one fault
// with the line number passed in.
TEST(ReadCellEquate, ReadsNegativeCellsAndNamesAMismatch) {
  FaultList faults;
  Cell cell;
  EXPECT_TRUE(ReadCellEquate(4, "Cellv_-1_-1    EQU  VTPCellID 0,  -1,  -1", cell, faults));
  // The inner parentheses keep the preprocessor from splitting the macro argument at the comma
  // between the braces.
  EXPECT_EQ(cell, (Cell{-1, -1}));
  EXPECT_FALSE(ReadCellEquate(9, "Cellv_402_121    EQU  VTPCellID 0,  402,  122", cell, faults));
  EXPECT_FALSE(ReadCellEquate(12, "Cellv_402_121    VTPCellID 0,  402,  121", cell, faults));
  ReadResult result;
  faults.MoveInto(result);
  ASSERT_EQ(result.faultCount, 2);
  EXPECT_EQ(result.faults[0].line, 9);
  EXPECT_EQ(result.faults[0].message, "the equate Cellv_402_121 names cell 402_122");
  EXPECT_EQ(result.faults[1].line, 12);
  EXPECT_EQ(result.faults[1].message,
            "a cell equate reads Cellv_COLUMN_ROW EQU VTPCellID 0, COLUMN, ROW");
}

// The fields win over the label when both can be read, and the label serves when a field is
// missing. The last case gives -1, -1 although its fields are complete, so a readable label is
// needed in any case.
TEST(CellOfEquate, FallsBackOnTheLabel) {
  EXPECT_EQ(CellOfEquate("Cellv_402_121    EQU  VTPCellID 0,  402,  122"), (Cell{402, 122}));
  EXPECT_EQ(CellOfEquate("Cellv_402_121    EQU  VTPCellID 0,  402"), (Cell{402, 121}));
  EXPECT_EQ(CellOfEquate("Cellv_402    EQU  VTPCellID 0,  402,  121"), (Cell{-1, -1}));
}

}  // namespace
}  // namespace traxgen::inspect::detail
