/*
 * Splits a command line into arguments while keeping a program path with spaces whole: with folder
 * "C:\My Dir\", the line "C:\My Dir\a.exe /s" gives "C:\My Dir\a.exe" and "/s".
 */
#include "driver/ui/ddi/programs/ProgramStart.h"

#include "driver/ui/config/status/ProcessLauncher.h"
#include "platform/system/processes/CommandLine.h"

std::vector<WString> CommandLineArguments(const WString& line, const WString& folder) {
  if (folder.empty() || line.compare(0, folder.size(), folder) != 0) return SplitCommandLine(WStringView(line));
  const std::size_t end = line.find(u' ', folder.size());
  std::vector<WString> arguments{line.substr(0, end)};
  if (end == WString::npos) return arguments;
  // The "x" takes the program's place in the split, so the real arguments are not read as a
  // program name.
  for (WString& argument : SplitCommandLine(WStringView(u"x" + line.substr(end))))
    arguments.push_back(std::move(argument));
  arguments.erase(arguments.begin() + 1);  // the stand-in program name of the split
  return arguments;
}

BOOL StartCommandLine(const WString& line, const WString& folder) {
  return LaunchArguments(CommandLineArguments(line, folder));
}
