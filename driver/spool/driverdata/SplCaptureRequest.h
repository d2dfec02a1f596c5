#pragma once
// The driver's capture switch, in the machine's registry under
// kCaptureSwitchKey: "OdCLUE" 1 with "OdCLUEFILE" sends the next job of the
// machine, whoever prints it, to that file as its spool stream (and goes
// back to 0); 2 keeps the job's temp files.
//
// A process that wants the stream of its own next job, and of no other
// job, asks with a value of its own in that key instead: its name is
// "OdCLUEFILE." followed by the process's stamp (id and start time), its
// text the file. Only the next job that process starts takes it (and
// deletes it); a process that has ended never comes back with the same
// stamp, so a request it left captures nobody.

#include <string>

#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinTypes.h"
#include "platform/system/processes/ProcessStamp.h"

inline constexpr WCHAR kCaptureSwitchKey[] = u"SOFTWARE\\Ondix\\PRINTER\\OdCLUE";

// The name of the value by which `process` asks for its next job's stream.
inline WString CaptureRequestName(const ProcessStamp& process) {
  return Utf8ToUtf16("OdCLUEFILE." + std::to_string(process.pid) + "." + std::to_string(process.started));
}
