#pragma once
// The command line of a tool whose one operand is the folder it writes its
// files into (the pictures drawn at build time, the samples, the browser's
// data), read as ToolArguments reads it: "--help" prints the usage (status
// 0); any other count of operands prints it as a mistake (status 2); and a
// folder that is not there, or an empty name, which names none (the names
// of the files joined to it would name files of the root folder), is
// refused with "TOOL: cannot write into FOLDER: REASON" (status 1) before
// anything is written.

#include <optional>
#include <string>

// The folder to write into; nothing, with the status to end with in
// `status`, when the tool is to end at once.
std::optional<std::string> ReadOutputFolderArgument(int argc, char** argv, const char* tool, const char* usage,
                                                    int* status);
