#pragma once
// Command lines as Windows programs write them: one string that the started
// program splits into its arguments. The split follows the rules of the
// Windows C runtime, so that a command line written for Windows means the
// same arguments here:
//
//   - the program name (the first argument) runs to the next quote when it
//     starts with one, else to the first space or tab; backslashes in it are
//     plain characters;
//   - other arguments are separated by spaces and tabs outside quotes;
//   - a double quote starts or ends a quoted part; inside one, two double
//     quotes stand for one literal quote;
//   - 2n backslashes before a quote are n backslashes and the quote counts
//     as above; 2n+1 backslashes before a quote are n backslashes and a
//     literal quote; backslashes before anything else are literal.
//
// QuoteArgument is the inverse for one argument: the text that the split
// reads back as exactly that argument.

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/strings/WideString.h"

std::vector<std::string> SplitCommandLine(std::string_view commandLine);
std::vector<WString> SplitCommandLine(WStringView commandLine);

std::string QuoteArgument(std::string_view argument);
// The arguments quoted and joined by single spaces.
std::string JoinCommandLine(const std::vector<std::string>& arguments);

