#pragma once
// Numbers read from settings and text files the way the C library's atof
// and atoi read them, but always with '.' as the decimal point whatever the
// locale: leading blanks skipped, reading stops at the first character that
// does not belong to the number, and a text without a number gives 0.

#include "platform/base/types/WinTypes.h"

double LeadingDouble(const char* text);
// The integer part, without a fraction; clamped to the LONG range.
LONG LeadingInteger(const char* text);
