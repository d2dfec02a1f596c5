#pragma once
// The status monitor's agent (the driver's helper program, data-file key
// "ODIBSRI"). The driver starts it hidden when its stored status reply is
// stale:
//
//   pravhelper *A MODULE REQUEST *T @
//
// MODULE is the file name of the status-monitor information library in
// the agent's folder, REQUEST the name of a request file in the user's
// temp folder. The request file holds one quoted value,
// "SOFTWARE\Ondix\PRINTER\<driver>\@<printer>". The agent asks the
// printer for its status through the monitor's status library and stores
// the reply under the printer's key of the driver: "QB_STATUS" (the
// reply), "QB_TIME" (the local time, a SYSTEMTIME) and then "QB_FLAG" = 2.
// When the printer does not answer it stores "QB_TIME" and "QB_FLAG" = 3,
// so that the driver waits three minutes before it asks again. The
// request file is removed.

#include <string>
#include <vector>

#include "platform/base/strings/WideString.h"

struct AgentRequest {
  WString driver;
  WString printer;
};

constexpr unsigned kAgentNoAnswerFlag = 3;

// The request file's driver and printer; false with the reason.
bool ReadRefreshRequest(const std::string& path, AgentRequest* request, std::string* error);

// The driver's registry key of a printer ("\" in its name written ",").
WString PrinterStatusKey(const AgentRequest& request);

// Runs the agent on its arguments (without the program name); 0 when the
// printer's reply was stored, 1 when it did not answer (the flag then
// says so), 2 for bad arguments or a request that cannot be read; the
// reason in `error`.
int RunStatusAgent(const std::vector<std::string>& arguments, const std::string& programFolder, std::string* error);
