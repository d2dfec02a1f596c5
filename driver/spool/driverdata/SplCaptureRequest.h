#pragma once
// The driver's capture switch, in the machine's registry under
// kCaptureSwitchKey: "OdCLUE" 1 with "OdCLUEFILE" sends the next job of the
// machine, whoever prints it, to that file as its spool stream (and goes
// back to 0); 2 keeps the job's temp files.
//
// A process that wants the stream of its own next job, and of no other
// job, asks with a value of its own in that key instead: its name is
// "OdCLUEFILE." followed by the process's life (ProcessLife::Text), its
// text the file. Only the next job that process starts takes it (and
// deletes it); a request of a process that has ended, whatever its pid
// namespace, captures nobody (no process has its life again), and it goes
// at the next job's start.

#include <string>
#include <string_view>

#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinTypes.h"
#include "platform/system/processes/ProcessLife.h"

inline constexpr WCHAR kCaptureSwitchKey[] = u"SOFTWARE\\Ondix\\PRINTER\\OdCLUE";

inline constexpr char kCaptureRequestPrefix[] = "OdCLUEFILE.";

// The name of the value by which `process` asks for its next job's stream.
inline WString CaptureRequestName(const ProcessLife& process) {
  return Utf8ToUtf16(kCaptureRequestPrefix + process.Text());
}

// The process that asks by the value `name`; false for a name that is no
// request (the switch's own values among them).
inline bool CaptureRequestProcess(WStringView name, ProcessLife* process) {
  const std::string text = Utf16ToUtf8(name);
  const std::string_view prefix = kCaptureRequestPrefix;
  return text.size() > prefix.size() && text.compare(0, prefix.size(), prefix) == 0 &&
         ProcessLife::FromText(std::string_view(text).substr(prefix.size()), process);
}
