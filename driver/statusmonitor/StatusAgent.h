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
// printer for its status through the monitor's status library, which
// keeps the reply for the driver (StoredStatusReply.h). When the printer
// does not answer, the agent stores that it did not. The request file is
// removed.

#include <string>
#include <vector>

#include "driver/statusmonitor/StoredStatusReply.h"
#include "platform/base/strings/WideString.h"

struct AgentRequest {
  WString driver;
  WString printer;
};

// The request file's driver and printer; false with the reason.
bool ReadRefreshRequest(const std::string& path, AgentRequest* request, std::string* error);

// Runs the agent on its arguments (without the program name); 0 when the
// printer answered, 1 when it did not (the stored flag then says so), 2
// for bad arguments, a request that cannot be read or a flag that cannot
// be stored; the reason in `error`.
int RunStatusAgent(const std::vector<std::string>& arguments, const std::string& programFolder, std::string* error);
