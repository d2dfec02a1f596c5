#include "app/sheets/shared/SheetNumbers.h"

#include <cstdlib>

double ReadNumber(const CString& text) { return std::atof(text.GetString()); }
