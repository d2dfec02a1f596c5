#pragma once
// Splits one logical line of a resource script (comments already removed)
// into tokens, and decodes string literals.
//
// Scripts are UTF-8. Strings accept "" for a quote and the escapes \n \t \r
// \a \b \f \v \\ \" \0, octal \ooo and hex \xhh (\xhhhh in L"..." strings).

#include <string>
#include <vector>

#include "platform/base/strings/WideString.h"
#include "platform/system/rc/RcToken.h"

std::vector<RcToken> LexRcLine(const std::string& line, const std::string& file, int lineNumber);

// The text of a string token as UTF-16.
WString DecodeRcString(const RcToken& token);
// The bytes of a narrow string token as the ANSI code page writes them.
std::string DecodeRcNarrowString(const RcToken& token);
