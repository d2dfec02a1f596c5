#pragma once
// The status monitor's window as a module of its own (libpravmonwin.so,
// beside the monitor's program): the program loads it only when it is about
// to show a window, so that the monitor started for every print job, which
// only reports, never loads the window layer and GTK.

#include <functional>
#include <string>

#include "driver/statusmonitor/StatusReport.h"

constexpr char kStatusWindowModule[] = "libpravmonwin.so";
constexpr char kShowStatusWindowExport[] = "ShowStatusWindow";

// The module's export: runs the window until the user closes it; false,
// before asking anything, when there is no display to show it on.
using ShowStatusWindowFn = bool (*)(const std::string& printer, const std::function<StatusReport()>& ask);
