/*
 * Reads a leading number with atof; other text gives 0.
 */
#include "app/sheets/SheetNumbers.h"

#include <cstdlib>

double ReadNumber(const CString& text) { return std::atof(text.GetString()); }
