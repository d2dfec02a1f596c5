#pragma once
// The reply the status monitor keeps for the driver: under the printer's
// key of the driver, "SOFTWARE\Ondix\PRINTER\<driver>\<printer>" of the
// machine hive, "QB_STATUS" (the reply), "QB_TIME" (when it was stored,
// a local SYSTEMTIME) and then "QB_FLAG" = 2. The driver's pages take a
// stored reply under three minutes old as the printer's status instead of
// asking the printer again. When the printer does not answer a request of
// the driver, "QB_TIME" and "QB_FLAG" = 3 say so, and the driver waits
// three minutes before it asks again.

#include <string>

#include "platform/base/strings/WideString.h"

constexpr unsigned kAgentNoAnswerFlag = 3;
// The key under which the driver keeps the values of each of its printers.
inline constexpr WCHAR kPrinterStatusRoot[] = u"SOFTWARE\\Ondix\\PRINTER\\";

// The driver's registry key of a printer ("\" in its name written ",").
WString PrinterStatusKey(const WString& driver, const WString& printer);

// Stores the reply, or with a null reply that the printer did not answer;
// false with the reason when the values cannot be written.
bool StoreStatusReply(const WString& driver, const WString& printer, const std::string* reply, std::string* error);
