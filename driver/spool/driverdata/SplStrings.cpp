/*
 * Converts between strings and little-endian UTF-16 bytes one code unit at a time, with a zero
 * unit marking the end of the text.
 */
#include "driver/spool/driverdata/SplStrings.h"

#include <cstring>

#include "platform/base/types/ByteOrder.h"

bool SplStoreWide(BYTE* field, std::size_t chars, WStringView text) {
  std::memset(field, 0, chars * 2);
  // Equal length fails too, since the zero needs a place: a field of 4 holds at most 3 characters
  // of text.
  if (text.size() >= chars) return false;
  for (std::size_t i = 0; i < text.size(); ++i) StoreLE16(field + 2 * i, text[i]);
  return true;
}

WString SplLoadWide(const BYTE* field, std::size_t chars) {
  WString text;
  for (std::size_t i = 0; i < chars; ++i) {
    const WCHAR c = LoadLE16(field + 2 * i);
    if (c == 0) break;
    text.push_back(c);
  }
  return text;
}

bool SplLoadWideRun(const BYTE* bytes, std::size_t length, WString* text, std::size_t* used) {
  text->clear();
  // For A, B and a zero, `used` becomes 6; with no zero it is left alone, while `text` keeps what
  // was read.
  for (std::size_t at = 0; at + 1 < length; at += 2) {
    const WCHAR c = LoadLE16(bytes + at);
    if (c == 0) {
      *used = at + 2;
      return true;
    }
    text->push_back(c);
  }
  return false;
}

void SplAppendWide(std::basic_string<BYTE>* out, WStringView text) {
  for (const WCHAR c : text) {
    out->push_back(static_cast<BYTE>(c));
    out->push_back(static_cast<BYTE>(c >> 8));
  }
  out->push_back(0);
  out->push_back(0);
}
