#pragma once
// Asking a printer for its status the way the driver does: the driver's
// status-monitor information library (in the driver's folder) names the
// monitor's status library, whose PrGetPrinterStatus gives the reply.

#include <string>

#include "platform/base/strings/WideString.h"

// The reply, or false with the reason.
bool QueryPrinterReply(const std::string& driverFolder, const WString& infoModule, const WString& printer,
                       const WString& driver, std::string* reply, std::string* error);
