#pragma once
// pravmon: the status monitor's program. The driver starts it under four
// names of the monitor's profile ("Q_SRUN", "Q_SENV", "Q_KELTS",
// "Q_SRCV"), all of which are this one program; what it does follows from
// its options:
//
//   /P "printer"           the printer's status: state, error, inks
//   /E                     with /P: the monitor's setting for the printer
//   /J "job"  /ODM "1|0"   with /P: the job being followed, and whether
//                          the monitor stays up for it
//   /I:"profile" [/NP]     the profile of the installation; without /NP
//                          the status of every printer that answers
//   /FU "file"             the options above from an option file, which
//                          is removed once read
//
// The exit code is 0 when every printer asked answered, 1 when one did
// not, 2 for bad options.
//
// The status of the printer of /P, unless it is started for a job (/J),
// goes to the viewer when there is one (the monitor's window); the report
// is written to the output when there is none or it cannot show it.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "driver/statusmonitor/StatusReport.h"

// Shows a printer's status until the user is done with it; `ask` asks the
// printer again (a report that is not readable when it does not answer).
// False, before asking anything, when it cannot be shown.
using StatusViewer = std::function<bool(const std::string& printer, const std::function<StatusReport()>& ask)>;

int RunMonitorProgram(const std::vector<std::string>& arguments, const std::string& programFolder, std::ostream& out,
                      std::string* error, const StatusViewer& viewer = nullptr);

// The report of one status reply ("ready", inks in percent), as printed.
std::string DescribeStatusReply(const std::string& reply);
