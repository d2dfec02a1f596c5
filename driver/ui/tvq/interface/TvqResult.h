#pragma once
// The result codes of the printer-settings interface, the codes of the
// definition-file and utility code, and the two translations into result
// codes. Every export answers one of the interface codes; inside the engine
// a failure travels as one of the two exceptions (TvqException.h) or as an
// item-model code.

#include "platform/base/types/WinTypes.h"

namespace tvq {

// Interface result codes.
constexpr LONG kOk = 0;
constexpr LONG kUtil5 = 1;  // a file cannot be opened
constexpr LONG kUtil7 = 2;  // directive error or a repeated key
constexpr LONG kUtil6 = 3;  // a file cannot be sized or read
constexpr LONG kNoMemory = 4;
constexpr LONG kInvalidArgument = 5;
constexpr LONG kNoItemModel = 6;
constexpr LONG kBufferTooSmall = 7;
constexpr LONG kNotBound = 8;
constexpr LONG kUtil8 = 9;
constexpr LONG kDriverFailure = 10;
constexpr LONG kWrongHandleKind = 11;
constexpr LONG kNoSuchPreset = 12;
constexpr LONG kNoText = 13;
constexpr LONG kBadVersion = 14;
constexpr LONG kListTooLong = 15;
constexpr LONG kPresetFiles = 90;
constexpr LONG kUnexpected = 100;

}  // namespace tvq

// Utility codes of the definition-file reader and the file utilities.
namespace odutil {

constexpr LONG kOk = 0;
constexpr LONG kNoMemory = 1;
constexpr LONG kBadArgument = 2;
constexpr LONG kSyntax = 3;
constexpr LONG kCannotOpen = 5;
constexpr LONG kCannotRead = 6;
constexpr LONG kDirective = 7;
constexpr LONG kOther = 12;

}  // namespace odutil

// Item-model codes (the item layer answers these; the record layer maps
// them with MapModelCode).
namespace tvqitem {

constexpr LONG kOk = 0;
constexpr LONG kNoMemory = 4;
constexpr LONG kInvalid = 5;
constexpr LONG kOverflow = 6;
constexpr LONG kNotBound = 8;
constexpr LONG kNoResourceLibrary = 9;
constexpr LONG kModelData = 10;
constexpr LONG kNotApplicable = 11;
constexpr LONG kUnexpected = 100;

}  // namespace tvqitem

LONG MapUtilCodeToTvq(LONG utilCode);
// 0 and 4 stay; every other item-model code becomes 10.
LONG MapModelCode(LONG modelCode);
