/*
 * Reads the leading number of a text with atof and checks integer texts one character at a time.
 */
#include "app/sheets/shared/SheetNumbers.h"

#include <cstdlib>

double ReadNumber(const CString& text) { return std::atof(text.GetString()); }

bool IsIntegerText(const CString& text) {
  const char* p = text.GetString();
  for (int i = 0; p[i] != 0; ++i) {
    if (p[i] >= '0' && p[i] <= '9') continue;
    if (p[i] == '-' && i == 0) continue;
    return false;
  }
  return true;
}
