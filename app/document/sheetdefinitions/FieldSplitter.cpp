#include "app/document/sheetdefinitions/FieldSplitter.h"

#include "platform/base/strings/CodePage.h"
#include "platform/framework/collections/StringList.h"

namespace {

bool EndsLine(char c) { return c == '\0' || c == '\n' || c == '\r'; }

bool IsDoubleBytePair(const char* p) {
  return _ismbblead(static_cast<unsigned char>(p[0])) && p[1] != '\0' &&
         _ismbbtrail(static_cast<unsigned char>(p[1]));
}

}  // namespace

const char* NextField(char* buffer, const char* text, char separator) {
  if (text == nullptr || EndsLine(*text)) return nullptr;
  const char* p = text;
  int length = 0;
  // Copies one character (a double-byte pair whole); false when the field
  // is full, leaving p on the character that did not fit.
  const auto copyOne = [&]() {
    if (IsDoubleBytePair(p)) {
      if (length >= kMaxFieldBytes - 1) return false;
      buffer[length++] = *p++;
      buffer[length++] = *p++;
      return true;
    }
    if (length >= kMaxFieldBytes) return false;
    buffer[length++] = *p++;
    return true;
  };

  bool full = false;
  if (*p == '"') {
    ++p;
    while (!EndsLine(*p)) {
      if (*p == '"') {
        if (p[1] != '"') {
          ++p;  // the closing quote
          break;
        }
        if (length >= kMaxFieldBytes) {
          full = true;
          break;
        }
        buffer[length++] = '"';
        p += 2;
        continue;
      }
      if (!copyOne()) {
        full = true;
        break;
      }
    }
  }
  // Characters after a closing quote belong to the same field.
  while (!full && !EndsLine(*p) && *p != separator) {
    if (!copyOne()) break;
  }
  buffer[length] = '\0';
  // Skips the separator, the line end or the first character beyond the
  // length limit.
  if (*p != '\0') ++p;
  return p;
}

int SplitFields(CStringList* list, const char* text, const char* separators) {
  list->RemoveAll();
  const char separator = separators != nullptr ? separators[0] : ',';
  char buffer[300];
  int count = 0;
  for (const char* rest = NextField(buffer, text, separator); rest != nullptr;
       rest = NextField(buffer, rest, separator)) {
    list->AddTail(CString(buffer));
    ++count;
  }
  return count;
}
