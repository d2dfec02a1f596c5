#pragma once
// A value written between double quotes into a command line, an option
// file or a request file, escaped by the Windows command-line rules so
// that splitting the text (SplitCommandLine) gives back exactly the value:
// a quote inside a printer name cannot end the value and add options.
// Values without quotes and trailing backslashes come out as q value q.

#include <string>
#include <string_view>

#include "platform/base/strings/WideString.h"

std::string QuotedValue(std::string_view value);
WString QuotedValue(WStringView value);
