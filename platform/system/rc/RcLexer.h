#pragma once
// Splits one logical line of a resource script (comments already removed)
// into tokens, and decodes string literals.
//
// Scripts are UTF-8. Strings accept "" for a quote and the escapes \n \t \r
// \a \b \f \v \\ \" \0, octal \ooo and hex \xhh (\xhhhh in L"..." strings).

#include <functional>
#include <string>
#include <string_view>

#include "platform/base/strings/WideString.h"
#include "platform/system/rc/RcTextStore.h"
#include "platform/system/rc/RcToken.h"

// Hands each token of `line`, line `lineNumber` of `file`, to `take` in
// turn, their texts kept in `texts`: a line may be a whole script of
// millions of tokens, which need not be held twice.
void LexRcLine(std::string_view line, RcFileName file, int lineNumber, CRcTextStore& texts,
               const std::function<void(const RcToken&)>& take);

// The text of a string token as UTF-16.
WString DecodeRcString(const RcToken& token);
// The bytes of a narrow string token as the ANSI code page writes them.
std::string DecodeRcNarrowString(const RcToken& token);
