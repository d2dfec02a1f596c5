/*
 * Checks a tool's command line in a fixed order (help, operand count, folder) and stops at the
 * first case that ends the tool. The status is written only when nothing is returned, so callers
 * must not read it after success.
 */
#include "platform/system/processes/OutputFolderArgument.h"

#include <cstdio>
#include <vector>

#include "platform/system/files/ToolFiles.h"
#include "platform/system/processes/ToolArguments.h"

std::optional<std::string> ReadOutputFolderArgument(int argc, char** argv, const char* tool, const char* usage,
                                                    int* status) {
  const ToolArguments arguments(argc, argv);
  // Asked first, so that help wins over a wrong count of operands.
  if (arguments.AsksForHelp()) {
    std::fputs(usage, stdout);
    *status = 0;
    return std::nullopt;
  }
  const std::vector<std::string> folders = arguments.Operands();
  if (folders.size() != 1) {
    std::fputs(usage, stderr);
    *status = 2;
    return std::nullopt;
  }
  std::string error;
  if (!CanWriteIntoFolder(folders[0], &error)) {
    std::fprintf(stderr, "%s: %s\n", tool, error.c_str());
    *status = 1;
    return std::nullopt;
  }
  return folders[0];
}
