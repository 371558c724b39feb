// The program's string table: texts by id, compiled into the program.
#pragma once

#include <cstddef>

#include "kit/string/zstring.h"

// The ids of the texts the program loads. A list of names runs from its
// first id and ends at the first id without a text.
enum StringId : int {
  kProgramTitleString = 300,      // "Veltrascribe Print"
  kPrintToFileString = 301,       // the save dialog's title of FILE:
  kPrintFileString = 302,         // the open dialog's title
  kReplaceFileString = 304,       // "already exists.  Do you wish to replace ..."
  kJobCancelledString = 305,      // "Print Job Cancelled"
  kPrintPartialPageString = 306,  // "Would you like to print the current partial page?"
  kUnsupportedBarcodeString = 20000,
  kInvalidRotationString = 20001,
  kInvalidBarcodeOptionsString = 20002,
  kNextPageString = 20003,
  kFirstPageString = 20004,
  kPrevPageString = 20005,
  kLastPageString = 20006,
  kFirstDataFileKindString = 28003,  // ASCII, dBase III, DIF, Spreadsheet
  kFirstMonthNameString = 28381,     // January
  kFirstWeekdayNameString = 28394,   // Sunday
  kFirstCheckDigitModeString = 28432,
  kSaveCountersString = 28799,      // " Do you want to save the current counter values? "
  kFirstDatePatternString = 29324,  // by "Date Format"
  kFirstNoonNameString = 29464,     // before noon, then from noon
};

// The text of id, cut to bufferSize - 1 characters like a Windows buffer of
// that size; empty for an id the table does not hold.
zString LoadString(int id, std::size_t bufferSize = 300);
