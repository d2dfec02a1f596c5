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
// stamp, so a request it left captures nobody, and it goes at the next
// job's start.

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinTypes.h"
#include "platform/system/processes/ProcessStamp.h"

inline constexpr WCHAR kCaptureSwitchKey[] = u"SOFTWARE\\Ondix\\PRINTER\\OdCLUE";

inline constexpr char kCaptureRequestPrefix[] = "OdCLUEFILE.";

// The name of the value by which `process` asks for its next job's stream.
inline WString CaptureRequestName(const ProcessStamp& process) {
  return Utf8ToUtf16(kCaptureRequestPrefix + std::to_string(process.pid) + "." + std::to_string(process.started));
}

// The process that asks by the value `name`; false for a name that is no
// request (the switch's own values among them).
inline bool CaptureRequestProcess(WStringView name, ProcessStamp* process) {
  const std::string text = Utf16ToUtf8(name);
  const std::string_view prefix = kCaptureRequestPrefix;
  if (text.size() <= prefix.size() || text.compare(0, prefix.size(), prefix) != 0) return false;
  unsigned long pid = 0;
  unsigned long long started = 0;
  int read = 0;
  if (std::sscanf(text.c_str() + prefix.size(), "%lu.%llu%n", &pid, &started, &read) != 2 ||
      static_cast<std::size_t>(read) != text.size() - prefix.size() || pid == 0 || pid > 0xFFFFFFFFul) {
    return false;
  }
  *process = ProcessStamp{static_cast<DWORD>(pid), started};
  return true;
}
