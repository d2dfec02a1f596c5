#pragma once
// UTF-16 text in the fixed little-endian fields of the hook's records.

#include <cstddef>

#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinTypes.h"

// Stores the text with its zero in a field of `chars` characters (the rest
// zero-filled); false, with the field emptied, when it does not fit.
bool SplStoreWide(BYTE* field, std::size_t chars, WStringView text);
// The text of a field, up to its zero or its end.
WString SplLoadWide(const BYTE* field, std::size_t chars);
// The text of a UTF-16LE run that ends in a zero within `bytes`; false
// when there is no zero before the end. `used` counts the zero.
bool SplLoadWideRun(const BYTE* bytes, std::size_t length, WString* text, std::size_t* used);
// Appends the text and its zero as UTF-16LE.
void SplAppendWide(std::basic_string<BYTE>* out, WStringView text);
